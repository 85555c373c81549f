/*
 * Rebuilds a font file with its name table replaced by one made for the given family. The input is
 * first split into tables, with each directory entry checked against the file size, and then
 * written out again with fresh offsets, lengths and checksums. A truncated file, an entry that
 * points outside it or a font without a name table gives an empty array. The read helpers do no
 * bounds checks, so the size checks must come before them.
 */
#include "RenamedFont.h"

#include <QList>
#include <QtEndian>

namespace {

quint32 read32(const QByteArray &data, qsizetype at)
{
    return qFromBigEndian<quint32>(data.constData() + at);
}

quint16 read16(const QByteArray &data, qsizetype at)
{
    return qFromBigEndian<quint16>(data.constData() + at);
}

void append16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToBigEndian(value, bytes);
    out.append(bytes, 2);
}

void append32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

// The sum of a table's big-endian 32-bit words, the last one padded with zeros.
quint32 tableChecksum(QByteArray table)
{
    // The outer % 4 keeps a full table from gaining a word: 10 bytes get 2 zeros, 8 bytes get
    // none. The sum below wraps modulo 2^32, as the format expects.
    table.append(QByteArray((4 - table.size() % 4) % 4, '\0'));
    quint32 sum = 0;
    for (qsizetype i = 0; i < table.size(); i += 4)
        sum += read32(table, i);
    return sum;
}

// A name table (format 0) with Windows Unicode names in US English.
QByteArray nameTable(const QString &family)
{
    // Keeps ASCII letters and digits only, so "My Font 2" becomes "MyFont2".
    QString postScript;
    for (QChar c : family) {
        if (c.unicode() < 0x80 && c.isLetterOrNumber())
            postScript += c;
    }
    // Family, style, full name and PostScript name. The format wants records sorted by name ID, so
    // keep the IDs ascending.
    const QList<std::pair<quint16, QString>> names = {
        {1, family},
        {2, QStringLiteral("Regular")},
        {4, family},
        {6, postScript},
    };
    QByteArray strings;
    QByteArray records;
    for (const auto &[id, text] : names) {
        QByteArray utf16;
        for (QChar c : text)
            append16(utf16, c.unicode());
        append16(records, 3); // Windows
        append16(records, 1); // Unicode BMP
        append16(records, 0x409); // English (United States)
        append16(records, id);
        append16(records, quint16(utf16.size()));
        // Taken before the text is appended, so it is where this text starts. For the family "Ab"
        // the four offsets are 0, 4, 18 and 22.
        append16(records, quint16(strings.size()));
        strings += utf16;
    }
    QByteArray table;
    append16(table, 0);
    append16(table, quint16(names.size()));
    // Where the strings start: a 6-byte header and four 12-byte records make 54.
    append16(table, quint16(6 + records.size()));
    return table + records + strings;
}

} // namespace

QByteArray renamedFont(const QByteArray &font, const QString &family)
{
    if (font.size() < 12)
        return {};
    const quint16 tableCount = read16(font, 4);
    const qsizetype directoryEnd = 12 + 16 * qsizetype(tableCount);
    if (font.size() < directoryEnd)
        return {};

    struct Table
    {
        QByteArray tag;
        QByteArray data;
    };
    QList<Table> tables;
    bool named = false;
    for (quint16 i = 0; i < tableCount; ++i) {
        const qsizetype record = 12 + 16 * qsizetype(i);
        const QByteArray tag = font.mid(record, 4);
        const qsizetype offset = read32(font, record + 8);
        const qsizetype length = read32(font, record + 12);
        // Testing offset first keeps the subtraction from going negative. In a 100-byte file,
        // offset 90 with length 20 is refused because 20 > 10.
        if (offset > font.size() || length > font.size() - offset)
            return {};
        if (tag == "name") {
            tables.append({tag, nameTable(family)});
            named = true;
        } else {
            tables.append({tag, font.mid(offset, length)});
        }
    }
    if (!named)
        return {};

    // Same offset table (version and search fields), then the directory and the tables, each
    // starting on a four-byte boundary.
    QByteArray out = font.left(12);
    // The number of tables is unchanged, so the directory keeps its size and the first table
    // starts right after it.
    qsizetype offset = directoryEnd;
    QByteArray body;
    for (const Table &table : tables) {
        out += table.tag;
        append32(out, tableChecksum(table.data));
        append32(out, quint32(offset));
        // The directory holds the unpadded length, while offset advances by the padded one: a
        // 10-byte table at 60 is listed with length 10 and the next starts at 72.
        append32(out, quint32(table.data.size()));
        const QByteArray padded = table.data + QByteArray((4 - table.data.size() % 4) % 4, '\0');
        body += padded;
        offset += padded.size();
    }
    return out + body;
}
