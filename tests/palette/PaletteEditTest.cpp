#include "CommaText.h"
#include "Error.h"
#include "IniFile.h"
#include "LanguageRecord.h"
#include "PaletteEdit.h"
#include "Text.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using testsupport::u8;

namespace {

// Comments, another section holding a key of the same name, blanks around '=', CR LF line ends
// and a record with a fifth item: all of it must survive every change byte for byte.
const QByteArray settings = "; Keyzel95 settings\r\n"
                            "[Other]\r\n"
                            "Seven=not this one\r\n"
                            "\r\n"
                            "[Keyzel]\r\n"
                            "Languages=Seven,\"Swiss German\",Four,One\r\n"
                            "KeySize=45\r\n"
                            "; between the records\r\n"
                            "Seven=\xC3\xA9\xC3\xBC\xC3\x9F\xC3\xA0\xC3\xA7\xC3\xA8\xC3\xB1,5,\"DejaVu Sans\",12\r\n"
                            "Swiss German = \"\xC3\xA4 \xC3\xB6\xC3\xBC\",3,Courier,10,extra\r\n"
                            "Four=wxyz,4\r\n"
                            "One=a\r\n"
                            "Orphan=abc\r\n"
                            "PasteFormat=richText\r\n"
                            "[Last]\r\n"
                            "x=1";

class PaletteEditTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        write(settings);
    }

    void write(const QByteArray &bytes) const
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    QByteArray bytes() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString path() const { return dir.filePath(QStringLiteral("Keyzel95.ini")); }

    QString record(const QString &language) const
    {
        return platform::IniFile(path()).readString(QStringLiteral("Keyzel"), language, QStringLiteral("not found"));
    }

    QTemporaryDir dir;
};

QByteArray replaced(QByteArray text, const QByteArray &line, const QByteArray &by)
{
    const qsizetype at = text.indexOf(line);
    if (at < 0)
        return "(line not found: " + line + ")";
    return text.replace(at, line.size(), by);
}

} // namespace

// Each change rewrites its language's line and nothing else.
TEST_F(PaletteEditTest, eachChangeRewritesOnlyItsLanguagesLine)
{
    const QByteArray seven = "Seven=\xC3\xA9\xC3\xBC\xC3\x9F\xC3\xA0\xC3\xA7\xC3\xA8\xC3\xB1,5,\"DejaVu Sans\",12";
    const QByteArray swiss = "Swiss German = \"\xC3\xA4 \xC3\xB6\xC3\xBC\",3,Courier,10,extra";
    struct Case {
        const char *what;
        std::function<QString(const QString &)> change;
        QByteArray line;
        QByteArray changedLine;
        QStringList items; // the record read back
    };
    const Case cases[] = {
        {"append", [](const QString &f) { return appendKey(f, u8("Seven"), u8("€")); }, seven,
         "Seven=\xC3\xA9\xC3\xBC\xC3\x9F\xC3\xA0\xC3\xA7\xC3\xA8\xC3\xB1\xE2\x82\xAC,5,\"DejaVu Sans\",12",
         {u8("éüßàçèñ€"), u8("5"), u8("DejaVu Sans"), u8("12")}},
        {"remove", [](const QString &f) { return removeKey(f, u8("Seven"), 1, u8("ü")); }, seven,
         "Seven=\xC3\xA9\xC3\x9F\xC3\xA0\xC3\xA7\xC3\xA8\xC3\xB1,5,\"DejaVu Sans\",12",
         {u8("éßàçèñ"), u8("5"), u8("DejaVu Sans"), u8("12")}},
        {"move right", [](const QString &f) { return moveKey(f, u8("Seven"), 0, u8("é"), KeyMove::Right); }, seven,
         "Seven=\xC3\xBC\xC3\xA9\xC3\x9F\xC3\xA0\xC3\xA7\xC3\xA8\xC3\xB1,5,\"DejaVu Sans\",12",
         {u8("üéßàçèñ"), u8("5"), u8("DejaVu Sans"), u8("12")}},
        {"move left", [](const QString &f) { return moveKey(f, u8("Seven"), 6, u8("ñ"), KeyMove::Left); }, seven,
         "Seven=\xC3\xA9\xC3\xBC\xC3\x9F\xC3\xA0\xC3\xA7\xC3\xB1\xC3\xA8,5,\"DejaVu Sans\",12",
         {u8("éüßàçñè"), u8("5"), u8("DejaVu Sans"), u8("12")}},
        // The characters stay quoted while they hold a blank; the font name gets its quotes;
        // the fifth item stays.
        {"quoted record", [](const QString &f) { return appendKey(f, u8("swiss german"), u8("x")); }, swiss,
         "Swiss German = \"\xC3\xA4 \xC3\xB6\xC3\xBCx\",3,\"Courier\",10,extra",
         {u8("ä öüx"), u8("3"), u8("Courier"), u8("10"), u8("extra")}},
        {"blank quoted", [](const QString &f) { return appendKey(f, u8("Four"), u8(" ")); }, "Four=wxyz,4",
         "Four=\"wxyz \",4", {u8("wxyz "), u8("4")}},
        {"comma quoted", [](const QString &f) { return appendKey(f, u8("Four"), u8(",")); }, "Four=wxyz,4",
         "Four=\"wxyz,\",4", {u8("wxyz,"), u8("4")}},
        {"unquoted record", [](const QString &f) { return moveKey(f, u8("Four"), 0, u8("w"), KeyMove::Right); },
         "Four=wxyz,4", "Four=xwyz,4", {u8("xwyz"), u8("4")}},
        // The last key gone, the record still reads as one empty item: a language without keys.
        {"last key", [](const QString &f) { return removeKey(f, u8("One"), 0, u8("a")); }, "One=a",
         "One=\"\"\"\"", {QString()}},
        {"flag and cluster", [](const QString &f) { return appendKey(f, u8("Four"), u8("🇫🇷")); }, "Four=wxyz,4",
         "Four=wxyz\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7,4", {u8("wxyz🇫🇷"), u8("4")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        write(settings);
        EXPECT_EQ(c.change(path()), QString());
        EXPECT_EQ(bytes(), replaced(settings, c.line, c.changedLine));
        const QString language = QString::fromUtf8(c.line.left(c.line.indexOf('=')).trimmed());
        EXPECT_EQ(platform::splitCommaText(record(language)), c.items);
    }
}

// A new language: its record goes after the section's last entry, its name at the end of the
// list; every other byte stays.
TEST_F(PaletteEditTest, aNewLanguageAddsItsRecordAndItsName)
{
    const QByteArray languages = "Languages=Seven,\"Swiss German\",Four,One";
    EXPECT_EQ(createLanguage(path(), u8("  Old Norse "), 6, u8("DejaVu Serif"), 14), QString());
    QByteArray expected = replaced(settings, languages, languages + ",\"Old Norse\"");
    expected = replaced(expected, "PasteFormat=richText\r\n", "PasteFormat=richText\r\nOld Norse=,6,\"DejaVu Serif\",14\r\n");
    EXPECT_EQ(bytes(), expected);
    EXPECT_EQ(platform::splitCommaText(record(u8("Old Norse"))),
              (QStringList{QString(), u8("6"), u8("DejaVu Serif"), u8("14")}));

    // The list as the language dialog reads it, whatever the list was like before.
    const struct {
        QByteArray before;
        QByteArray after;
    } lists[] = {
        {"Languages=A,B\n", "Languages=A,B,New\n"},
        {"Languages=A B\n", "Languages=A B,New\n"},       // a blank separates items as a comma does
        {"Languages=A,\n", "Languages=A,New\n"},          // a trailing comma gives no item
        {"Languages=\n", "Languages=New\n"},
        {"Languages=\"A B\"\n", "Languages=A B,New\n"}, // one quoted name reads as two: it stays two
        // An unclosed quote would swallow the new name: the list is written afresh.
        {"Languages=\"Swiss German\",\"Gr\xC3\xBCn\n", "Languages=\"Swiss German\",Gr\xC3\xBC,New\n"},
        {"", "[Keyzel]\r\nNew=,5,\"Arial\",8\r\nLanguages=New\r\n"},
    };
    for (const auto &l : lists) {
        SCOPED_TRACE(l.before.toStdString());
        const QByteArray before = l.before.isEmpty() ? QByteArray() : "[Keyzel]\n" + l.before;
        const QByteArray after = l.before.isEmpty() ? l.after : "[Keyzel]\n" + l.after + "New=,5,\"Arial\",8\n";
        write(before);
        const QStringList listedBefore =
            platform::splitCommaText(platform::IniFile(path()).readString(u8("Keyzel"), u8("Languages"), QString()));
        EXPECT_EQ(createLanguage(path(), u8("New"), 5, u8("Arial"), 8), QString());
        EXPECT_EQ(bytes(), after);
        const QStringList listedAfter =
            platform::splitCommaText(platform::IniFile(path()).readString(u8("Keyzel"), u8("Languages"), QString()));
        EXPECT_EQ(listedAfter, listedBefore + QStringList{u8("New")});
    }
}

// What the settings file cannot hold is refused before anything is written, with the reason.
TEST_F(PaletteEditTest, whatTheFileCannotHoldIsRefusedAndNothingWritten)
{
    struct Case {
        const char *what;
        std::function<QString(const QString &)> change;
        const char *reason; // part of the message
    };
    const Case cases[] = {
        {"line feed", [](const QString &f) { return appendKey(f, u8("Seven"), u8("\n")); }, "on one line"},
        {"line separator", [](const QString &f) { return appendKey(f, u8("Seven"), u8("\u2028")); }, "LINE SEPARATOR"},
        {"combining after a letter", [](const QString &f) { return appendKey(f, u8("Four"), u8("\u0301")); },
         "LATIN SMALL LETTER Z (U+007A) and COMBINING ACUTE ACCENT (U+0301) would run together"},
        {"already there", [](const QString &f) { return appendKey(f, u8("Seven"), u8("ü")); },
         "LATIN SMALL LETTER U WITH DIAERESIS (U+00FC) is on the palette of Seven already"},
        {"key changed meanwhile", [](const QString &f) { return removeKey(f, u8("Seven"), 1, u8("é")); }, "has changed"},
        {"key beyond the record", [](const QString &f) { return removeKey(f, u8("Seven"), 7, u8("é")); }, "has changed"},
        {"first key left", [](const QString &f) { return moveKey(f, u8("Seven"), 0, u8("é"), KeyMove::Left); },
         "already the first"},
        {"last key right", [](const QString &f) { return moveKey(f, u8("Seven"), 6, u8("ñ"), KeyMove::Right); },
         "already the last"},
        {"fixed key", [](const QString &f) { return appendKey(f, u8("KeySize"), u8("x")); }, "cannot be named KeySize"},
        {"fixed key, other case", [](const QString &f) { return createLanguage(f, u8(" pasteformat"), 5, u8("Arial"), 8); },
         "cannot be named pasteformat"},
        {"equals sign", [](const QString &f) { return createLanguage(f, u8("a=b"), 5, u8("Arial"), 8); }, "\"=\""},
        {"bracket first", [](const QString &f) { return createLanguage(f, u8("[x]"), 5, u8("Arial"), 8); }, "\"[\""},
        {"semicolon first", [](const QString &f) { return createLanguage(f, u8(";x"), 5, u8("Arial"), 8); }, "\";\""},
        {"tab inside", [](const QString &f) { return createLanguage(f, u8("a\tb"), 5, u8("Arial"), 8); }, "control"},
        {"line break", [](const QString &f) { return createLanguage(f, u8("a\u2029b"), 5, u8("Arial"), 8); }, "control"},
        {"no name", [](const QString &f) { return createLanguage(f, u8("   "), 5, u8("Arial"), 8); }, "needs a name"},
        {"listed", [](const QString &f) { return createLanguage(f, u8("seven"), 5, u8("Arial"), 8); }, "already"},
        {"unlisted record", [](const QString &f) { return createLanguage(f, u8("Orphan"), 5, u8("Arial"), 8); },
         "holds a record named Orphan"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString refusal = c.change(path());
        EXPECT_FALSE(refusal.isEmpty());
        EXPECT_TRUE(refusal.contains(u8(c.reason))) << refusal.toStdString();
        EXPECT_EQ(bytes(), settings);
    }
}

// A file in Windows-1252 keeps its code page: characters it has go in as single bytes; others are
// refused rather than have the whole file rewritten as UTF-8.
TEST_F(PaletteEditTest, aWindows1252FileKeepsItsCodePage)
{
    const QByteArray ansi = "[Keyzel]\r\nLanguages=Fran\xE7" "ais\r\nFran\xE7" "ais=\xE0\xE9,5\r\n";
    write(ansi);
    EXPECT_EQ(appendKey(path(), u8("Français"), u8("€")), QString());
    EXPECT_EQ(bytes(), replaced(ansi, "Fran\xE7" "ais=\xE0\xE9,5", "Fran\xE7" "ais=\xE0\xE9\x80,5"));

    write(ansi);
    const QString refusal = appendKey(path(), u8("Français"), u8("中"));
    EXPECT_TRUE(refusal.contains(u8("Windows-1252"))) << refusal.toStdString();
    EXPECT_TRUE(createLanguage(path(), u8("Ελληνικά"), 5, u8("Arial"), 8).contains(u8("the name Ελληνικά")));
    EXPECT_TRUE(createLanguage(path(), u8("Greek"), 5, u8("Noto Sans 中"), 8).contains(u8("the font name")));
    EXPECT_EQ(bytes(), ansi);
}

// A UTF-16 file holds every character and stays UTF-16.
TEST_F(PaletteEditTest, aUtf16FileTakesEveryCharacter)
{
    const auto utf16 = [](const QString &text) {
        return QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    };
    write(utf16(u8("[Keyzel]\r\nLanguages=Greek\r\nGreek=αβ,5\r\n")));
    EXPECT_EQ(appendKey(path(), u8("Greek"), u8("中")), QString());
    EXPECT_EQ(bytes(), utf16(u8("[Keyzel]\r\nLanguages=Greek\r\nGreek=αβ中,5\r\n")));
}

// The settings reader hands back 1023 characters at most: no record is written longer, and one
// read at that length, which may have been cut, is not written back.
TEST_F(PaletteEditTest, recordsStayWithinWhatTheReaderReadsBack)
{
    const QByteArray fits = "[Keyzel]\nLong=" + QByteArray(1019, 'a') + ",5\n"; // 1021 characters
    write(fits);
    EXPECT_EQ(appendKey(path(), u8("Long"), u8("b")), QString());
    EXPECT_EQ(appendKey(path(), u8("Long"), u8("c")), QString()); // 1023
    const QByteArray full = bytes();
    EXPECT_TRUE(appendKey(path(), u8("Long"), u8("d")).contains(u8("1023")));
    EXPECT_TRUE(removeKey(path(), u8("Long"), 0, u8("a")).contains(u8("1023")));
    EXPECT_EQ(bytes(), full);
}

// A write the platform refuses is reported as the settings file reports it.
TEST_F(PaletteEditTest, aRefusedWriteThrowsTheSettingsFilesError)
{
    const QString throughAFile = path() + QStringLiteral("/Keyzel95.ini");
    try {
        appendKey(throughAFile, u8("Seven"), u8("€"));
        ADD_FAILURE() << "no error";
    } catch (const platform::Error &e) {
        EXPECT_EQ(e.message(), u8("Unable to write to ") + throughAFile);
    }
    EXPECT_THROW(createLanguage(throughAFile, u8("New"), 5, u8("Arial"), 8), platform::Error);
    EXPECT_EQ(bytes(), settings);
}
