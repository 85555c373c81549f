/*
 * Tests how a version resource is found in PE and ELF images and how values are looked up in the
 * block it yields. The expected block is generated from a JSON description and compared first with
 * what windres compiled into the fixtures; the other tests then rely on that same block. ELF
 * images are also built in memory around it, and broken images are made by changing one field of a
 * readable one. KEYZEL_TEST_DATA has to name the folder that holds the versionres fixtures.
 */
#include "ElfImage.h"
#include "VersionResource.h"
#include "VersionResourceWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using versionres::VersionNode;

QString dataPath(const char *name)
{
    return QDir(qEnvironmentVariable("KEYZEL_TEST_DATA")).filePath(QStringLiteral("versionres/") + QLatin1String(name));
}

// A file that cannot be opened gives an empty array. The tests that use this first assert that the
// image yields the block, so a missing fixture fails there.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The block that fixture.rc compiles to, as our generator builds it from the same description.
QByteArray fixtureBlock()
{
    return versionres::encode(versionres::fromDescription(versionres::readDescription(dataPath("fixture.version.json"))));
}

// Reads the resource from memory, so an altered image needs no file. The data is set before
// opening because QBuffer refuses setData while it is open.
QByteArray resourceOf(const QByteArray &image)
{
    QBuffer buffer;
    buffer.setData(image);
    buffer.open(QIODevice::ReadOnly);
    return platform::readVersionResource(buffer);
}

QByteArray textValue(const char16_t *text)
{
    QByteArray value;
    // The end is tested after appending, so the terminating zero becomes part of the value:
    // "value" gives 6 units, 12 bytes.
    for (const char16_t *c = text;; ++c) {
        value.append(char(*c & 0xFF)).append(char(*c >> 8));
        if (*c == 0)
            return value;
    }
}

// The fixtures are made by the MinGW and GNU binutils (make-fixtures.sh): the blocks windres
// compiles must be the very bytes our generator makes from the same description.
TEST(VersionResource, fixtures_giveTheBlockOfTheirResourceScript)
{
    const QByteArray expected = fixtureBlock();
    ASSERT_FALSE(expected.isEmpty());
    for (const char *name : {"pe64-app.exe", "pe64-lib.dll", "pe32-app.exe", "elf64.o", "elf32.o"}) {
        const QString path = dataPath(name);
        const quint32 size = platform::fileVersionInfoSize(path);
        // Asserted before the buffer is made, as the next call fills a buffer of just this size.
        ASSERT_EQ(size, quint32(expected.size())) << name;
        QByteArray block(qsizetype(size), '\0');
        ASSERT_TRUE(platform::fileVersionInfo(path, size, block.data())) << name;
        EXPECT_EQ(block, expected) << name;
    }
}

TEST(VersionResource, filesWithoutResource_haveSizeZero)
{
    QTemporaryDir dir;
    QFile text(dir.filePath(QStringLiteral("plain.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // Starts like a PE file but is 16 bytes long, so the header offset expected at 0x3C lies past
    // its end.
    text.write("MZ is not enough");
    text.close();
    const QString elfWithOtherSection = dir.filePath(QStringLiteral("other.elf"));
    QFile elf(elfWithOtherSection);
    ASSERT_TRUE(elf.open(QIODevice::WriteOnly));
    // The image holds a proper block under another section name, so the name alone has to rule it
    // out.
    elf.write(elfimage::build(fixtureBlock(), ".keyzel.versio"));
    elf.close();

    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    // Opening a fifo for reading waits for a writer, so a look-up that opened it plainly would
    // hang the test.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    for (const QString &path : {dataPath("pe64-none.exe"), dir.filePath(QStringLiteral("missing.exe")),
                                dir.path(), text.fileName(), elfWithOtherSection, QString(), fifo}) {
        EXPECT_EQ(platform::fileVersionInfoSize(path), 0u) << qPrintable(path);
        // A marker that shows whether a failed call wrote to the caller's buffer.
        char byte = 'x';
        EXPECT_FALSE(platform::fileVersionInfo(path, 1, &byte));
        EXPECT_EQ(byte, 'x');
    }
}

TEST(VersionResource, elfSection_givesBlockCutToItsLength)
{
    const QByteArray block = fixtureBlock();
    // Section padding after the block is not part of it.
    EXPECT_EQ(resourceOf(elfimage::build(block + QByteArray(6, '\x55'))), block);

    // Extended numbering: the section count and the name table index kept in section 0.
    QByteArray extended = elfimage::build(block);
    const int table = elfimage::sectionTableOffset(extended);
    // A count of 0 sends the reader to the size field of section 0, and a name table index of
    // 0xFFFF sends it to that section's sh_link. The real numbers are therefore stored there: 3
    // sections, with the name table at index 2.
    qToLittleEndian<quint16>(0, extended.data() + elfimage::headerSectionCount);
    qToLittleEndian<quint16>(0xFFFF, extended.data() + elfimage::headerSectionCount + 2);
    qToLittleEndian<quint64>(3, extended.data() + table + elfimage::sectionSizeField);
    qToLittleEndian<quint32>(2, extended.data() + table + 40); // sh_link
    EXPECT_EQ(resourceOf(extended), block);

    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("program")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(elfimage::build(block));
    file.close();
    ASSERT_EQ(platform::fileVersionInfoSize(file.fileName()), quint32(block.size()));
    // Asking for more than the file now holds fails rather than leaving part of the block unset.
    QByteArray copy(block.size() + 1, '\0');
    EXPECT_FALSE(platform::fileVersionInfo(file.fileName(), quint32(copy.size()), copy.data()));
}

struct QueryCase
{
    const char16_t *path;
    enum { Missing, Fixed, Translation, Text } kind;
    const char16_t *text;
    // Bytes for Fixed and Translation, but UTF-16 units with the terminating zero for Text:
    // "Fixture Works" has 13 characters and gives 14. An empty string still counts 1, while a
    // string table, which has no value of its own, gives 0.
    quint32 length;
};

// A leading backslash is optional, a run of them counts as one, a trailing one is ignored, and
// case does not matter. Names have to match in full, a trailing space included, and a forward
// slash does not separate. The root's own name is not part of a path. No level may be left out,
// and a string missing from one language table is not sought in the other.
const QueryCase queryCases[] = {
    {u"\\", QueryCase::Fixed, nullptr, 52},
    {u"", QueryCase::Fixed, nullptr, 52},
    {u"\\\\", QueryCase::Fixed, nullptr, 52},
    {u"\\VarFileInfo\\Translation", QueryCase::Translation, nullptr, 8},
    {u"VarFileInfo\\Translation", QueryCase::Translation, nullptr, 8},
    {u"\\\\VarFileInfo\\\\Translation\\", QueryCase::Translation, nullptr, 8},
    {u"\\varfileinfo\\TRANSLATION", QueryCase::Translation, nullptr, 8},
    {u"\\StringFileInfo\\080904E4\\CompanyName", QueryCase::Text, u"Fixture Works", 14},
    {u"\\StringFileInfo\\080904e4\\companyNAME", QueryCase::Text, u"Fixture Works", 14},
    {u"\\StringFileInfo\\080904E4\\InternalName", QueryCase::Text, u"", 1},
    {u"\\StringFileInfo\\080904E4\\ProductVersion", QueryCase::Text, u"2.7.1.8", 8},
    {u"\\StringFileInfo\\040704E4\\FileVersion", QueryCase::Text, u"3.1.4.1 de", 11},
    {u"\\StringFileInfo\\040704E4", QueryCase::Text, u"", 0},
    {u"\\StringFileInfo\\040704E4\\CompanyName", QueryCase::Missing, nullptr, 0},
    {u"\\StringFileInfo\\080904E4\\Company", QueryCase::Missing, nullptr, 0},
    {u"\\StringFileInfo\\080904E4\\CompanyNameX", QueryCase::Missing, nullptr, 0},
    {u"\\StringFileInfo\\080904E4\\FileVersion\\More", QueryCase::Missing, nullptr, 0},
    {u"\\StringFileInfo\\\\FileVersion", QueryCase::Missing, nullptr, 0},
    {u"\\StringFileInfo\\080904E4 \\FileVersion", QueryCase::Missing, nullptr, 0},
    {u"/StringFileInfo/080904E4/FileVersion", QueryCase::Missing, nullptr, 0},
    {u"\\Translation", QueryCase::Missing, nullptr, 0},
    {u"\\VS_VERSION_INFO", QueryCase::Missing, nullptr, 0},
};

class VerQueryValue : public testing::TestWithParam<QueryCase>
{
};

TEST_P(VerQueryValue, matchesPathsLikeWindows)
{
    const QueryCase &c = GetParam();
    const QByteArray block = fixtureBlock();
    QByteArrayView value;
    // A value that no case expects, so a call that leaves length unset is noticed.
    quint32 length = 12345;
    const bool found = platform::verQueryValue(block, QStringView(c.path), &value, &length);
    ASSERT_EQ(found, c.kind != QueryCase::Missing);
    if (!found)
        return;
    EXPECT_EQ(length, c.length);
    // The value is a view into block, not a copy, so it has to lie within it and is valid only as
    // long as block is.
    EXPECT_GE(value.data(), block.constData());
    EXPECT_LE(value.data() + value.size(), block.constData() + block.size());
    switch (c.kind) {
    case QueryCase::Fixed:
        EXPECT_EQ(qFromLittleEndian<quint32>(value.data()), 0xFEEF04BDu);
        EXPECT_EQ(qFromLittleEndian<quint32>(value.data() + 8), 0x00030001u); // 3.1 of 3.1.4.1
        break;
    case QueryCase::Translation:
        // Two pairs of little-endian words, language then code page: 0x0809 with 0x04E4 and 0x0407
        // with 0x04E4. They match the names of the string tables, 080904E4 and 040704E4.
        EXPECT_EQ(QByteArray(value.data(), 8).toHex(), QByteArray("0908e4040704e404"));
        break;
    default:
        EXPECT_EQ(platform::versionText(value), QString::fromUtf16(c.text));
    }
}

// No name generator here: the cases are numbered, since paths contain characters a test name may
// not have.
INSTANTIATE_TEST_SUITE_P(Paths, VerQueryValue, testing::ValuesIn(queryCases));

// Blocks whose lengths lie: every look-up stays inside the block and inside its structure.
TEST(VerQueryValue, lyingLengths_stayInsideTheStructure)
{
    const VersionNode good{QStringLiteral("StringFileInfo"), {}, true,
                           {{QStringLiteral("T"), {}, true, {{QStringLiteral("Key"), textValue(u"value"), true, {}}}}}};
    const QByteArray block = versionres::encode({QStringLiteral("VS_VERSION_INFO"), {}, false, {good}});
    // Offsets in block: StringFileInfo at 40, table "T" at 76, "Key" at 88 with its value at 104.
    const int table = 76;
    const int string = 88;
    // A node is three 16-bit words (length, value length, type), a zero-terminated UTF-16 key, and
    // padding to four bytes before its value or children. The root takes 6 + 32 = 38 bytes, so its
    // child starts at 40; that takes 6 + 30, giving 76. "T" takes 6 + 4, padded to 88, and "Key"
    // takes 6 + 8, padded to 104. The 12 bytes of the value end at 116. A change in the layout
    // fails here before the patches below hit the wrong fields.
    ASSERT_EQ(block.size(), 116);
    const auto patched = [&](int at, quint16 word) {
        QByteArray copy = block;
        qToLittleEndian(word, copy.data() + at);
        return copy;
    };
    QByteArrayView value;
    quint32 length = 0;

    ASSERT_TRUE(platform::verQueryValue(block, u"\\StringFileInfo\\T\\Key", &value, &length));
    ASSERT_EQ(platform::versionText(value), QStringLiteral("value"));

    // A value claimed longer than its structure is cut to the structure.
    const QByteArray longValue = patched(string + 2, 0xFFFF);
    // From the value at 104 to the end of its structure at 116 there are 12 bytes, hence 6 units
    // instead of the 65535 claimed.
    ASSERT_TRUE(platform::verQueryValue(longValue, u"\\StringFileInfo\\T\\Key", &value, &length));
    EXPECT_EQ(length, 6u);
    EXPECT_EQ(value.size(), 12);

    // A value with no zero inside its structure ends there.
    QByteArray unterminated = block;
    // Overwrites the low byte of the terminating zero, the last unit of the block.
    unterminated[block.size() - 2] = 'x';
    ASSERT_TRUE(platform::verQueryValue(unterminated, u"\\StringFileInfo\\T\\Key", &value, &length));
    EXPECT_EQ(platform::versionText(value), QStringLiteral("valuex"));

    // One row for each way a structure can contradict itself. A child of length 0 would hold a
    // walk that steps by length in place for good, and 5 is one byte less than the three header
    // words. The renamed key starts with 0x014B, whose low byte is still K, so a comparison of low
    // bytes would take it for a match. A value length of 0x100 on the table reaches over "Key",
    // which then no longer counts as a child.
    const struct
    {
        QByteArray block;
        const char *what;
    } broken[] = {
        {patched(string, 0), "child of length 0"},
        {patched(string, 5), "child shorter than a header"},
        {patched(string, 0x100), "child longer than its parent"},
        {patched(table, 0x7FFF), "table longer than the block"},
        {patched(0, quint16(block.size() + 4)), "root longer than the block"},
        {patched(string + 6, 'K' + 0x100), "key renamed"},
        {block.left(block.size() - 2), "block cut short"},
        {patched(table + 2, 0x100), "parent value hiding its children"},
    };
    for (const auto &b : broken) {
        EXPECT_FALSE(platform::verQueryValue(b.block, u"\\StringFileInfo\\T\\Key", &value, &length)) << b.what;
    }
    // Below 6 bytes not even the root's header is complete, so the root query fails too.
    for (int size = 0; size < 6; ++size)
        EXPECT_FALSE(platform::verQueryValue(block.left(size), u"\\", &value, &length)) << size;
}

// Rewrites a little-endian field of an image.
template<typename T>
QByteArray patch(QByteArray image, qsizetype at, T value)
{
    // The width written is that of T, which is why callers name it: a plain literal would write
    // four bytes and spoil the next field. The image is taken by value, so the caller's copy stays
    // as it was.
    qToLittleEndian(value, image.data() + at);
    return image;
}

TEST(VersionResource, malformedImages_giveNoResource)
{
    const QByteArray block = fixtureBlock();
    const QByteArray elf = elfimage::build(block);
    const int table = elfimage::sectionTableOffset(elf);
    const int versionSection = table + elfimage::sectionEntrySize;
    const QByteArray pe = readFile(dataPath("pe64-app.exe"));
    const QByteArray pe32 = readFile(dataPath("pe32-app.exe"));
    // The unaltered images have to be readable, or the cases below would pass without showing
    // anything.
    ASSERT_EQ(resourceOf(elf), block);
    ASSERT_EQ(resourceOf(pe), block);
    ASSERT_EQ(resourceOf(pe32), block);

    // Where the PE fixture keeps its headers, its .rsrc section (the third) and the resource
    // directory inside it, found the way the reader finds them.
    const qsizetype peHeader = qFromLittleEndian<quint32>(pe.constData() + 0x3C);
    // Skips the 4-byte signature and the 20-byte file header.
    const qsizetype optional = peHeader + 24;
    // In a PE32+ optional header the data directories start at 112 with 8 bytes each, and the
    // resource directory is number 2.
    const qsizetype resourceEntry = optional + 112 + 2 * 8;
    // The section headers follow the optional header, whose size is stored at peHeader + 20. They
    // take 40 bytes each, so two are skipped to reach the third.
    const qsizetype rsrcSection = optional + qFromLittleEndian<quint16>(pe.constData() + peHeader + 20) + 2 * 40;
    const qsizetype rsrc = qFromLittleEndian<quint32>(pe.constData() + rsrcSection + 20);
    // The type directory at rsrc: its one entry (RT_VERSION) at rsrc + 16, the name directory it
    // leads to, that one's entry, and so on; the data entry is found by following them.
    const auto target = [&](qsizetype entry) {
        // Offsets count from the start of the resource section. The top bit marks a directory
        // rather than data and is masked off.
        return rsrc + (qFromLittleEndian<quint32>(pe.constData() + entry + 4) & 0x7FFFFFFF);
    };
    // A directory has a 16-byte header before its first entry.
    const qsizetype typeEntry = rsrc + 16;
    const qsizetype nameEntry = target(typeEntry) + 16;
    const qsizetype languageEntry = target(nameEntry) + 16;
    // The third level leads to data and not to a directory, so no header is skipped.
    const qsizetype dataEntry = target(languageEntry);
    ASSERT_EQ(qFromLittleEndian<quint32>(pe.constData() + typeEntry), 16u);
    ASSERT_EQ(qFromLittleEndian<quint32>(pe.constData() + dataEntry + 4), quint32(block.size()));

    // Each row changes one field and leaves the rest readable, so that field alone has to be
    // caught. Offsets near the top of their range test for wrap-around: 0xFFFFFFF0 plus 16 is 0 in
    // 32 bits and would pass a plain check of the sum against the file size. With 2 data
    // directories, numbers 0 and 1 exist, but the resource directory does not. Marking a PE32
    // image as PE32+ moves the place where the directories are sought from 96 to 112.
    const struct
    {
        QByteArray image;
        const char *what;
    } cases[] = {
        {patch<quint64>(elf, elfimage::headerSectionTableOffset, ~quint64(0) - 8), "ELF table offset near 2^64"},
        {patch<quint64>(elf, elfimage::headerSectionTableOffset, quint64(elf.size())), "ELF table offset at the end"},
        {patch<quint16>(elf, elfimage::headerSectionCount, 0xFFFF), "ELF section count too high"},
        {patch<quint16>(elf, elfimage::headerSectionCount, 0), "ELF extended count in a null section 0"},
        {patch<quint16>(elf, 0x3A, 8), "ELF entries too small"},
        {patch<quint16>(elf, 0x3E, 7), "ELF name table index out of range"},
        {patch<quint16>(elf, 0x3E, 0xFFFF), "ELF extended name table index in a null section 0"},
        {patch<quint64>(elf, versionSection + elfimage::sectionOffsetField, 0xFFFFFFFFFFFFFFF0), "ELF section offset near 2^64"},
        {patch<quint64>(elf, versionSection + elfimage::sectionOffsetField, quint64(elf.size() - 4)), "ELF section past the end"},
        {patch<quint64>(elf, versionSection + elfimage::sectionSizeField, 4), "ELF section smaller than a header"},
        {patch<quint64>(elf, versionSection + elfimage::sectionSizeField, 100), "ELF section smaller than the block"},
        {patch<quint32>(elf, versionSection, 0xFFFFFFF0), "ELF name offset past the name table"},
        {patch<quint32>(elf, versionSection + 4, 8), "ELF section without bytes in the file"},
        {patch<quint16>(elf, elfimage::contentOffset, 0xFFFF), "block claiming 64 KiB"},
        {patch<quint16>(elf, elfimage::contentOffset, 2), "block shorter than a header"},
        {patch<quint8>(elf, 4, 3), "ELF class unknown"},
        {patch<quint8>(elf, 5, 2), "ELF big-endian"},
        {patch<quint32>(pe, 0x3C, 0xFFFFFFF0), "PE header offset past the end"},
        {patch<quint32>(pe, peHeader, 0x00004551), "PE signature wrong"},
        {patch<quint16>(pe, optional, 0x10C), "PE optional header magic unknown"},
        {patch<quint16>(pe32, qFromLittleEndian<quint32>(pe32.constData() + 0x3C) + 24, 0x20B), "PE32 read as PE32+"},
        {patch<quint16>(pe, peHeader + 20, 100), "PE optional header too small for the resource entry"},
        {patch<quint32>(pe, optional + 108, 2), "PE without a resource directory entry"},
        {patch<quint16>(pe, peHeader + 6, 0xFFFF), "PE section count past the end"},
        {patch<quint16>(pe, peHeader + 6, 0), "PE without sections"},
        {patch<quint32>(pe, resourceEntry, 0xFFFFFFF0), "PE resource address outside every section"},
        {patch<quint32>(pe, rsrcSection + 16, 0x10), "PE resource section raw size too small"},
        {patch<quint32>(pe, rsrcSection + 20, 0xFFFFFE00), "PE resource section past the end"},
        {patch<quint16>(pe, rsrc + 14, 0), "PE type directory empty"},
        {patch<quint16>(pe, rsrc + 14, 0xFFFF), "PE type directory claiming 65535 entries"},
        {patch<quint32>(pe, typeEntry, 3), "PE no RT_VERSION type"},
        {patch<quint32>(pe, typeEntry + 4, 0x80000000), "PE type entry pointing back at the root"},
        {patch<quint32>(pe, nameEntry + 4, 0x80000000 | quint32(target(typeEntry) - rsrc)), "PE name entry pointing at itself"},
        {patch<quint32>(pe, typeEntry + 4, quint32(dataEntry - rsrc)), "PE type entry pointing at data"},
        {patch<quint32>(pe, languageEntry + 4, 0x80000000 | quint32(dataEntry - rsrc)), "PE language entry pointing at a directory"},
        {patch<quint32>(pe, languageEntry + 4, 0x7FFFFFF0), "PE data entry offset past the section"},
        {patch<quint32>(pe, dataEntry, 0xFFFFFFF0), "PE data address outside every section"},
        {patch<quint32>(pe, dataEntry + 4, 4), "PE data smaller than a header"},
        {patch<quint32>(pe, dataEntry + 4, 100), "PE data smaller than the block"},
        {patch<quint32>(pe, dataEntry + 4, 0xFFFFFFFF), "PE data claiming 4 GiB"},
    };
    // An entry that leads back to the root or to its own directory would trap a walk that goes on
    // until it meets data. Such a case would show as a hang, not as a failed comparison.
    for (const auto &c : cases)
        EXPECT_EQ(resourceOf(c.image), QByteArray()) << c.what;
}

TEST(VersionResource, truncatedImages_giveNoResourceOrTheWholeBlock)
{
    const QByteArray block = fixtureBlock();
    for (const QByteArray &image : {elfimage::build(block), readFile(dataPath("pe64-app.exe")),
                                    readFile(dataPath("pe32-app.exe"))}) {
        ASSERT_EQ(resourceOf(image), block);
        for (qsizetype size = 0; size < image.size(); ++size) {
            const QByteArray resource = resourceOf(image.left(size));
            // A cut behind the last byte the reader needs leaves the resource whole, so a result
            // is allowed at any length. It then has to be the complete block; a shortened one is
            // the failure looked for.
            if (!resource.isEmpty()) {
                ASSERT_EQ(resource, block) << "cut at " << size;
            }
        }
    }
}

} // namespace
