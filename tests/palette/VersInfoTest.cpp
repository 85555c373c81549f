/*
 * Checks how TVersionInfoResource finds and reports version information, using the running test
 * program, ELF files made on the spot and a stored Windows program. The helpers build a tree of
 * VersionNode values, encode it to a version block, wrap that in an ELF image and write it to a
 * temporary folder, from which setFilename reads it. The Translation value decides which string
 * table the texts come from, so most of the generated files vary that value or the tables beside
 * it.
 */
#include "ElfImage.h"
#include "VersInfo.h"
#include "VersionResourceWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

using versionres::VersionNode;

// Gives the text as UTF-16 code units, low byte first, with a terminating null unit. "A" becomes
// the four bytes 41 00 00 00.
QByteArray textValue(const QString &text)
{
    QByteArray value;
    for (QChar c : text + QChar(0))
        value.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return value;
}

// Writes the low byte first whatever the host's byte order: 0x0809 becomes 09 08.
QByteArray words(std::initializer_list<quint16> list)
{
    QByteArray bytes;
    for (quint16 w : list)
        bytes.append(char(w & 0xFF)).append(char(w >> 8));
    return bytes;
}

// A string table holding a single CompanyName. Its key is eight hex digits, language then code
// page, and must match a Translation entry for the text to be found: 0809 and 04E4 give
// "080904E4".
VersionNode table(const char *key, const char *companyName)
{
    return {QString::fromLatin1(key), {}, true,
            {{QStringLiteral("CompanyName"), textValue(QString::fromLatin1(companyName)), true, {}}}};
}

// A version block without fixed information: the string tables and, unless translation is
// null, a Translation value of exactly these bytes.
QByteArray block(QList<VersionNode> tables, const QByteArray &translation)
{
    VersionNode root{QStringLiteral("VS_VERSION_INFO"), {}, false,
                     {{QStringLiteral("StringFileInfo"), {}, true, std::move(tables)}}};
    // A null array leaves VarFileInfo out altogether, which is how a test asks for string tables
    // without a translation list.
    if (!translation.isNull())
        root.children.append({QStringLiteral("VarFileInfo"), {}, true,
                              {{QStringLiteral("Translation"), translation, false, {}}}});
    return versionres::encode(root);
}

class VersInfo : public testing::Test
{
protected:
    // Writing again under the same name replaces the earlier program, which the re-reading test
    // relies on. The QFile is closed when the function returns, so the content is on disk before
    // the caller opens the path.
    QString writeProgram(const QByteArray &versionBlock, const char *name = "program")
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(elfimage::build(versionBlock));
        return path;
    }

    // Runs one index past both ends of the valid range 0 to 9, so a single comparison of the
    // joined result also covers the out-of-range answers.
    static QStringList allStrings(const TVersionInfoResource &r)
    {
        QStringList strings;
        for (int i = -1; i <= 10; ++i)
            strings.append(r.GetIndexedString(i));
        return strings;
    }

    // The framework makes a new fixture for every test, so the folder and its files are not shared
    // between tests and vanish with the fixture.
    QTemporaryDir dir;
};

// This test program carries the version resource generated from palette/Keyzel95.version.json.
TEST_F(VersInfo, ownFile_givesTheProgramsStrings)
{
    TVersionInfoResource r;
    // With no file name set, Loaded reads the running program itself.
    r.Loaded();
    const struct
    {
        QString value;
        const char *expected;
    } strings[] = {
        {r.CompanyName(), "Quorvane Systems Ltd"}, {r.FileDescription(), "Keyzel95 2.0"},
        {r.FileVersion(), "2.0.1.0"},               {r.InternalName(), ""},
        {r.LegalCopyright(), ""},                   {r.LegalTrademarks(), ""},
        {r.OriginalFilename(), ""},                 {r.ProductName(), "Keyzel95"},
        {r.ProductVersion(), "2.0.1.0"},            {r.Comments(), ""},
    };
    for (const auto &s : strings)
        EXPECT_EQ(s.value, QString::fromLatin1(s.expected));
    EXPECT_EQ(r.Translations(), QStringList{QStringLiteral("080904E4")});
    EXPECT_EQ(r.GetIndexedString(-1), QString());
    EXPECT_EQ(r.GetIndexedString(10), QString());
    // The key is stored as ProductName; the lower-case spelling shows that the lookup ignores
    // case.
    EXPECT_EQ(r.GetStringValue(QStringLiteral("productname")), QStringLiteral("Keyzel95"));

    const char *fixed = r.FixedInfo().FRecord;
    // Stops the test on null, because the lines below read through the pointer.
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(qFromLittleEndian<quint32>(fixed), 0xFEEF04BDu);
    const quint32 expectedFixed[] = {0x00020000, 0x00010000, 0x00020000, 0x00010000, 0x3F, 0, 4, 1, 0, 0, 0};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(qFromLittleEndian<quint32>(fixed + 8 + 4 * i), expectedFixed[i]) << "field " << i + 2;
}

TEST_F(VersInfo, createdAndNeverLoaded_givesEmptyTexts)
{
    // Loaded is deliberately not called: until a read is triggered, the texts, the list and the
    // fixed information must all be empty.
    TVersionInfoResource r;
    EXPECT_EQ(allStrings(r).join(QString()), QString());
    EXPECT_TRUE(r.Translations().isEmpty());
    EXPECT_EQ(r.FixedInfo().FRecord, nullptr);
    EXPECT_EQ(r.InfoSize(), 0u);
    // An unchanged ForceEXE reads nothing; a changed one reads the running program.
    r.setForceEXE(false);
    EXPECT_EQ(r.FileVersion(), QString());
    r.setForceEXE(true);
    EXPECT_EQ(r.FileVersion(), QStringLiteral("2.0.1.0"));
}

TEST_F(VersInfo, fileWithoutResource_givesEmptyTexts_andEmptyNameReadsOwnFileAgain)
{
    TVersionInfoResource r;
    // Fills the object first, so the loop below also proves that a failed read discards the
    // earlier program's values.
    r.Loaded();
    const QString plain = dir.filePath(QStringLiteral("plain"));
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no resource here");
    file.close();

    // A file without a version block and a path that does not exist must look the same to the
    // caller: empty results and no error.
    for (const QString &name : {plain, dir.filePath(QStringLiteral("missing"))}) {
        r.setFilename(name);
        EXPECT_EQ(allStrings(r).join(QString()), QString());
        EXPECT_TRUE(r.Translations().isEmpty());
        EXPECT_EQ(r.FixedInfo().FRecord, nullptr);
        EXPECT_EQ(r.InfoSize(), 0u);
    }
    r.setFilename(QString());
    EXPECT_EQ(r.ProductName(), QStringLiteral("Keyzel95"));
}

TEST_F(VersInfo, twoTranslations_listedInOrder_stringsFromTheFirst)
{
    TVersionInfoResource r;
    // The tables and the translation list are in opposite order on purpose. The first entry, 0C0A
    // with FDE9, selects the table "0C0AFDE9", so the company is "Spanish" although the English
    // table is stored first.
    r.setFilename(writeProgram(block({table("080904E4", "English"), table("0C0AFDE9", "Spanish")},
                                     words({0x0C0A, 0xFDE9, 0x0809, 0x04E4}))));
    EXPECT_EQ(r.Translations(), (QStringList{QStringLiteral("0C0AFDE9"), QStringLiteral("080904E4")}));
    EXPECT_EQ(r.CompanyName(), QStringLiteral("Spanish"));
    EXPECT_EQ(r.FixedInfo().FRecord, nullptr); // this block has no fixed information
}

TEST_F(VersInfo, translationList_bytesBeyondWholeEntriesIgnored)
{
    TVersionInfoResource r;
    // Three words are six bytes: one whole four-byte entry and two bytes left over, which add no
    // second translation.
    r.setFilename(writeProgram(block({table("040704E4", "Deutsch")}, words({0x0407, 0x04E4, 0x0809}))));
    EXPECT_EQ(r.Translations(), QStringList{QStringLiteral("040704E4")});
    EXPECT_EQ(r.CompanyName(), QStringLiteral("Deutsch"));

    // Two bytes make no whole entry. The list is then empty, and the string table that is present
    // goes unused.
    r.setFilename(writeProgram(block({table("040704E4", "Deutsch")}, words({0x0407}))));
    EXPECT_TRUE(r.Translations().isEmpty());
    EXPECT_EQ(r.CompanyName(), QString());
}

TEST_F(VersInfo, noTranslationList_givesEmptyTextsDespiteStringTables)
{
    TVersionInfoResource r;
    r.setFilename(writeProgram(block({table("080904E4", "English")}, QByteArray())));
    // A size above zero shows that the block was found, so the empty texts below come from the
    // absent translation list and not from a failed read.
    EXPECT_GT(r.InfoSize(), 0u);
    EXPECT_TRUE(r.Translations().isEmpty());
    EXPECT_EQ(r.CompanyName(), QString());
}

TEST_F(VersInfo, sameFilenameReadsAgain_unchangedForceExeDoesNot)
{
    const QByteArray first = block({table("080904E4", "First")}, words({0x0809, 0x04E4}));
    const QByteArray second = block({table("080904E4", "Second")}, words({0x0809, 0x04E4}));
    TVersionInfoResource r;
    const QString path = writeProgram(first);
    r.setFilename(path);
    ASSERT_EQ(r.CompanyName(), QStringLiteral("First"));

    writeProgram(second);
    // ForceEXE is false from the start, so this changes nothing, and the old text stays although
    // the file now holds the second block.
    r.setForceEXE(false);
    EXPECT_EQ(r.CompanyName(), QStringLiteral("First"));
    // Setting a name reads the file even when the name is the one already set.
    r.setFilename(path);
    EXPECT_EQ(r.CompanyName(), QStringLiteral("Second"));

    writeProgram(first);
    // A real change of ForceEXE reads again, but from the file that was named: the text is "First"
    // and not the running program's company.
    r.setForceEXE(true);
    EXPECT_EQ(r.CompanyName(), QStringLiteral("First"));
    EXPECT_EQ(r.Filename(), path);
}

TEST_F(VersInfo, windowsProgram_readFromItsResourceDirectory)
{
    TVersionInfoResource r;
    // The folder comes from the environment, so KEYZEL_TEST_DATA has to be set for this test to
    // find its file.
    r.setFilename(QDir(qEnvironmentVariable("KEYZEL_TEST_DATA")).filePath(QStringLiteral("versionres/pe32-app.exe")));
    EXPECT_EQ(r.Translations(), (QStringList{QStringLiteral("080904E4"), QStringLiteral("040704E4")}));
    EXPECT_EQ(r.CompanyName(), QStringLiteral("Fixture Works"));
    EXPECT_EQ(r.FileVersion(), QStringLiteral("3.1.4.1"));
    EXPECT_EQ(r.InternalName(), QString());
    EXPECT_EQ(r.Comments(), QString());
    // Guards the read at byte 16 below, which would otherwise go through a null pointer.
    ASSERT_NE(r.FixedInfo().FRecord, nullptr);
    EXPECT_EQ(qFromLittleEndian<quint32>(r.FixedInfo().FRecord + 16), 0x00020007u); // product 2.7
}

} // namespace
