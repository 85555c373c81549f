#include "VersionResource.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cstring>
#include <optional>

namespace platform {

namespace {

// Headers and tables larger than this are not those of a real program; refusing them keeps a
// hostile file from making us read or allocate much.
constexpr quint64 maxTableSize = 4 * 1024 * 1024;
// wLength is 16 bits, so no version block is longer.
constexpr quint64 maxBlockSize = 0xFFFF;
constexpr quint64 nodeHeaderSize = 6; // wLength, wValueLength, wType

// Reads ranges of an untrusted image; a range that does not lie wholly inside the image, or a
// short read, gives an empty array.
class ImageReader
{
public:
    explicit ImageReader(QIODevice &device) : m_device(device), m_size(quint64(device.size())) {}

    QByteArray read(quint64 offset, quint64 length) const
    {
        if (length == 0 || offset > m_size || length > m_size - offset || length > maxTableSize)
            return {};
        if (!m_device.seek(qint64(offset)))
            return {};
        QByteArray bytes = m_device.read(qint64(length));
        return quint64(bytes.size()) == length ? bytes : QByteArray();
    }

private:
    QIODevice &m_device;
    quint64 m_size;
};

// Little-endian fields of a header read as a whole; out-of-range fields read as 0, which every
// caller treats as "absent".
class Fields
{
public:
    explicit Fields(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    bool isEmpty() const { return m_bytes.isEmpty(); }
    quint16 u16(quint64 at) const { return quint16(get(at, 2)); }
    quint32 u32(quint64 at) const { return quint32(get(at, 4)); }
    quint64 u64(quint64 at) const { return get(at, 8); }

private:
    quint64 get(quint64 at, int width) const
    {
        if (at > quint64(m_bytes.size()) || quint64(width) > quint64(m_bytes.size()) - at)
            return 0;
        quint64 value = 0;
        for (int i = 0; i < width; ++i) {
            value |= quint64(uchar(m_bytes.at(qsizetype(at) + i))) << (8 * i);
        }
        return value;
    }

    QByteArray m_bytes;
};

struct Range
{
    quint64 offset;
    quint64 size;
};

// ELF: the section named versionSectionName, found through the section header table and the
// section name string table (with the extended numbering used when there are 0xFF00 or more
// sections).
std::optional<Range> findElfSection(const ImageReader &image)
{
    const QByteArray ident = image.read(0, 16);
    if (ident.size() != 16 || std::memcmp(ident.constData(), "\x7f" "ELF", 4) != 0)
        return std::nullopt;
    const bool is64 = ident[4] == 2;
    if (!is64 && ident[4] != 1)
        return std::nullopt;
    // Our programs are built for little-endian machines only.
    if (ident[5] != 1)
        return std::nullopt;
    const Fields header(image.read(0, is64 ? 64 : 52));
    if (header.isEmpty())
        return std::nullopt;

    const quint64 tableOffset = is64 ? header.u64(0x28) : header.u32(0x20);
    const quint64 entrySize = header.u16(is64 ? 0x3A : 0x2E);
    quint64 count = header.u16(is64 ? 0x3C : 0x30);
    quint64 namesIndex = header.u16(is64 ? 0x3E : 0x32);
    if (tableOffset == 0 || entrySize < (is64 ? 64u : 40u))
        return std::nullopt;

    // Section header fields: name, type, offset, size, link.
    const auto sectionField = [is64](int field) -> quint64 {
        static const quint64 offsets64[] = {0, 4, 24, 32, 40};
        static const quint64 offsets32[] = {0, 4, 16, 20, 24};
        return is64 ? offsets64[field] : offsets32[field];
    };
    const auto wide = [&](const Fields &f, int field) {
        return is64 ? f.u64(sectionField(field)) : f.u32(sectionField(field));
    };
    enum { Name, Type, Offset, Size, Link };

    if (count == 0 || namesIndex == 0xFFFF) {
        const Fields first(image.read(tableOffset, entrySize));
        if (first.isEmpty())
            return std::nullopt;
        if (count == 0)
            count = wide(first, Size);
        if (namesIndex == 0xFFFF)
            namesIndex = first.u32(sectionField(Link));
    }
    if (count == 0 || count > maxTableSize / entrySize || namesIndex >= count)
        return std::nullopt;
    const QByteArray table = image.read(tableOffset, count * entrySize);
    if (table.isEmpty())
        return std::nullopt;
    const auto section = [&](quint64 index) {
        return Fields(table.mid(qsizetype(index * entrySize), qsizetype(entrySize)));
    };

    const Fields names = section(namesIndex);
    const quint64 namesOffset = wide(names, Offset);
    const quint64 namesSize = wide(names, Size);
    const quint64 wantedSize = sizeof(versionSectionName); // with its zero
    constexpr quint32 noBits = 8; // SHT_NOBITS: the section has no bytes in the file
    for (quint64 i = 0; i < count; ++i) {
        const Fields s = section(i);
        const quint64 nameAt = s.u32(sectionField(Name));
        if (s.u32(sectionField(Type)) == noBits || nameAt > namesSize || wantedSize > namesSize - nameAt)
            continue;
        const QByteArray name = image.read(namesOffset + nameAt, wantedSize);
        if (name.size() == qsizetype(wantedSize)
            && std::memcmp(name.constData(), versionSectionName, wantedSize) == 0)
            return Range{wide(s, Offset), wide(s, Size)};
    }
    return std::nullopt;
}

// PE: the first language of the first name of the RT_VERSION resource type, found through the
// resource directory. The walk goes exactly three levels down, so a directory pointing back at
// itself cannot make it loop.
std::optional<Range> findPeVersionResource(const ImageReader &image)
{
    const Fields dos(image.read(0, 64));
    if (dos.u16(0) != 0x5A4D) // "MZ"
        return std::nullopt;
    const quint64 peAt = dos.u32(0x3C);
    const Fields coff(image.read(peAt, 24));
    if (coff.u32(0) != 0x00004550) // "PE\0\0"
        return std::nullopt;
    const quint64 sectionCount = coff.u16(6);
    const quint64 optionalSize = coff.u16(20);
    const quint64 optionalAt = peAt + 24;
    const Fields optional(image.read(optionalAt, optionalSize));
    const quint16 magic = optional.u16(0);
    if (magic != 0x10B && magic != 0x20B) // PE32, PE32+
        return std::nullopt;
    const quint64 directories = magic == 0x10B ? 96 : 112;
    constexpr quint64 resourceDirectory = 2;
    if (optional.u32(directories - 4) <= resourceDirectory
        || optionalSize < directories + (resourceDirectory + 1) * 8)
        return std::nullopt;
    const quint64 rootRva = optional.u32(directories + resourceDirectory * 8);

    const QByteArray sectionTable = image.read(optionalAt + optionalSize, sectionCount * 40);
    if (sectionTable.isEmpty())
        return std::nullopt;
    // Maps an address range of the loaded image to the file, when the range lies wholly in
    // one section's raw data.
    const auto fileOffset = [&](quint64 rva, quint64 length) -> std::optional<quint64> {
        for (quint64 i = 0; i < sectionCount; ++i) {
            const Fields s(sectionTable.mid(qsizetype(i * 40), 40));
            const quint64 address = s.u32(12);
            const quint64 rawSize = s.u32(16);
            if (rva >= address && rva - address <= rawSize && length <= rawSize - (rva - address))
                return s.u32(20) + (rva - address);
        }
        return std::nullopt;
    };
    const auto readRva = [&](quint64 rva, quint64 length) {
        const std::optional<quint64> at = fileOffset(rva, length);
        return at ? image.read(*at, length) : QByteArray();
    };

    constexpr quint32 isDirectory = 0x80000000;
    // Offset (within the resource section) of the entry's subdirectory or data entry; the entry
    // chosen is the RT_VERSION one at the top level, the first one below.
    const auto descend = [&](quint64 directoryOffset, bool wantDirectory, bool findVersionType) -> std::optional<quint64> {
        const Fields directory(readRva(rootRva + directoryOffset, 16));
        const quint64 entries = quint64(directory.u16(12)) + directory.u16(14);
        if (directory.isEmpty() || entries == 0)
            return std::nullopt;
        const quint64 scanned = findVersionType ? entries : 1;
        const Fields entryTable(readRva(rootRva + directoryOffset + 16, scanned * 8));
        for (quint64 i = 0; i < scanned; ++i) {
            const quint32 name = entryTable.u32(i * 8);
            const quint32 target = entryTable.u32(i * 8 + 4);
            constexpr quint32 rtVersion = 16;
            if (findVersionType && name != rtVersion)
                continue;
            if (bool(target & isDirectory) != wantDirectory)
                return std::nullopt;
            return target & ~isDirectory;
        }
        return std::nullopt;
    };

    const std::optional<quint64> names = descend(0, true, true);
    const std::optional<quint64> languages = names ? descend(*names, true, false) : std::nullopt;
    const std::optional<quint64> dataEntry = languages ? descend(*languages, false, false) : std::nullopt;
    if (!dataEntry)
        return std::nullopt;
    const Fields data(readRva(rootRva + *dataEntry, 16));
    if (data.isEmpty())
        return std::nullopt;
    const quint64 size = std::min<quint64>(data.u32(4), maxBlockSize);
    const std::optional<quint64> at = fileOffset(data.u32(0), size);
    if (!at)
        return std::nullopt;
    return Range{*at, size};
}

QByteArray readFileVersionResource(const QString &fileName)
{
    // Only regular files: opening a FIFO would wait for a writer, a device may never end.
    if (!QFileInfo(fileName).isFile())
        return {};
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return readVersionResource(file);
}

// One structure of the block: [start, end) with end cut to its parent's end.
struct Node
{
    quint64 start;
    quint64 end;
};

quint16 wordAt(QByteArrayView block, quint64 at)
{
    return qFromLittleEndian<quint16>(block.data() + at);
}

quint64 align4(quint64 offset)
{
    return (offset + 3) & ~quint64(3);
}

// A structure starting at start whose wLength fits in [start, limit); none otherwise.
std::optional<Node> nodeAt(QByteArrayView block, quint64 start, quint64 limit)
{
    if (start > limit || limit - start < nodeHeaderSize)
        return std::nullopt;
    const quint64 length = wordAt(block, start);
    if (length < nodeHeaderSize || length > limit - start)
        return std::nullopt;
    return Node{start, start + length};
}

// Offset of the zero ending the node's key, if it has one inside the node.
std::optional<quint64> keyEnd(QByteArrayView block, const Node &node)
{
    for (quint64 at = node.start + nodeHeaderSize; at + 2 <= node.end; at += 2) {
        if (wordAt(block, at) == 0)
            return at;
    }
    return std::nullopt;
}

quint64 valueStart(const Node &node, quint64 keyZero)
{
    return std::min(align4(keyZero + 2), node.end);
}

quint64 valueBytes(QByteArrayView block, const Node &node)
{
    const quint64 units = wordAt(block, node.start + 2);
    return wordAt(block, node.start + 4) == 1 ? units * 2 : units;
}

bool keyEquals(QByteArrayView block, const Node &node, quint64 keyZero, QStringView name)
{
    const quint64 first = node.start + nodeHeaderSize;
    if ((keyZero - first) / 2 != quint64(name.size()))
        return false;
    QString key(name.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < name.size(); ++i)
        key[i] = QChar(wordAt(block, first + quint64(i) * 2));
    return key.compare(name, Qt::CaseInsensitive) == 0;
}

std::optional<Node> findChild(QByteArrayView block, const Node &parent, QStringView name)
{
    const std::optional<quint64> parentKeyEnd = keyEnd(block, parent);
    if (!parentKeyEnd)
        return std::nullopt;
    const quint64 value = valueStart(parent, *parentKeyEnd);
    quint64 at = align4(value + valueBytes(block, parent));
    // Each step moves forward by at least one header, so the walk ends.
    while (std::optional<Node> child = nodeAt(block, at, parent.end)) {
        const std::optional<quint64> zero = keyEnd(block, *child);
        if (zero && keyEquals(block, *child, *zero, name))
            return child;
        at = align4(child->end);
    }
    return std::nullopt;
}

} // namespace

QByteArray readVersionResource(QIODevice &device)
{
    if (!device.isOpen() || device.isSequential())
        return {};
    const ImageReader image(device);
    std::optional<Range> range = findElfSection(image);
    if (!range)
        range = findPeVersionResource(image);
    if (!range || range->size < nodeHeaderSize)
        return {};
    const Fields header(image.read(range->offset, nodeHeaderSize));
    const quint64 length = header.u16(0);
    if (length < nodeHeaderSize || length > range->size)
        return {};
    return image.read(range->offset, length);
}

quint32 fileVersionInfoSize(const QString &fileName)
{
    return quint32(readFileVersionResource(fileName).size());
}

bool fileVersionInfo(const QString &fileName, quint32 size, char *block)
{
    const QByteArray resource = readFileVersionResource(fileName);
    if (size == 0 || quint64(resource.size()) < size)
        return false;
    std::memcpy(block, resource.constData(), size);
    return true;
}

bool verQueryValue(QByteArrayView block, QStringView subBlock, QByteArrayView *value, quint32 *length)
{
    std::optional<Node> node = nodeAt(block, 0, quint64(block.size()));
    for (qsizetype from = 0; node && from < subBlock.size();) {
        qsizetype to = subBlock.indexOf(QLatin1Char('\\'), from);
        if (to < 0)
            to = subBlock.size();
        if (to > from)
            node = findChild(block, *node, subBlock.mid(from, to - from));
        from = to + 1;
    }
    if (!node)
        return false;
    const std::optional<quint64> zero = keyEnd(block, *node);
    if (!zero)
        return false;
    const quint64 start = valueStart(*node, *zero);
    const bool text = wordAt(block, node->start + 4) == 1;
    // The value ends where the children begin: a caller reading a text up to its zero must not
    // run on into them.
    const quint64 available = std::min(align4(start + valueBytes(block, *node)), node->end) - start;
    const quint64 reported = wordAt(block, node->start + 2);
    *value = block.sliced(qsizetype(start), qsizetype(available));
    *length = quint32(std::min(reported, text ? available / 2 : available));
    return true;
}

QString versionText(QByteArrayView value)
{
    QString text;
    for (qsizetype at = 0; at + 2 <= value.size(); at += 2) {
        const char16_t c = qFromLittleEndian<quint16>(value.data() + at);
        if (c == 0)
            break;
        text.append(QChar(c));
    }
    return text;
}

} // namespace platform
