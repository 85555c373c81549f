#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace versionres {

// One structure of a VS_VERSIONINFO block (VS_VERSIONINFO, StringFileInfo, StringTable, String,
// VarFileInfo, Var): a key, an optional value and children. A text value is UTF-16 with its
// terminating zero and counts in characters; any other value counts in bytes.
struct VersionNode
{
    QString key;
    QByteArray value;
    bool text = false;
    QList<VersionNode> children;
};

// The node in Microsoft's published layout: wLength, wValueLength, wType, the key in UTF-16LE
// with its zero, padding to 32 bits, the value, padding to 32 bits, then each child starting on
// a 32-bit boundary. wLength does not count padding after the last child, as the rc compilers do.
QByteArray encode(const VersionNode &node);

// Turns a version description (see palette/Keyzel95.version.json) into the root node. A
// description lacking a required field, or holding a malformed number, throws platform::Error.
VersionNode fromDescription(const QJsonObject &description);

// Reads a description file as JSON; throws platform::Error naming the file on failure.
QJsonObject readDescription(const QString &fileName);

} // namespace versionres
