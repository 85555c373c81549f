/*
 * Checks IniFile against exact bytes: a fixture states a settings file, a test reads or writes
 * values through IniFile, and the result is compared with an expected text or the whole file.
 * Plain reading and writing cases are tables run as parameterised tests, and every fixture test
 * has its own temporary folder. Refused writes go through expectRefused, which wants one exact
 * message and an unchanged file. Work that might hang, needs a resource limit or changes the user
 * runs in a forked child through inChild, which sends its finding back over a pipe as text, empty
 * for success.
 */
#include "Error.h"
#include "FileServices.h"
#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <functional>
#include <random>
#include <string>

#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

// UTF-8 text; unlike QString::fromUtf8, a U+FEFF at its start stays.
QString u8(const char *text)
{
    // The flag turns a leading mark into a character instead of dropping it. The cases that ask
    // for a key of U+FEFF and k depend on it; otherwise they would ask for plain k.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(text));
}

// Byte strings may hold NULs, so every fixture states its bytes with their length.
template<std::size_t N>
QByteArray bytes(const char (&text)[N])
{
    // N counts the NUL that ends the literal, so one is taken off while NULs inside stay:
    // bytes("\0\0") has N = 3 and gives two bytes.
    return QByteArray(text, N - 1);
}

// The text as UTF-16 of either byte order, behind its byte-order mark.
QByteArray utf16(const QString &text, QStringConverter::Encoding order)
{
    // Every call puts the two-byte mark in front, so a second piece joined to a fixture has to
    // lose it with sliced(2), as in utf16NulEndsValue.
    QStringEncoder encoder(order, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

QByteArray utf16le(const char *text)
{
    return utf16(u8(text), QStringConverter::Utf16LE);
}

QByteArray utf16be(const char *text)
{
    return utf16(u8(text), QStringConverter::Utf16BE);
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // WriteOnly by itself also truncates, so nothing of a longer earlier file remains behind the
    // new content.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(content), content.size());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A missing file and an empty one both give an empty array; callers that must tell them apart
    // check for existence as well.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs a write that must be refused: the exact message, and the file byte for byte as before.
template<typename F>
void expectRefused(const QString &path, F write)
{
    // The state is taken before the write runs. Existence is noted separately because readFile
    // answers the same for a missing file as for an empty one.
    const QByteArray before = readFile(path);
    const bool existed = QFile::exists(path);
    try {
        write();
        // This failure does not stop the function, so the file is still compared below. An
        // exception of another type than Error is not caught here and fails the test by itself.
        ADD_FAILURE() << "write was not refused";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), u8("Unable to write to ") + path);
    }
    EXPECT_EQ(QFile::exists(path), existed);
    EXPECT_EQ(readFile(path), before);
}

struct stat statOf(const QString &path)
{
    struct stat info = {};
    // lstat describes a symbolic link itself and not what it leads to, so a link replaced by a
    // regular file shows in the mode. When the call fails, the caller gets a zeroed structure and
    // the test is marked as failed.
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info;
}

// Every name in a folder, hidden ones too, sorted.
QStringList entries(const QString &folder)
{
    // System brings in FIFOs and other special files, and Hidden the names with a leading dot,
    // which is where leftover temporaries would show.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                  QDir::Name);
}

// While it lives, the folder refuses new files: immutable for root, who ignores modes, and
// without write permission for anyone else. An empty folder name makes nothing.
class LockedFolder
{
public:
    explicit LockedFolder(const QString &folder)
        : m_folder(folder)
        , m_root(::geteuid() == 0)
    {
        // An empty name counts as success, so a test can declare the lock in all its cases and
        // choose by argument whether it acts. For a real folder, m_ok stays false when chattr
        // cannot be run or the file system refuses the flag, and the tests then skip.
        if (folder.isEmpty())
            m_ok = true;
        else if (m_root)
            m_ok = QProcess::execute(u8("chattr"), {u8("+i"), folder}) == 0;
        else
            m_ok = ::chmod(QFile::encodeName(folder).constData(), 0555) == 0;
    }
    ~LockedFolder()
    {
        // A lock that was never made must not be undone. One that was made has to go before the
        // fixture deletes its temporary folder, and it does, because a local of the test dies
        // before the fixture's members.
        if (m_folder.isEmpty() || !m_ok)
            return;
        if (m_root)
            QProcess::execute(u8("chattr"), {u8("-i"), m_folder});
        else
            ::chmod(QFile::encodeName(m_folder).constData(), 0755);
    }
    // A copy would unlock the folder as soon as the first of the two objects died.
    LockedFolder(const LockedFolder &) = delete;
    LockedFolder &operator=(const LockedFolder &) = delete;

    bool ok() const { return m_ok; }

private:
    QString m_folder;
    bool m_root;
    bool m_ok = false;
};

// Runs body in a child process and gives what went wrong there: empty when body returned empty.
// A child that has not finished after the deadline is killed and reported as blocked, so that a
// read that would hang, or eat the memory, fails the test instead.
std::string inChild(const std::function<std::string()> &body, int seconds = 30)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return "no pipe";
    const pid_t pid = ::fork();
    if (pid < 0)
        return "no fork";
    // The child must never return from this block, or a second process would carry on with the
    // remaining tests. Leaving by _exit also skips destructors, among them that of the temporary
    // folder the parent still uses.
    if (pid == 0) {
        ::close(fds[0]);
        std::string report;
        try {
            report = body();
        } catch (const std::exception &e) {
            report = std::string("threw: ") + e.what();
        }
        // The prefix tells a child that finished with nothing to say from one that died before it
        // could write: the first sends "done:", the second sends nothing.
        report = "done:" + report;
        [[maybe_unused]] const ssize_t ignored = ::write(fds[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    // The parent's own write end is closed by now. Were it still open, read would not report the
    // end of the pipe after the child exits.
    std::string report;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        // The time left is worked out anew on each pass, so neither partial data nor an
        // interrupted poll extends the deadline. The steady clock does not jump when the system
        // time is set.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ::kill(pid, SIGKILL);
            report = "blocked for " + std::to_string(seconds) + " s";
            break;
        }
        pollfd ready = {fds[0], POLLIN, 0};
        // A timeout and an interrupted call both lead back to the deadline check, which decides
        // whether to go on.
        if (::poll(&ready, 1, int(left.count())) <= 0)
            continue;
        char buffer[512];
        // Zero means that the child has closed its end, normally by exiting. A longer report may
        // come in several pieces, which are joined below.
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        report.append(buffer, size_t(n));
    }
    ::close(fds[0]);
    // The child is collected on every path, the killed one included, so no zombie stays behind.
    int status = 0;
    ::waitpid(pid, &status, 0);
    // rfind with position 0 tests for a prefix. "done:read a value" becomes "read a value", a bare
    // "done:" becomes the empty text for success, and "blocked for 30 s" has no prefix and is
    // returned whole further down.
    if (report.rfind("done:", 0) == 0)
        return report.substr(5);
    if (report.empty() && WIFSIGNALED(status))
        return "died of signal " + std::to_string(WTERMSIG(status));
    return report.empty() ? "died" : report;
}

class IniFileTest : public ::testing::Test
{
protected:
    // Gives a name only and creates nothing, so a test that does not write the file first starts
    // with a missing one.
    QString path(const char *name = "Keyzel95.ini") const { return dir.filePath(u8(name)); }

    QTemporaryDir dir;
};

// --- Reading -------------------------------------------------------------------------------

struct ReadCase
{
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits or underscores.
    const char *name;
    QByteArray content;
    const char *section;
    const char *key;
    QString expected;
};

// GoogleTest uses this to print a parameter, which keeps failure messages down to the case name.
std::ostream &operator<<(std::ostream &os, const ReadCase &c)
{
    return os << c.name;
}

// A text that no fixture contains, so a value found empty differs from one not found: emptyValue
// expects "", missingKey expects this. It has to stand above the tables, since globals of one file
// are initialised in order.
const QString Def = u8("<default>");

// Each row gives a whole file, the names to ask for and the answer. One invalid sequence decides
// the encoding of the whole file: in E9 80 81 9F the first three bytes are valid UTF-8, but the
// lone 9F is not, so all four are read as Windows-1252 and give é, €, U+0081 and Ÿ. Quotes go only
// as a matching outer pair, after the blanks around the value. For duplicates the first section
// and the first key count, and a key that exists only in a later section of the same name is not
// found.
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
    {"utf8Value", bytes("[s]\nk=é€ł\n"), "s", "k", u8("é€ł")},
    {"windows1252WhenNotUtf8", bytes("[s]\nk=\xE9\x80\x81\x9F\n"), "s", "k", u8("é€\u0081Ÿ")},
    {"overlongUtf8IsWindows1252", bytes("[s]\nk=\xC0\xAF\n"), "s", "k", u8("À¯")},
    {"encodedSurrogateIsWindows1252", bytes("[s]\nk=\xED\xA0\x80\n"), "s", "k", u8("í\u00A0€")},
    {"truncatedUtf8IsWindows1252", bytes("[s]\nk=\xE2\x82"), "s", "k", u8("â‚")},
    {"nulEndsValue", bytes("[s]\nk=a\0b\nj=2\n"), "s", "k", u8("a")},
    {"nulEndsValueBeforeItsQuote", bytes("[s]\nk=\"ab\0c\"\n"), "s", "k", u8("\"ab")},
    {"nulEndsKeyName", bytes("[s]\nk\0junk=v\n"), "s", "k", u8("v")},
    {"nulEndsSectionName", bytes("[s\0x]\nk=1\n"), "s", "k", u8("1")},
    {"nulElsewhereHarmless", bytes("\0\0\n[s]\0\nk=1\n[t]\nj=2\n"), "t", "j", u8("2")},
    {"onlyNuls", bytes("\0\0\0\0"), "s", "k", Def},
    {"byteOrderMarkStartingKeyIsPartOfIt", bytes("[s]\n\xEF\xBB\xBFk=1\n"), "s", "k", Def},
    {"keyStartingWithByteOrderMark", bytes("[s]\n\xEF\xBB\xBFk=1\n"), "s", "\xEF\xBB\xBFk", u8("1")},
    {"byteOrderMarkSectionShadowsNothing", bytes("[\xEF\xBB\xBFs]\nk=1\n[s]\nk=2\n"), "s", "k", u8("2")},
    {"byteOrderMarkStartingValueKept", bytes("[s]\nk=\xEF\xBB\xBFv\n"), "s", "k", u8("\uFEFFv")},
    {"secondByteOrderMarkIsText", bytes("\xEF\xBB\xBF\xEF\xBB\xBF[s]\nk=1\n"), "s", "k", Def},
    {"utf16le", utf16le("[Keyzel]\r\nFrench=àé€\U0001F600,5\r\n"), "keyzel", "french", u8("àé€\U0001F600,5")},
    {"utf16be", utf16be("[s]\nk = 'v'\n"), "s", "k", u8("v")},
    {"utf16NulEndsValue", utf16le("[s]\nk=a") + bytes("\0\0") + utf16le("b\n").sliced(2), "s", "k", u8("a")},
    {"utf16OddByteAtEnd", utf16le("[s]\nk=v") + bytes("\n"), "s", "k", u8("v")},
    {"utf16ByteOrderMarkInsideIsText", utf16le("[s]\n\uFEFFk=1\n"), "s", "k", Def},
    {"utf16LoneSurrogateKept", utf16le("[s]\nk=") + bytes("\x3D\xD8"), "s", "k", QString(QChar(0xD83D))},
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

// Names each test after its row, so that a single case can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(IniFile, IniReadCases, ::testing::ValuesIn(readCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(IniFileTest, valueIsCutAt1023CharactersNeverInsideOne)
{
    const QString accented = u8("e\u0301");          // two code units, one character
    const QString flag = u8("\U0001F1EC\U0001F1E7");   // four code units, one character
    // 1022 letters and the accented e are 1023 characters but 1024 code units. A limit counted in
    // code units would cut off the accent; counted in characters, it drops just "bc".
    const QString longValue = QString(1022, u'a') + accented + u8("bc");
    const QString heavy = u8("e") + QString(9000, QChar(0x0301)); // one character past any short look-ahead
    // The flags line holds 1024 flags in quotes, and 1023 must come back without the opening
    // quote, so the quotes have to go before the cut; the other way round, the quote would use up
    // one of the 1023 places. The last line puts the 9001-unit character in place 1023, so it must
    // be kept whole and the z after it dropped.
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
    // The file is never created: making the object must not fail, and reading falls back to the
    // given default.
    const IniFile ini(path());
    EXPECT_EQ(ini.readString(u8("Keyzel"), u8("Languages"), u8("not found")), u8("not found"));
    // The default loses its trailing spaces but keeps the leading one: " a b  " comes back as " a
    // b".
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
    // None of the valid texts converts to 45, so the default cannot be mistaken for a result.
    const int def = 45;
    // Decimal text must fit 32 signed bits, so 2147483648 gives the default. Hexadecimal text
    // takes up to eight digits as a bit pattern: $FFFFFFFF is -1 and $80000000 is INT_MIN, while
    // $000000001 has nine digits and is refused although its value is small. A sign goes with
    // decimal text only, and blanks or digits outside ASCII are refused.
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
    // Quoted gives 12 because reading has already removed the blanks and the quotes; textToInt
    // itself refuses " 12".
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
    // The complete file expected afterwards, so a byte changed outside the value shows as well.
    QByteArray after;
};

std::ostream &operator<<(std::ostream &os, const WriteCase &c)
{
    return os << c.name;
}

// New text takes the file's own line breaks, and CR LF where there are none to follow. A new key
// goes behind the last entry of the first matching section, before any comments that trail it.
// Windows-1252 stays while the text fits: ü€ becomes FC 80. For ł the whole file turns into UTF-8,
// so an old E9 becomes C3 A9. The text Ã© would fit as C3 A9 too, but those bytes would then read
// as é in UTF-8, so it is written as C3 83 C2 A9.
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
    {"invalidBytesElsewhereKept", bytes("x\xFF\xFE\n[a]\nk=1\n"), "a", "k", u8("2"), bytes("x\xFF\xFE\n[a]\nk=2\n")},
    {"nulEndedValueReplacedWhole", bytes("[a]\r\nk=x\0y\r\n"), "a", "k", u8("z"), bytes("[a]\r\nk=z\r\n")},
    {"keyStartingWithByteOrderMarkIsNew", bytes("[a]\r\nk=1\r\n"), "a", "\xEF\xBB\xBFk", u8("2"),
     bytes("[a]\r\nk=1\r\n\xEF\xBB\xBFk=2\r\n")},
    {"utf16leStaysUtf16le", utf16le("[a]\r\nx=1\r\ny=2\r\n"), "a", "x", u8("é€\U0001F600"),
     utf16le("[a]\r\nx=é€\U0001F600\r\ny=2\r\n")},
    {"utf16beNewSection", utf16be("[a]\nx=1\n"), "b", "k", u8(" v "), utf16be("[a]\nx=1\n[b]\nk=\" v \"\n")},
    {"utf16OddByteKept", utf16le("[a]\r\nx=1") + bytes("Z"), "a", "x", u8("22"), utf16le("[a]\r\nx=22") + bytes("Z")},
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
    // Read through the object that wrote, so one that went on answering from the old content would
    // fail here.
    EXPECT_EQ(ini.readString(u8(c.section), u8(c.key), Def), c.value);
}

INSTANTIATE_TEST_SUITE_P(IniFile, IniWriteCases, ::testing::ValuesIn(writeCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(IniFileTest, writtenValuesReadBackExactly)
{
    const QString values[] = {
        u8("plain"), u8(" lead"), u8("trail "), u8("\t tab"), u8("\"q\""), u8("'s'"), u8("'"),
        u8("\""), u8("\"x'"), u8(""), u8("é€ł\U0001F600"), u8("a=b;c"), u8("[x]"), u8("\"\""),
    };
    // The second start holds a Windows-1252 byte, so the value with ł also forces a change of
    // encoding in the middle of the sequence.
    for (const QByteArray &start : {bytes("[a]\r\nz=1\r\n"), bytes("[a]\r\nz=\xE9\r\n")}) {
        writeFile(path(), start);
        IniFile ini(path());
        for (const QString &value : values) {
            // The same key is written again and again, so each value also has to replace the
            // previous one completely, quotes included.
            ini.writeString(u8("a"), u8("k"), value);
            EXPECT_EQ(ini.readString(u8("a"), u8("k"), Def), value);
        }
        // z must still read the same after all rewrites, even where its bytes have been converted
        // to UTF-8.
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
    // A path that leads through a regular file cannot be opened or created. expectRefused
    // therefore sees a missing file before and after, and the extra check makes sure the file in
    // the folder's place kept its data.
    const QString target = path("notafolder") + u8("/Keyzel95.ini");
    IniFile ini(target);
    expectRefused(target, [&] { ini.writeString(u8("Keyzel"), u8("KeySize"), u8("50")); });
    EXPECT_EQ(readFile(path("notafolder")), bytes("data"));
    EXPECT_EQ(ini.readString(u8("Keyzel"), u8("KeySize"), Def), Def);
}

TEST_F(IniFileTest, folderRefusingNewFilesIsWrittenInPlaceWhileTheFileAllowsIt)
{
    const QString folder = path("locked");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString target = folder + u8("/Keyzel95.ini");
    writeFile(target, bytes("[Keyzel]\r\nKeySize=45\r\nFrench=abc,5\r\n"));
    // A mode unlike the usual default, so that losing it would show in the comparison below.
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const struct stat before = statOf(target);
    // Locked only after the file exists, since creating it needs a folder that accepts new names.
    const LockedFolder locked(folder);
    if (!locked.ok())
        GTEST_SKIP() << "cannot make a folder refuse new files here";

    IniFile ini(target);
    ini.writeInteger(u8("Keyzel"), u8("KeySize"), 50);
    ini.writeString(u8("Other"), u8("Key"), u8("a longer file"));
    EXPECT_EQ(readFile(target), bytes("[Keyzel]\r\nKeySize=50\r\nFrench=abc,5\r\n[Other]\r\nKey=a longer file\r\n"));
    // The file has just grown and now shrinks by five bytes. Written in place, it has to be cut to
    // its new length, or old bytes would remain at the end.
    ini.writeString(u8("Keyzel"), u8("French"), u8(""));
    EXPECT_EQ(readFile(target), bytes("[Keyzel]\r\nKeySize=50\r\nFrench=\r\n[Other]\r\nKey=a longer file\r\n"));
    const struct stat after = statOf(target);
    // The same inode shows that the file itself was written and not replaced by another.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(entries(folder), QStringList{u8("Keyzel95.ini")});

    // Where the file refuses too, nothing changes.
    if (::geteuid() == 0 ? QProcess::execute(u8("chattr"), {u8("+i"), target}) != 0
                         : !QFile::setPermissions(target, QFile::ReadOwner))
        return;
    // Root ignores modes, so for root the immutable flag stands in for the missing write
    // permission.
    expectRefused(target, [&] { ini.writeInteger(u8("Keyzel"), u8("KeySize"), 51); });
    // The flag has to come off again, or the temporary folder could not be deleted.
    if (::geteuid() == 0)
        QProcess::execute(u8("chattr"), {u8("-i"), target});
    EXPECT_EQ(entries(folder), QStringList{u8("Keyzel95.ini")});
}

// --- Hostile files and failing disks -------------------------------------------------------

TEST_F(IniFileTest, onlySmallRegularFilesAreReadAndNothingElseIsWritten)
{
    const QString fifo = path("fifo"), zero = path("zero"), folder = path("folder"), huge = path("huge"),
                  over = path("over");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    if (!QFileInfo(u8("/dev/zero")).exists())
        GTEST_SKIP() << "no /dev/zero here";
    ASSERT_TRUE(QFile::link(u8("/dev/zero"), zero));
    ASSERT_TRUE(QDir().mkdir(folder));
    // Sparse: size without disk.
    writeFile(huge, bytes("[Keyzel]\r\nKeySize=1\r\n"));
    // Sets the length to 2 GiB without using disk blocks. The entry at its start stays readable,
    // so an IniFile that read the file in spite of its size would answer 1 and not 45.
    ASSERT_EQ(::truncate(QFile::encodeName(huge).constData(), 2LL << 30), 0);
    writeFile(over, bytes("[Keyzel]\r\nKeySize=1\r\n"));
    // One byte over the limit is the smallest size that must be refused; the end of this test
    // reads a file of exactly the limit.
    ASSERT_EQ(::truncate(QFile::encodeName(over).constData(), SmallFileLimit + 1), 0);

    for (const QString &file : {fifo, zero, folder, huge, over}) {
        const struct stat before = statOf(file);
        // Opening the FIFO or reading the endless device could block or use up memory, so each
        // file is tried in a child with a deadline.
        const std::string report = inChild([&]() -> std::string {
            IniFile ini(file);
            if (ini.readString(u8("Keyzel"), u8("KeySize"), u8("45")) != u8("45"))
                return "read a value";
            try {
                ini.writeInteger(u8("Keyzel"), u8("KeySize"), 50);
                return "write not refused";
            } catch (const Error &e) {
                return e.message() == u8("Unable to write to ") + file ? "" : "wrong message";
            }
        });
        EXPECT_EQ(report, "") << file.toStdString();
        const struct stat after = statOf(file);
        // The mode includes the kind of file, so a FIFO or link replaced by a regular file shows
        // here. The block count below shows a sparse file that was filled in.
        EXPECT_EQ(after.st_mode, before.st_mode) << file.toStdString();
        EXPECT_EQ(after.st_size, before.st_size) << file.toStdString();
        EXPECT_EQ(after.st_blocks, before.st_blocks) << file.toStdString();
    }
    EXPECT_EQ(entries(dir.path()), (QStringList{u8("fifo"), u8("folder"), u8("huge"), u8("over"), u8("zero")}));

    // Up to the limit a file is read, whatever it holds.
    const QByteArray tail = "\n[Keyzel]\nKeySize=7\n";
    writeFile(over, QByteArray());
    // The tail has 20 bytes, so this length plus the tail is exactly SmallFileLimit. The stretch
    // in front reads as NULs, which must not hide the section behind them.
    ASSERT_EQ(::truncate(QFile::encodeName(over).constData(), SmallFileLimit - tail.size()), 0);
    QFile append(over);
    ASSERT_TRUE(append.open(QIODevice::Append));
    ASSERT_EQ(append.write(tail), tail.size());
    // Closing flushes the buffered tail to disk before IniFile opens the file.
    append.close();
    EXPECT_EQ(IniFile(over).readInteger(u8("Keyzel"), u8("KeySize"), 45), 7);
}

struct DiskFault
{
    const char *name;
    bool oldFile;      // whether Keyzel95.ini is there before the write
    bool lockedFolder; // the folder refuses new files: the write goes in place
};

std::ostream &operator<<(std::ostream &os, const DiskFault &c)
{
    return os << c.name;
}

class DiskFaults : public IniFileTest, public ::testing::WithParamInterface<DiskFault>
{
};

// A cap on file size makes writes fail part way, as a full disk does (EFBIG for ENOSPC).
TEST_P(DiskFaults, aWriteCutShortLeavesTheOldFileWholeAndIsReported)
{
    const DiskFault &c = GetParam();
    const QString folder = path("program");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString target = folder + u8("/Keyzel95.ini");
    // Comes to 2037 bytes, below the 2500-byte cap set in the child, while the file with the new
    // value would have 3037. The write thus fails part way, yet the old content still fits when it
    // has to be put back.
    const QByteArray old = "[Keyzel]\r\nLanguages=French\r\nFrench=" + QByteArray(2000, 'a') + "\r\n";
    if (c.oldFile)
        writeFile(target, old);
    const LockedFolder locked(c.lockedFolder ? folder : QString());
    if (!locked.ok())
        GTEST_SKIP() << "cannot make a folder refuse new files here";

    const std::string report = inChild([&]() -> std::string {
        ::signal(SIGXFSZ, SIG_IGN);
        // SIGXFSZ is ignored above because it would otherwise kill the process; write then fails
        // with EFBIG instead. The limit holds for the child alone, so the parent's files are not
        // affected.
        const struct rlimit cap = {2500, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_FSIZE, &cap) != 0)
            return "setrlimit failed";
        try {
            IniFile(target).writeString(u8("Keyzel"), u8("French"), QString(3000, u'b'));
            return "write not refused";
        } catch (const Error &e) {
            return e.message() == u8("Unable to write to ") + target ? "" : "wrong message";
        }
    });
    EXPECT_EQ(report, "");
    // For a new file this compares with empty content; the list of names below then shows that no
    // empty or partial file stayed behind.
    EXPECT_EQ(readFile(target), c.oldFile ? old : QByteArray());
    EXPECT_EQ(entries(folder), c.oldFile ? QStringList{u8("Keyzel95.ini")} : QStringList());
}

// The rows differ in where the cut falls: in a replacement for an existing file, in a file that
// did not exist, and in the existing file itself when its folder is locked.
const DiskFault diskFaults[] = {
    {"rewrite", true, false},
    {"newFile", false, false},
    {"inPlace", true, true},
};

INSTANTIATE_TEST_SUITE_P(IniFile, DiskFaults, ::testing::ValuesIn(diskFaults),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(IniFileTest, fullFileSystemLeavesTheOldFileWhole)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    const QString mount = path("small");
    ASSERT_TRUE(QDir().mkdir(mount));
    if (QProcess::execute(u8("mount"), {u8("-t"), u8("tmpfs"), u8("-o"), u8("size=64k"), u8("tmpfs"), mount}) != 0)
        GTEST_SKIP() << "mount refused here";
    // Unmounts on every way out of the test, failed assertions included, and before the fixture
    // tries to delete the folder underneath.
    struct Unmount
    {
        QString mount;
        ~Unmount() { QProcess::execute(u8("umount"), {mount}); }
    } unmount{mount};

    const QString target = mount + u8("/Keyzel95.ini");
    const QByteArray old = "[Keyzel]\r\nKeySize=45\r\nFrench=" + QByteArray(9000, 'a') + "\r\n";
    writeFile(target, old);
    {
        QFile filler(mount + u8("/filler"));
        // Unbuffered, so that each write reaches the file system and reports the lack of space at
        // once.
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'f');
        // Goes on until a block is not taken in full, which leaves no room for another copy of the
        // settings file.
        while (filler.write(block) == block.size()) {
        }
    }
    IniFile ini(target);
    // The change is a single number, but a replacement needs room for the whole file of over 9000
    // bytes.
    expectRefused(target, [&] { ini.writeInteger(u8("Keyzel"), u8("KeySize"), 50); });
    expectRefused(target, [&] { ini.writeString(u8("Keyzel"), u8("French"), QString(20000, u'b')); });
    EXPECT_EQ(entries(mount), (QStringList{u8("Keyzel95.ini"), u8("filler")}));
    ASSERT_TRUE(QFile::remove(mount + u8("/filler")));
    // The same write succeeds once space is free, so the refusals came from the full disk and left
    // the object usable.
    ini.writeInteger(u8("Keyzel"), u8("KeySize"), 50);
    EXPECT_EQ(ini.readInteger(u8("Keyzel"), u8("KeySize"), 45), 50);
}

TEST_F(IniFileTest, rewriteKeepsOwnerModeAndLink)
{
    const QString real = path("real.ini");
    writeFile(real, bytes("[Keyzel]\r\nKeySize=45\r\n"));
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0640), 0);
    // Only root may give a file away; for other users the owner is simply compared with itself.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(real).constData(), 65534, 65534), 0);
    }
    const QString link = path();
    ASSERT_TRUE(QFile::link(real, link));
    const struct stat before = statOf(real);

    // Written through the link: the content of the target has to change while the link stays a
    // link.
    IniFile(link).writeInteger(u8("Keyzel"), u8("KeySize"), 50);
    EXPECT_EQ(readFile(real), bytes("[Keyzel]\r\nKeySize=50\r\n"));
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), real);
    const struct stat after = statOf(real);
    EXPECT_NE(after.st_ino, before.st_ino); // replaced whole, not overwritten
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);

    // A new file is made as any new file is.
    IniFile(path("new.ini")).writeInteger(u8("Keyzel"), u8("KeySize"), 50);
    // The mask can be read only by setting another, so it is put back at once. With a mask of 022
    // the new file must have mode 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(statOf(path("new.ini")).st_mode & 0777, 0666 & ~mask);
    EXPECT_EQ(entries(dir.path()), (QStringList{u8("Keyzel95.ini"), u8("new.ini"), u8("real.ini")}));
}

// A writer that may not give a new file the old owner writes the file itself instead.
TEST_F(IniFileTest, someoneElsesFileIsWrittenInPlace)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    // The folder accepts new files from anyone and the file may be written by anyone, so ownership
    // is all that keeps the other user from replacing it.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    writeFile(path(), bytes("[Keyzel]\r\nKeySize=45\r\n"));
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0666), 0);
    const struct stat before = statOf(path());
    const std::string report = inChild([&]() -> std::string {
        // The group has to change first, because after setuid the process no longer has the right
        // to change it. The child takes this step so that the parent stays root.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            return "cannot become nobody";
        IniFile(path()).writeInteger(u8("Keyzel"), u8("KeySize"), 50);
        return "";
    });
    EXPECT_EQ(report, "");
    EXPECT_EQ(readFile(path()), bytes("[Keyzel]\r\nKeySize=50\r\n"));
    const struct stat after = statOf(path());
    // An unchanged inode and owner show that the file was written where it is.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, 0u);
    EXPECT_EQ(entries(dir.path()), QStringList{u8("Keyzel95.ini")});
}

TEST_F(IniFileTest, nextWriteRemovesOnlyItsOwnLeftTemporaries)
{
    writeFile(path(), bytes("[Keyzel]\r\nKeySize=45\r\n"));
    // The pattern is a dot, the name of the settings file, another dot and six letters or digits.
    const char *const removed[] = {".Keyzel95.ini.AbC123", ".Keyzel95.ini.zzzzzz"};
    // Locked, Linked and folder have six letters and fit the pattern, as do Symlnk and nobody
    // further down. They must survive for what they are, not for their names.
    const char *const kept[] = {
        "Keyzel95.ini.backup",  // the user's own
        ".Keyzel95.ini.AbC12",  // not the pattern
        ".Keyzel95.ini.AbC1234",
        ".Keyzel95.ini.AbC-12",
        ".Other.ini.AbC123",    // another file's
        ".Keyzel95.ini.Locked", // a live writer's
        ".Keyzel95.ini.Linked", // a second name of a file
        ".Keyzel95.ini.folder",
    };
    for (const char *name : removed)
        writeFile(path(name), "half");
    for (const char *name : kept) {
        // The folder is made as a directory, and Linked is left out because link below fails when
        // the name already exists.
        if (QByteArray(name).endsWith("folder"))
            ASSERT_TRUE(QDir().mkdir(path(name)));
        else if (!QByteArray(name).endsWith("Linked"))
            writeFile(path(name), "keep");
    }
    ASSERT_TRUE(QFile::link(path("Keyzel95.ini.backup"), path(".Keyzel95.ini.Symlnk")));
    // Gives one file two names, so its link count is 2; both names have to remain.
    ASSERT_EQ(::link(QFile::encodeName(path(".Keyzel95.ini.AbC12")).constData(),
                     QFile::encodeName(path(".Keyzel95.ini.Linked")).constData()), 0);
    QFile live(path(".Keyzel95.ini.Locked"));
    ASSERT_TRUE(live.open(QIODevice::ReadOnly));
    // The lock belongs to this open handle, so it also holds against another handle of the same
    // process. It lasts until live is destroyed at the end of the test.
    ASSERT_EQ(::flock(live.handle(), LOCK_EX), 0);
    if (::geteuid() == 0) {
        writeFile(path(".Keyzel95.ini.nobody"), "keep");
        ASSERT_EQ(::chown(QFile::encodeName(path(".Keyzel95.ini.nobody")).constData(), 65534, 65534), 0);
    }
    // Taken after the last leftover is in place; the expected list is this one without the removed
    // names.
    const QStringList before = entries(dir.path());

    IniFile(path()).writeInteger(u8("Keyzel"), u8("KeySize"), 50);
    QStringList expected = before;
    for (const char *name : removed)
        expected.removeOne(u8(name));
    EXPECT_EQ(entries(dir.path()), expected);
    // Symlnk leads to this file, so its content also shows that nothing was written or emptied
    // through the link.
    EXPECT_EQ(readFile(path("Keyzel95.ini.backup")), "keep");
}

// A writer killed at any moment leaves the old content or the new, whole.
TEST_F(IniFileTest, killedWriterLeavesOldOrNewContentWhole)
{
    const QByteArray head = "[Keyzel]\r\nLanguages=French\r\nFrench=";
    const QByteArray tail = "\r\n[Other]\r\n" + QByteArray(20000, 'o') + "\r\n";
    // Lengths differ from one value to the next, so a mix or a cut shows.
    const auto value = [](int i) { return QByteArray(1 + (i * 7919) % 5000, char('a' + i % 26)); };
    // value(0) is a single a, and value(1) is 2920 times b, from 1 + 7919 % 5000. The long tail
    // behind the value gives a kill more chance to land inside a write.
    writeFile(path(), head + value(0) + tail);

    std::mt19937 random(95);
    // Index of the value last found whole in the file. The next child starts one above it, so its
    // first write already changes the content.
    int round = 0;
    for (int kill = 0; kill < 200; ++kill) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            IniFile ini(path());
            for (int i = round + 1;; ++i) {
                try {
                    ini.writeString(u8("Keyzel"), u8("French"), QString::fromLatin1(value(i)));
                } catch (const Error &) {
                    ::_exit(1);
                }
            }
        }
        ::usleep(std::uniform_int_distribution<useconds_t>(0, 20000)(random));
        ::kill(pid, SIGKILL);
        int status = 0;
        // The child has to be gone before the file is read, or it could still be writing.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";

        const QByteArray now = readFile(path());
        ASSERT_TRUE(now.startsWith(head) && now.endsWith(tail)) << "kill " << kill;
        const QByteArray written = now.sliced(head.size(), now.size() - head.size() - tail.size());
        bool whole = false;
        // Starts at round itself, because a child killed before its first write was complete
        // leaves the previous value. It may equally have finished many writes, so the search runs
        // far ahead and takes the first match.
        for (int i = round; i < round + 100000 && !whole; ++i) {
            if (written == value(i)) {
                whole = true;
                round = i;
            }
        }
        ASSERT_TRUE(whole) << "kill " << kill << ": " << written.size() << " bytes of a value";
    }
    // The last writer's temporary, if it left one, goes with the next write.
    IniFile(path()).writeString(u8("Keyzel"), u8("French"), u8("abc"));
    EXPECT_EQ(entries(dir.path()), QStringList{u8("Keyzel95.ini")});
}

TEST_F(IniFileTest, refusesWhatWouldAddLinesOrNotReadBack)
{
    struct Refused
    {
        QString section, key, value;
    };
    // Each text would add a line or come back different. The key k=v would be read as k with the
    // value v=1, ;k as a comment, and a]b as section a; a tab at the edge of a name is dropped by
    // the reader. NULs are added as a QChar because u8 takes a C string, which would end there.
    const Refused cases[] = {
        {u8("a"), u8("k"), u8("x\r\n[b]")}, {u8("a"), u8("k"), u8("x\ny")}, {u8("a"), u8("k"), u8("x\ry")},
        {u8("a"), u8("k"), u8("x") + QChar(0) + u8("y")}, {u8("a"), u8("k"), u8("x\u2028y")},
        {u8("a"), u8("k"), u8("x\u2029y")}, {u8("a"), u8("k"), u8("x\u0085y")},
        {u8("a"), u8("k=v"), u8("1")}, {u8("a"), u8("[k"), u8("1")}, {u8("a"), u8(";k"), u8("1")},
        {u8("a"), u8("k\n"), u8("1")}, {u8("a"), u8("\tk"), u8("1")}, {u8("a"), u8("k\v"), u8("1")},
        {u8("a]b"), u8("k"), u8("1")}, {u8("a\nb"), u8("k"), u8("1")}, {u8("\ta"), u8("k"), u8("1")},
        {u8("a") + QChar(0), u8("k"), u8("1")},
    };
    writeFile(path(), bytes("[a]\r\nk=0\r\n"));
    IniFile ini(path());
    // One object is used for all rows, so a refusal must not disturb the writes that follow.
    for (const Refused &c : cases)
        expectRefused(path(), [&] { ini.writeString(c.section, c.key, c.value); });
}

// --- Bad input -----------------------------------------------------------------------------

TEST_F(IniFileTest, tenMegabyteLineIsReadAndKept)
{
    const QByteArray big(10 * 1024 * 1024, 'x');
    writeFile(path(), "[a]\r\nbig=" + big + "\r\n" + big + "\r\nk=1\r\n");
    IniFile ini(path());
    // Reading cuts the value to 1023 characters, but the write below must keep the full ten
    // megabytes: the limit belongs to reading and not to the file.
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
    // s99999 is the last section, so its new key lands at the very end of the file, followed by
    // the new section. That is why the expected content is the old one with text added.
    ini.writeInteger(u8("s99999"), u8("j"), 7);
    ini.writeInteger(u8("new"), u8("k"), 8);
    EXPECT_EQ(readFile(path()), content + "j=7\r\n[new]\r\nk=8\r\n");
}

TEST_F(IniFileTest, binaryGarbageBeforeSection)
{
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(95);
    QByteArray garbage(1024 * 1024, Qt::Uninitialized);
    for (char &c : garbage)
        c = static_cast<char>(random());
    // The line break in front ends whatever line the garbage stops in, so the section header
    // starts a line of its own.
    writeFile(path(), garbage + "\n[keyzel-test]\nk=v\n");
    IniFile ini(path());
    EXPECT_EQ(ini.readString(u8("keyzel-test"), u8("k"), Def), u8("v"));
    ini.writeString(u8("keyzel-test"), u8("k"), u8("w"));
    // The garbage must survive byte for byte, which a write that decoded and encoded the whole
    // file with losses would not manage.
    EXPECT_EQ(readFile(path()), garbage + "\n[keyzel-test]\nk=w\n");
}

} // namespace
