/*
 * Builds the binary version resource of a Windows program from a JSON description. readDescription
 * loads the JSON, fromDescription checks it and turns it into a tree of VersionNode, and encode
 * flattens that tree depth first into bytes. Field errors surface while the tree is built, but
 * lengths that do not fit their 16-bit fields surface only in encode. Both kinds are thrown as
 * platform::Error.
 */
#include "VersionResourceWriter.h"

#include "Error.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QtEndian>

namespace versionres {

namespace {

// Goes through a byte buffer so the output is little-endian on any host.
void appendWord(QByteArray &out, quint16 word)
{
    char bytes[2];
    qToLittleEndian(word, bytes);
    out.append(bytes, 2);
}

void appendDword(QByteArray &out, quint32 dword)
{
    char bytes[4];
    qToLittleEndian(dword, bytes);
    out.append(bytes, 4);
}

// Writes one word per UTF-16 unit and then a zero: "bc" takes 6 bytes.
void appendText(QByteArray &out, const QString &text)
{
    for (QChar c : text)
        appendWord(out, c.unicode());
    appendWord(out, 0);
}

// Pads relative to the start of out, so 38 bytes grow to 40 and 40 stay as they are.
void alignTo32Bits(QByteArray &out)
{
    while (out.size() % 4 != 0)
        out.append('\0');
}

// Offsets inside a node are relative to its start; the block's nodes all start on 32-bit
// boundaries, so aligning the node's own buffer aligns them in the block too.
QByteArray encodeNode(const VersionNode &node)
{
    QByteArray out;
    appendWord(out, 0); // wLength, filled in below
    // "bc" with its zero is 6 bytes but counts as 3, while the 52 bytes of fixed information count
    // as 52.
    const qsizetype valueUnits = node.text ? node.value.size() / 2 : node.value.size();
    // Tested before the cast below, which would silently cut the length to 16 bits.
    if (valueUnits > 0xFFFF)
        throw platform::Error(QStringLiteral("Value of \"%1\" is too long").arg(node.key));
    appendWord(out, quint16(valueUnits));
    appendWord(out, node.text ? 1 : 0);
    appendText(out, node.key);
    alignTo32Bits(out);
    out.append(node.value);
    for (const VersionNode &child : node.children) {
        // Padding goes before a child, never after it, so a node ends where its last child ends. A
        // table with an 8-character key takes 24 bytes, and one 18-byte string makes it 42, not
        // 44.
        alignTo32Bits(out);
        out.append(encodeNode(child));
    }
    if (out.size() > 0xFFFF)
        throw platform::Error(QStringLiteral("Structure \"%1\" is longer than 65535 bytes").arg(node.key));
    // Must come last, since the length covers the children. It overwrites the two bytes reserved
    // at the start.
    qToLittleEndian(quint16(out.size()), out.data());
    return out;
}

// The terminating zero belongs to the value, so encodeNode counts it in the value length.
QByteArray textValue(const QString &text)
{
    QByteArray value;
    appendText(value, text);
    return value;
}

// A missing field reads as an undefined value and fails like one of the wrong type. A bare JSON
// number is refused too: 4 must be written "4".
QString requiredString(const QJsonObject &object, const QString &name)
{
    const QJsonValue value = object.value(name);
    if (!value.isString())
        throw platform::Error(QStringLiteral("\"%1\" must be a text").arg(name));
    return value.toString();
}

// A 32-bit number written as text, decimal or with a 0x prefix.
quint32 requiredNumber(const QJsonObject &object, const QString &name)
{
    bool ok = false;
    // Base 0 follows the C prefixes: "0x3F" is 63, and a leading zero means octal, so "010" is 8.
    const quint32 number = requiredString(object, name).toUInt(&ok, 0);
    if (!ok)
        throw platform::Error(QStringLiteral("\"%1\" must be a 32-bit number").arg(name));
    return number;
}

quint16 wordFromText(const QJsonValue &value, const QString &what)
{
    bool ok = false;
    const uint number = value.toString().toUInt(&ok, 0);
    // The range test guards the cast: "0x04B0" gives 1200, while "0x10000" would otherwise become
    // 0.
    if (!value.isString() || !ok || number > 0xFFFF)
        throw platform::Error(QStringLiteral("%1 must be a 16-bit number written as text").arg(what));
    return quint16(number);
}

// "a.b.c.d" as the two 32-bit halves of a binary version number.
void appendVersion(QByteArray &out, const QString &text, const QString &name)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    quint16 numbers[4];
    bool ok = parts.size() == 4;
    // Stops at the first bad part. An empty part, as in "1..2.3", fails the conversion, and parts
    // are read as decimal only.
    for (int i = 0; ok && i < 4; ++i) {
        const uint n = parts[i].toUInt(&ok);
        ok = ok && n <= 0xFFFF;
        numbers[i] = quint16(n);
    }
    if (!ok)
        throw platform::Error(QStringLiteral("\"%1\" must be four 16-bit numbers separated by dots").arg(name));
    appendDword(out, quint32(numbers[0]) << 16 | numbers[1]);
    appendDword(out, quint32(numbers[2]) << 16 | numbers[3]);
}

// Writes 13 double words, 52 bytes in all. The order of the calls and of the names in the list is
// the binary layout, so it must not change. A description without "fixed" arrives as an empty
// object and fails at fileVersion.
QByteArray fixedFileInfo(const QJsonObject &fixed)
{
    QByteArray out;
    appendDword(out, 0xFEEF04BD); // dwSignature
    appendDword(out, 0x00010000); // dwStrucVersion 1.0
    appendVersion(out, requiredString(fixed, QStringLiteral("fileVersion")), QStringLiteral("fileVersion"));
    appendVersion(out, requiredString(fixed, QStringLiteral("productVersion")), QStringLiteral("productVersion"));
    for (const char *name : {"fileFlagsMask", "fileFlags", "fileOS", "fileType", "fileSubtype",
                             "fileDateMS", "fileDateLS"})
        appendDword(out, requiredNumber(fixed, QString::fromLatin1(name)));
    return out;
}

// The table node has no value of its own; its strings are its children. An entry that is not an
// object fails for lack of a key, while missing "strings" just gives a table without children.
VersionNode stringTable(const QJsonValue &tableValue)
{
    const QJsonObject table = tableValue.toObject();
    VersionNode node{requiredString(table, QStringLiteral("key")), {}, true, {}};
    // Pairs rather than an object: the order of the strings is part of the resource.
    for (const QJsonValue &pairValue : table.value(QStringLiteral("strings")).toArray()) {
        const QJsonArray pair = pairValue.toArray();
        if (pair.size() != 2 || !pair[0].isString() || !pair[1].isString())
            throw platform::Error(QStringLiteral("Each string must be a pair [\"Key\", \"Value\"]"));
        node.children.append({pair[0].toString(), textValue(pair[1].toString()), true, {}});
    }
    return node;
}

} // namespace

QByteArray encode(const VersionNode &node)
{
    return encodeNode(node);
}

VersionNode fromDescription(const QJsonObject &description)
{
    // The false marks the value as binary, so its length is counted in bytes.
    VersionNode root{QStringLiteral("VS_VERSION_INFO"),
                     fixedFileInfo(description.value(QStringLiteral("fixed")).toObject()), false, {}};

    const QJsonArray tables = description.value(QStringLiteral("stringTables")).toArray();
    // A missing array reads as an empty one, and the structure is then left out instead of being
    // written without children.
    if (!tables.isEmpty()) {
        VersionNode stringFileInfo{QStringLiteral("StringFileInfo"), {}, true, {}};
        for (const QJsonValue &table : tables)
            stringFileInfo.children.append(stringTable(table));
        // Append stores a copy, so the node has to be complete by now.
        root.children.append(stringFileInfo);
    }

    const QJsonArray translations = description.value(QStringLiteral("translations")).toArray();
    if (!translations.isEmpty()) {
        // All pairs share one value, language first, at 4 bytes a pair.
        QByteArray entries;
        for (const QJsonValue &entryValue : translations) {
            const QJsonArray entry = entryValue.toArray();
            if (entry.size() != 2)
                throw platform::Error(QStringLiteral("Each translation must be a pair [\"language\", \"code page\"]"));
            appendWord(entries, wordFromText(entry[0], QStringLiteral("A translation's language")));
            appendWord(entries, wordFromText(entry[1], QStringLiteral("A translation's code page")));
        }
        VersionNode varFileInfo{QStringLiteral("VarFileInfo"), {}, true, {}};
        varFileInfo.children.append({QStringLiteral("Translation"), entries, false, {}});
        root.children.append(varFileInfo);
    }
    return root;
}

QJsonObject readDescription(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw platform::Error(QStringLiteral("Unable to read %1: %2").arg(fileName, file.errorString()));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // Covers both text that does not parse, which gives a null document, and valid JSON whose top
    // level is an array.
    if (!document.isObject())
        throw platform::Error(QStringLiteral("%1 is not a JSON object: %2").arg(fileName, error.errorString()));
    return document.object();
}

} // namespace versionres
