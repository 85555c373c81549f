#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

class QIODevice;

namespace platform {

// Version resources: the VS_VERSIONINFO block of a program file, read the way the Windows
// version functions read it. Our own programs carry the block in an ELF section of this name
// (written by keyzel_version_resource in cmake/); Windows PE files carry it as their first
// RT_VERSION resource. Files are untrusted: anything truncated, malformed or out of range reads
// as "no version resource", and only the headers and the block itself are read.
inline constexpr char versionSectionName[] = ".keyzel.version";

// Stands for GetFileVersionInfoSizeA: the size in bytes of the file's version resource, or 0
// when the file is missing, unreadable or has none. The size is the block's own wLength, at most
// 65535, and never more than the resource holds.
quint32 fileVersionInfoSize(const QString &fileName);

// Stands for GetFileVersionInfoA: copies the first size bytes of the file's version resource to
// block. False, with block untouched, when the file no longer has a resource of at least that
// size (it changed since fileVersionInfoSize), so a caller never queries a half-filled block.
bool fileVersionInfo(const QString &fileName, quint32 size, char *block);

// The version resource of the ELF or PE image readable from device, or an empty array.
QByteArray readVersionResource(QIODevice &device);

// Stands for VerQueryValueA. subBlock names a value by the keys of the structures leading to it,
// separated by backslashes; keys match without regard to case, and empty names (a leading,
// trailing or doubled backslash) are skipped, so "\" and "" both name the root's value, the
// fixed file information. On success value holds the found value's bytes (up to where the
// structure's children would begin, never past its end) and length is what VerQueryValue
// reports: characters for a text value, bytes otherwise, cut to what value holds.
bool verQueryValue(QByteArrayView block, QStringView subBlock, QByteArrayView *value, quint32 *length);

// The text of a value found by verQueryValue: UTF-16LE up to its first zero character, or all of
// value when it has none.
QString versionText(QByteArrayView value);

} // namespace platform
