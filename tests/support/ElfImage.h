#pragma once

#include <QByteArray>

// A minimal 64-bit little-endian ELF file whose only sections are one named sectionName holding
// content and the section name table: what the version reader needs and nothing else.
//
// Layout: header at 0, content at 64, names right after it, the section table (null, content,
// names) at the next multiple of 8. Tests patch fields at these offsets to build broken files.
namespace elfimage {

constexpr int contentOffset = 64;
constexpr int headerSectionTableOffset = 0x28;
constexpr int headerSectionCount = 0x3C;
constexpr int sectionEntrySize = 64;
constexpr int sectionOffsetField = 24;
constexpr int sectionSizeField = 32;

QByteArray build(const QByteArray &content, const QByteArray &sectionName = ".keyzel.version");

// Offset in image of the section table.
int sectionTableOffset(const QByteArray &image);

} // namespace elfimage
