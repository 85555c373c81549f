/*
 * Assembles an ELF image in memory and reads its section table position back. build() works out
 * every offset first, allocates the whole image once and then fills it in, because put() writes in
 * place and does not grow the array. sectionTableOffset() takes the position from the header, so
 * it follows a patched header field.
 */
#include "ElfImage.h"

#include <QtEndian>

namespace elfimage {

namespace {

template<typename T>
void put(QByteArray &image, int at, T value)
{
    qToLittleEndian(value, image.data() + at);
}

} // namespace

QByteArray build(const QByteArray &content, const QByteArray &sectionName)
{
    // Offset 0 is the empty name, sectionName starts at 1 and .shstrtab at sectionName.size() + 2,
    // which is 17 for the 15-byte default.
    const QByteArray names = QByteArray(1, '\0') + sectionName + '\0' + ".shstrtab" + '\0';
    const int namesOffset = contentOffset + int(content.size());
    // Rounds up to a multiple of 8: with 10 bytes of content and the default name, the names run
    // from 74 to 101 and the table starts at 104.
    const int tableOffset = (namesOffset + int(names.size()) + 7) & ~7;

    // The zero fill also supplies section entry 0, the null entry, which nothing below writes.
    QByteArray image(tableOffset + 3 * sectionEntrySize, '\0');
    image.replace(0, 7, QByteArray("\x7f" "ELF\x02\x01\x01", 7)); // 64-bit, little-endian, version 1
    put<quint16>(image, 0x10, 2);    // e_type: executable
    put<quint16>(image, 0x12, 0x3E); // e_machine: x86-64
    put<quint32>(image, 0x14, 1);
    put<quint64>(image, headerSectionTableOffset, quint64(tableOffset));
    put<quint16>(image, 0x34, 64);   // e_ehsize
    put<quint16>(image, 0x3A, sectionEntrySize);
    put<quint16>(image, headerSectionCount, 3);
    put<quint16>(image, 0x3E, 2);    // e_shstrndx
    image.replace(contentOffset, content.size(), content);
    image.replace(namesOffset, names.size(), names);

    const auto section = [&](int index, quint32 name, quint32 type, int offset, int size) {
        const int at = tableOffset + index * sectionEntrySize;
        put<quint32>(image, at, name);
        put<quint32>(image, at + 4, type);
        put<quint64>(image, at + sectionOffsetField, quint64(offset));
        put<quint64>(image, at + sectionSizeField, quint64(size));
    };
    section(1, 1, 1 /* SHT_PROGBITS */, contentOffset, int(content.size()));
    section(2, quint32(sectionName.size()) + 2, 3 /* SHT_STRTAB */, namesOffset, int(names.size()));
    return image;
}

int sectionTableOffset(const QByteArray &image)
{
    return int(qFromLittleEndian<quint64>(image.constData() + headerSectionTableOffset));
}

} // namespace elfimage
