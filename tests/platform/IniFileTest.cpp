#include "Error.h"
#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <random>

using namespace platform;

namespace {

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// Byte strings may hold NULs, so every fixture states its bytes with their length.
template<std::size_t N>
QByteArray bytes(const char (&text)[N])
{
    return QByteArray(text, N - 1);
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(content), content.size());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs a write that must be refused: the exact message, and the file byte for byte as before.
template<typename F>
void expectRefused(const QString &path, F write)
{
    const QByteArray before = readFile(path);
    const bool existed = QFile::exists(path);
    try {
        write();
        ADD_FAILURE() << "write was not refused";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), u8("Unable to write to ") + path);
    }
    EXPECT_EQ(QFile::exists(path), existed);
    EXPECT_EQ(readFile(path), before);
}

class IniFileTest : public ::testing::Test
{
protected:
    QString path(const char *name = "Keyzel95.ini") const { return dir.filePath(u8(name)); }

    QTemporaryDir dir;
};

// --- Reading -------------------------------------------------------------------------------

struct ReadCase
{
    const char *name;
    QByteArray content;
    const char *section;
    const char *key;
    QString expected;
};

std::ostream &operator<<(std::ostream &os, const ReadCase &c)
{
    return os << c.name;
}

const QString Def = u8("<default>");

const ReadCase readCases[] = {
    {"plain", bytes("[Keyzel]\r\nKeySize=45\r\n"), "Keyzel", "KeySize", u8("45")},
    {"namesIgnoreCase", bytes("[KEYZEL]\r\nkeysize=7\r\n"), "keyzel", "KEYSIZE", u8("7")},
    {"unicodeNamesIgnoreCase", bytes("[ÉTÉ]\nclé=1\n"), "été", "CLÉ", u8("1")},
    {"blanksAroundValueDropped", bytes("[s]\r\nk =  \t\v v a l \t \r\n"), "s", "k", u8("v a l")},
    {"doubleQuotesRemoved", bytes("[s]\nk= \"  x  \" \n"), "s", "k", u8("  x  ")},
    {"singleQuotesRemoved", bytes("[s]\nk='y'\n"), "s", "k", u8("y")},
    {"onlyOuterPairRemoved", bytes("[s]\nk=\"'x'\"\n"), "s", "k", u8("'x'")},
    {"mismatchedQuotesKept", bytes("[s]\nk=\"x'\n"), "s", "k", u8("\"x'")},
    {"loneQuoteKept", bytes("[s]\nk=\"\n"), "s", "k", u8("\"")},
    {"emptyQuotes", bytes("[s]\nk=\"\"\n"), "s", "k", u8("")},
    {"quotedNameLosesQuotes", bytes("[Keyzel]\nLanguages=\"Swiss German\"\n"), "Keyzel", "Languages", u8("Swiss German")},
    {"emptyValue", bytes("[s]\nk=\n"), "s", "k", u8("")},
    {"missingKey", bytes("[s]\nk=1\n"), "s", "j", Def},
    {"missingSection", bytes("[s]\nk=1\n"), "t", "k", Def},
    {"emptyFile", bytes(""), "s", "k", Def},
    {"firstDuplicateKeyWins", bytes("[s]\nk=1\nk=2\n"), "s", "k", u8("1")},
    {"secondDuplicateSectionIgnored", bytes("[s]\na=1\n[t]\n[s]\nb=2\n"), "s", "b", Def},
    {"firstDuplicateSectionRead", bytes("[s]\na=1\n[t]\n[s]\na=2\n"), "s", "a", u8("1")},
    {"commentLineSkipped", bytes("[s]\n;k=1\nk=2\n"), "s", "k", u8("2")},
    {"indentedComment", bytes("[s]\n \t;k=1\n"), "s", "k", Def},
    {"semicolonInValueKept", bytes("[s]\nk=a ;b\n"), "s", "k", u8("a ;b")},
    {"equalsInValueKept", bytes("[s]\nk=a=b\n"), "s", "k", u8("a=b")},
    {"keyBeforeAnySectionUnreachable", bytes("k=1\n[s]\n"), "", "k", Def},
    {"keyBeforeAnySectionNotInFirst", bytes("k=1\n[s]\n"), "s", "k", Def},
    {"emptySectionName", bytes("k=0\n[]\nk=1\n"), "", "k", u8("1")},
    {"emptyKeyName", bytes("[s]\n=v\n"), "s", "", u8("v")},
    {"blankLines", bytes("\n\n[s]\n\n\r\n\nk=1\n\n"), "s", "k", u8("1")},
    {"lineWithoutEqualsIsNoKey", bytes("[s]\nk\nk=2\n"), "s", "k", u8("2")},
    {"loneCarriageReturns", bytes("[s]\rk=1\rj=2"), "s", "j", u8("2")},
    {"blanksAroundNamesAndBrackets", bytes("  [ \ts\t ]  \n \t k \t= v\n"), "s", "k", u8("v")},
    {"textAfterBracketIgnored", bytes("[s]k=1\nj=2\n"), "s", "k", Def},
    {"missingCloseBracket", bytes("[s\nk=1\n"), "s", "k", u8("1")},
    {"nameEndsAtFirstBracket", bytes("[a]b]\nk=1\n"), "a", "k", u8("1")},
    {"requestedNamesLoseSpaces", bytes("[s]\nk=1\n"), "  s ", " k  ", u8("1")},
    {"requestedTabIsKept", bytes("[s]\nk=1\n"), "s", "\tk", Def},
    {"noFinalLineBreak", bytes("[s]\nk=v"), "s", "k", u8("v")},
    {"byteOrderMarkSkipped", bytes("\xEF\xBB\xBF[s]\r\nk=1\r\n"), "s", "k", u8("1")},
    {"markStartingValueKept", bytes("[s]\nk=\xEF\xBB\xBFv\n"), "s", "k", QChar(0xFEFF) + u8("v")},
    {"markStartingKeyIsPartOfIt", bytes("[s]\n\xEF\xBB\xBFk=1\nk=2\n"), "s", "k", u8("2")},
    {"markStartingSectionIsPartOfIt", bytes("[\xEF\xBB\xBFs]\nk=1\n[s]\nk=2\n"), "s", "k", u8("2")},
    {"utf8Value", bytes("[s]\nk=é€ł\n"), "s", "k", u8("é€ł")},
    {"windows1252WhenNotUtf8", bytes("[s]\nk=\xE9\x80\x81\x9F\n"), "s", "k", u8("é€\u0081Ÿ")},
    {"overlongUtf8IsWindows1252", bytes("[s]\nk=\xC0\xAF\n"), "s", "k", u8("À¯")},
    {"encodedSurrogateIsWindows1252", bytes("[s]\nk=\xED\xA0\x80\n"), "s", "k", u8("í\u00A0€")},
    {"truncatedUtf8IsWindows1252", bytes("[s]\nk=\xE2\x82"), "s", "k", u8("â‚")},
    {"nulInValueKept", bytes("[s]\nk=a\0b\nj=2\n"), "s", "k", u8("a") + QChar(0) + u8("b")},
    {"nulElsewhereHarmless", bytes("\0\0\n[s]\0\nk=1\n[t]\nj=2\n"), "t", "j", u8("2")},
    {"onlyNuls", bytes("\0\0\0\0"), "s", "k", Def},
};

class IniReadCases : public IniFileTest, public ::testing::WithParamInterface<ReadCase>
{
};

TEST_P(IniReadCases, readsAsTheProfileFunctions)
{
    const ReadCase &c = GetParam();
    writeFile(path(), c.content);
    EXPECT_EQ(IniFile(path()).readString(u8(c.section), u8(c.key), Def), c.expected);
}

INSTANTIATE_TEST_SUITE_P(IniFile, IniReadCases, ::testing::ValuesIn(readCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(IniFileTest, valueIsCutAt1023CharactersNeverInsideOne)
{
    const QString accented = u8("e\u0301");          // two code units, one character
    const QString flag = u8("\U0001F1EC\U0001F1E7");   // four code units, one character
    const QString longValue = QString(1022, u'a') + accented + u8("bc");
    const QString heavy = u8("e") + QString(9000, QChar(0x0301)); // one character past any short look-ahead
    writeFile(path(), "[s]\nlong=" + longValue.toUtf8() + "\nflags=\"" + flag.repeated(1024).toUtf8()
                          + "\"\nexact=" + flag.repeated(1023).toUtf8() + "\nheavy=" + heavy.toUtf8()
                          + "\nheavyLast=" + QByteArray(1022, 'a') + heavy.toUtf8() + "z\n");
    const IniFile ini(path());
    EXPECT_EQ(ini.readString(u8("s"), u8("long"), Def), QString(1022, u'a') + accented);
    EXPECT_EQ(ini.readString(u8("s"), u8("flags"), Def), flag.repeated(1023));
    EXPECT_EQ(ini.readString(u8("s"), u8("exact"), Def), flag.repeated(1023));
    EXPECT_EQ(ini.readString(u8("s"), u8("heavy"), Def), heavy);
    EXPECT_EQ(ini.readString(u8("s"), u8("heavyLast"), Def), QString(1022, u'a') + heavy);
}

TEST_F(IniFileTest, vanishedFileGivesDefaultsLessTrailingSpaces)
{
    const IniFile ini(path());
    EXPECT_EQ(ini.readString(u8("Keyzel"), u8("Languages"), u8("not found")), u8("not found"));
    EXPECT_EQ(ini.readString(u8("Keyzel"), u8("Languages"), u8(" a b  ")), u8(" a b"));
    EXPECT_EQ(ini.readInteger(u8("Keyzel"), u8("KeySize"), 45), 45);
}

// --- Whole numbers -------------------------------------------------------------------------

struct IntCase
{
    const char *text;
    int expected;
};

TEST(TextToInt, followsTheDelphiConversion)
{
    const int def = 45;
    const IntCase cases[] = {
        {"12", 12}, {"+7", 7}, {"-7", -7}, {"0", 0}, {"-0", 0}, {"007", 7},
        {"2147483647", INT_MAX}, {"-2147483648", INT_MIN}, {"2147483648", def},
        {"-2147483649", def}, {"99999999999999999999", def},
        {"0x20", 32}, {"0X1f", 31}, {"$20", 32}, {"$fF", 255}, {"0x0", 0},
        {"$FFFFFFFF", -1}, {"0xFFFFFFFF", -1}, {"$80000000", INT_MIN}, {"$7FFFFFFF", INT_MAX},
        {"$100000000", def}, {"$000000001", def}, {"$", def}, {"0x", def}, {"0X", def},
        {"0x-1", def}, {"-$1", def}, {"-0x1", def}, {"$g", def}, {"00x1", def}, {"x1", def},
        {"", def}, {"abc", def}, {"12abc", def}, {"1.5", def}, {" 12", def}, {"12 ", def},
        {"1 2", def}, {"+", def}, {"-", def}, {"+-1", def}, {"\u0663", def}, {"１２", def},
    };
    for (const IntCase &c : cases)
        EXPECT_EQ(textToInt(u8(c.text), def), c.expected) << c.text;
}

TEST_F(IniFileTest, readIntegerConvertsTheReadValue)
{
    writeFile(path(), bytes("[Keyzel]\nHex=0x20\nDollar=$20\nBad=12abc\nQuoted= \"12\" \nEmpty=\n"));
    const IniFile ini(path());
    EXPECT_EQ(ini.readInteger(u8("Keyzel"), u8("Hex"), 45), 32);
    EXPECT_EQ(ini.readInteger(u8("Keyzel"), u8("Dollar"), 45), 32);
    EXPECT_EQ(ini.readInteger(u8("Keyzel"), u8("Bad"), 45), 45);
    EXPECT_EQ(ini.readInteger(u8("Keyzel"), u8("Quoted"), 45), 12);
    EXPECT_EQ(ini.readInteger(u8("Keyzel"), u8("Empty"), 45), 45);
    EXPECT_EQ(ini.readInteger(u8("Keyzel"), u8("Missing"), 45), 45);
}

// --- Writing -------------------------------------------------------------------------------

struct WriteCase
{
    const char *name;
    QByteArray before;
    const char *section;
    const char *key;
    QString value;
    QByteArray after;
};

std::ostream &operator<<(std::ostream &os, const WriteCase &c)
{
    return os << c.name;
}

const WriteCase writeCases[] = {
    {"replaceKeepsEverythingElse",
     bytes("; top\r\n[Keyzel]\r\nKeySize = 45 \r\nPasteFormat=richText\r\n"), "Keyzel", "KeySize", u8("50"),
     bytes("; top\r\n[Keyzel]\r\nKeySize = 50 \r\nPasteFormat=richText\r\n")},
    {"replaceKeepsOriginalNameSpelling", bytes("[Keyzel]\nKeySize=1\n"), "keyzel", "KEYSIZE", u8("2"),
     bytes("[Keyzel]\nKeySize=2\n")},
    {"replaceWholeQuotedValue", bytes("[a]\nx= 'old' \n"), "a", "x", u8("new"), bytes("[a]\nx= new \n")},
    {"replaceEmptyValue", bytes("[a]\nx=\ny=1\n"), "a", "x", u8("v"), bytes("[a]\nx=v\ny=1\n")},
    {"newKeyAfterLastEntryBeforeComments",
     bytes("[a]\r\nx=1\r\n; about b\r\n\r\n[b]\r\ny=2\r\n"), "a", "z", u8("3"),
     bytes("[a]\r\nx=1\r\nz=3\r\n; about b\r\n\r\n[b]\r\ny=2\r\n")},
    {"newKeyInEmptySection", bytes("[a]\n[b]\n"), "a", "k", u8("v"), bytes("[a]\nk=v\n[b]\n")},
    {"newKeyInFirstOfDuplicateSections", bytes("[a]\nx=1\n[a]\ny=2\n"), "a", "y", u8("3"),
     bytes("[a]\nx=1\ny=3\n[a]\ny=2\n")},
    {"keyBeforeAnySectionUntouched", bytes("x=1\n[a]\n"), "a", "x", u8("2"), bytes("x=1\n[a]\nx=2\n")},
    {"newKeyAtUnterminatedEnd", bytes("[a]\r\nx=1"), "a", "k", u8("v"), bytes("[a]\r\nx=1\r\nk=v")},
    {"newSectionAtEnd", bytes("[a]\nx=1\n"), "b", "k", u8("v"), bytes("[a]\nx=1\n[b]\nk=v\n")},
    {"newSectionAfterUnterminatedLine", bytes("[a]\r\nx=1"), "b", "k", u8("v"),
     bytes("[a]\r\nx=1\r\n[b]\r\nk=v\r\n")},
    {"loneCarriageReturnsKept", bytes("[a]\rx=1\r"), "a", "y", u8("2"), bytes("[a]\rx=1\ry=2\r")},
    {"emptyFile", bytes(""), "a", "k", u8("v"), bytes("[a]\r\nk=v\r\n")},
    {"emptySectionName", bytes("k=0\r\n"), "", "k", u8("v"), bytes("k=0\r\n[]\r\nk=v\r\n")},
    {"namesLoseSpaces", bytes(""), " a ", " k ", u8("v"), bytes("[a]\r\nk=v\r\n")},
    {"valueWithBlanksQuoted", bytes("[a]\nx=1\n"), "a", "x", u8(" v "), bytes("[a]\nx=\" v \"\n")},
    {"quotedValueQuotedAgain", bytes("[a]\nx=1\n"), "a", "x", u8("\"q\""), bytes("[a]\nx=\"\"q\"\"\n")},
    {"byteOrderMarkKept", bytes("\xEF\xBB\xBF[a]\r\nx=1\r\n"), "a", "x", u8("é"),
     bytes("\xEF\xBB\xBF[a]\r\nx=\xC3\xA9\r\n")},
    {"windows1252Kept", bytes("[a]\r\nx=\xE9\r\ny=1\r\n"), "a", "y", u8("ü€"),
     bytes("[a]\r\nx=\xE9\r\ny=\xFC\x80\r\n")},
    {"windows1252UpgradedForNewText", bytes("[a]\r\nx=\xE9\x81\r\ny=1\r\n"), "a", "y", u8("ł"),
     bytes("[a]\r\nx=\xC3\xA9\xC2\x81\r\ny=\xC5\x82\r\n")},
    {"windows1252UpgradedWhenItWouldReadAsUtf8", bytes("[a]\r\nx=\xE9\r\n"), "a", "x", u8("Ã©"),
     bytes("[a]\r\nx=\xC3\x83\xC2\xA9\r\n")},
    {"nulBytesElsewhereKept", bytes("x\0y\r\n[a]\r\nk=1\r\n"), "a", "k", u8("2"),
     bytes("x\0y\r\n[a]\r\nk=2\r\n")},
    {"invalidBytesElsewhereKept", bytes("\xFF\xFE\n[a]\nk=1\n"), "a", "k", u8("2"), bytes("\xFF\xFE\n[a]\nk=2\n")},
};

class IniWriteCases : public IniFileTest, public ::testing::WithParamInterface<WriteCase>
{
};

TEST_P(IniWriteCases, changesOnlyTheValue)
{
    const WriteCase &c = GetParam();
    writeFile(path(), c.before);
    IniFile ini(path());
    ini.writeString(u8(c.section), u8(c.key), c.value);
    EXPECT_EQ(readFile(path()), c.after);
    EXPECT_EQ(ini.readString(u8(c.section), u8(c.key), Def), c.value);
}

INSTANTIATE_TEST_SUITE_P(IniFile, IniWriteCases, ::testing::ValuesIn(writeCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(IniFileTest, writtenValuesReadBackExactly)
{
    const QString values[] = {
        u8("plain"), u8(" lead"), u8("trail "), u8("\t tab"), u8("\"q\""), u8("'s'"), u8("'"),
        u8("\""), u8("\"x'"), u8(""), u8("é€ł\U0001F600"), u8("a=b;c"), u8("[x]"), u8("\"\""),
        QChar(0xFEFF) + u8("v"),
    };
    for (const QByteArray &start : {bytes("[a]\r\nz=1\r\n"), bytes("[a]\r\nz=\xE9\r\n")}) {
        writeFile(path(), start);
        IniFile ini(path());
        for (const QString &value : values) {
            ini.writeString(u8("a"), u8("k"), value);
            EXPECT_EQ(ini.readString(u8("a"), u8("k"), Def), value);
        }
        EXPECT_EQ(ini.readString(u8("a"), u8("z"), Def), start.contains('\xE9') ? u8("é") : u8("1"));
    }
}

TEST_F(IniFileTest, writeRecreatesVanishedFileWithOnlyThatKey)
{
    IniFile ini(path());
    ini.writeInteger(u8("Keyzel"), u8("KeySize"), -50);
    EXPECT_EQ(readFile(path()), bytes("[Keyzel]\r\nKeySize=-50\r\n"));
    EXPECT_EQ(ini.readInteger(u8("Keyzel"), u8("KeySize"), 45), -50);
}

TEST_F(IniFileTest, refusedWhenFolderIsAFile)
{
    writeFile(path("notafolder"), bytes("data"));
    const QString target = path("notafolder") + u8("/Keyzel95.ini");
    IniFile ini(target);
    expectRefused(target, [&] { ini.writeString(u8("Keyzel"), u8("KeySize"), u8("50")); });
    EXPECT_EQ(readFile(path("notafolder")), bytes("data"));
    EXPECT_EQ(ini.readString(u8("Keyzel"), u8("KeySize"), Def), Def);
}

TEST_F(IniFileTest, refusedWhenFolderIsImmutable)
{
    const QString folder = path("locked");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString target = folder + u8("/Keyzel95.ini");
    writeFile(target, bytes("[Keyzel]\r\nKeySize=45\r\n"));
    if (QProcess::execute(u8("chattr"), {u8("+i"), folder}) != 0)
        GTEST_SKIP() << "chattr +i not permitted here";
    struct Unlock
    {
        QString folder;
        ~Unlock() { QProcess::execute(u8("chattr"), {u8("-i"), folder}); }
    } unlock{folder};

    IniFile ini(target);
    expectRefused(target, [&] { ini.writeInteger(u8("Keyzel"), u8("KeySize"), 50); });
    expectRefused(target, [&] { ini.writeString(u8("Other"), u8("Key"), u8("v")); });
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{u8("Keyzel95.ini")});
}

TEST_F(IniFileTest, refusesWhatWouldAddLinesOrNotReadBack)
{
    struct Refused
    {
        QString section, key, value;
    };
    const Refused cases[] = {
        {u8("a"), u8("k"), u8("x\r\n[b]")}, {u8("a"), u8("k"), u8("x\ny")}, {u8("a"), u8("k"), u8("x\ry")},
        {u8("a"), u8("k"), u8("x") + QChar(0) + u8("y")}, {u8("a"), u8("k"), u8("x\u2028y")},
        {u8("a"), u8("k"), u8("x\u2029y")}, {u8("a"), u8("k"), u8("x\u0085y")},
        {u8("a"), u8("k=v"), u8("1")}, {u8("a"), u8("[k"), u8("1")}, {u8("a"), u8(";k"), u8("1")},
        {u8("a"), u8("k\n"), u8("1")}, {u8("a"), u8("\tk"), u8("1")}, {u8("a"), u8("k\v"), u8("1")},
        {u8("a]b"), u8("k"), u8("1")}, {u8("a\nb"), u8("k"), u8("1")}, {u8("\ta"), u8("k"), u8("1")},
        {u8("a") + QChar(0), u8("k"), u8("1")}, {u8("a"), u8("k"), u8("x") + QChar(0xD800)},
        {u8("a"), QChar(0xDC00) + u8("k"), u8("1")}, {QChar(0xDBFF) + u8("a"), u8("k"), u8("1")},
    };
    writeFile(path(), bytes("[a]\r\nk=0\r\n"));
    IniFile ini(path());
    for (const Refused &c : cases)
        expectRefused(path(), [&] { ini.writeString(c.section, c.key, c.value); });
}

// --- Bad input -----------------------------------------------------------------------------

TEST_F(IniFileTest, tenMegabyteLineIsReadAndKept)
{
    const QByteArray big(10 * 1024 * 1024, 'x');
    writeFile(path(), "[a]\r\nbig=" + big + "\r\n" + big + "\r\nk=1\r\n");
    IniFile ini(path());
    EXPECT_EQ(ini.readString(u8("a"), u8("big"), Def), QString(1023, u'x'));
    EXPECT_EQ(ini.readString(u8("a"), u8("k"), Def), u8("1"));
    ini.writeString(u8("a"), u8("k"), u8("2"));
    EXPECT_EQ(readFile(path()), "[a]\r\nbig=" + big + "\r\n" + big + "\r\nk=2\r\n");
}

TEST_F(IniFileTest, hundredThousandSections)
{
    QByteArray content;
    for (int i = 0; i < 100000; ++i)
        content += "[s" + QByteArray::number(i) + "]\r\nk=" + QByteArray::number(i) + "\r\n";
    writeFile(path(), content);
    IniFile ini(path());
    EXPECT_EQ(ini.readString(u8("s99999"), u8("k"), Def), u8("99999"));
    EXPECT_EQ(ini.readInteger(u8("S50000"), u8("K"), 0), 50000);
    EXPECT_EQ(ini.readString(u8("s100000"), u8("k"), Def), Def);
    ini.writeInteger(u8("s99999"), u8("j"), 7);
    ini.writeInteger(u8("new"), u8("k"), 8);
    EXPECT_EQ(readFile(path()), content + "j=7\r\n[new]\r\nk=8\r\n");
}

TEST_F(IniFileTest, binaryGarbageBeforeSection)
{
    std::mt19937 random(95);
    QByteArray garbage(1024 * 1024, Qt::Uninitialized);
    for (char &c : garbage)
        c = static_cast<char>(random());
    writeFile(path(), garbage + "\n[keyzel-test]\nk=v\n");
    IniFile ini(path());
    EXPECT_EQ(ini.readString(u8("keyzel-test"), u8("k"), Def), u8("v"));
    ini.writeString(u8("keyzel-test"), u8("k"), u8("w"));
    EXPECT_EQ(readFile(path()), garbage + "\n[keyzel-test]\nk=w\n");
}

} // namespace
