/*
 * Checks the text form of a language's record, which holds the characters, the number of columns,
 * the font name and the font size, and the names such a record may be stored under. Records are
 * built, written to a real settings file in a temporary directory, read back and split, and each
 * stage is compared with what went in. For names, the answers of the two predicates are checked
 * against fixed tables, and the one about holding a record also against what the settings file
 * does when asked to write.
 */
#include "CommaText.h"
#include "Error.h"
#include "IniFile.h"
#include "LanguageRecord.h"
#include "Text.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::u8;

// What is written reads back, through the settings file and the comma-text reader, as the same
// four items.
TEST(LanguageRecord, writtenRecordReadsBackAsTheSameFourItems)
{
    struct Case {
        const char *characters;
        const char *fontName;
        const char *written; // nullptr: only the round trip is checked
    };
    // In the written forms the font name is quoted throughout, the characters only where they hold
    // a blank, a tab or a comma or begin with a quote. Quotes inside a quoted item are doubled:
    // "ab becomes """ab", one quote to open, two for the quote itself and one to close.
    const Case cases[] = {
        {"áéíóú", "Arial", "áéíóú,5,\"Arial\",12"},
        {"", "Arial", ",5,\"Arial\",12"},
        {"a b", "Times New Roman", "\"a b\",5,\"Times New Roman\",12"},
        {"a,b", "Arial", "\"a,b\",5,\"Arial\",12"},
        {"\"ab", "Arial", "\"\"\"ab\",5,\"Arial\",12"},
        {"a\"b", "Arial", "a\"b,5,\"Arial\",12"},  // a quote inside an unquoted item is ordinary
        {"ab\"", "Arial", "ab\",5,\"Arial\",12"},
        {" ab", "Arial", "\" ab\",5,\"Arial\",12"},
        {"ab ", "Arial", "\"ab \",5,\"Arial\",12"},
        {"a\tb", "Arial", "\"a\tb\",5,\"Arial\",12"},
        {"a\x01" "b", "Arial", nullptr},
        {"a\x1f" "b", "Arial", nullptr},
        {"\"", "Arial", "\"\"\"\",5,\"Arial\",12"},
        {"\"\"", "Arial", nullptr},
        {"e\u0301o\u0308\u0323n\u0303", "DejaVu Sans", "e\u0301o\u0308\u0323n\u0303,5,\"DejaVu Sans\",12"},
        {"😀👍🏽🇫🇷👨‍👩‍👧", "Noto Color Emoji", nullptr},
        {"'ab'", "Arial", nullptr},      // not taken for a quoted value by the settings reader
        {"áé", "My \"Quoted\" Font", "áé,5,\"My \"\"Quoted\"\" Font\",12"},
        {"áé", "\"", nullptr},
        {"áé", "", nullptr},
        {"áé", " Padded Font ", nullptr},
        {"áé", "Comma, Font", nullptr},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    platform::IniFile ini(dir.filePath(QStringLiteral("Keyzel95.ini")));
    for (const Case &c : cases) {
        const QString characters = u8(c.characters);
        const QString fontName = u8(c.fontName);
        SCOPED_TRACE(characters.toStdString() + " / " + fontName.toStdString());
        const QString record = languageRecordText(characters, 5, fontName, 12);
        if (c.written) {
            EXPECT_EQ(record, u8(c.written));
        }
        // Every case uses the same key, so each record replaces the one before. The default given
        // to the read below is no case's record, so a lost key cannot pass for a match.
        ini.writeString(QStringLiteral("Keyzel"), QStringLiteral("Lang"), record);
        const QString read = ini.readString(QStringLiteral("Keyzel"), QStringLiteral("Lang"), QStringLiteral("not found"));
        EXPECT_EQ(read, record);
        const QStringList expected = {characters, QStringLiteral("5"), fontName, QStringLiteral("12")};
        // Compared apart from the raw text above, so a failure tells whether the settings file or
        // the comma-text reader changed the record.
        EXPECT_EQ(platform::splitCommaText(read), expected);
    }
}

TEST(LanguageRecord, numbersAreWrittenInDecimal)
{
    EXPECT_EQ(languageRecordText(QStringLiteral("ab"), -3, QStringLiteral("Arial"), 0), u8("ab,-3,\"Arial\",0"));
    // The smallest int is written as a subtraction because 2147483648 does not fit an int and so
    // cannot simply be negated as one.
    EXPECT_EQ(languageRecordText(QStringLiteral("ab"), 2147483647, QStringLiteral("Arial"), -2147483647 - 1),
              u8("ab,2147483647,\"Arial\",-2147483648"));
}

TEST(LanguageRecord, namesOfTheFixedKeysAreRecognisedAsTheSettingsReaderMatchesKeys)
{
    // A name matches as a whole and without regard to case: "Language" and "KeySizes" are one
    // letter off and stay free for languages.
    const std::pair<const char *, bool> cases[] = {
        {"Languages", true},
        {"KeySize", true},
        {"PasteFormat", true},
        {"keysize", true},
        {"PASTEFORMAT", true},
        {"  languages ", true},  // the reader drops spaces around key names
        {"KeySize\t", false},    // but not tabs
        {"Key Size", false},
        {"KeySizes", false},
        {"Language", false},
        {"French", false},
        {"", false},
    };
    for (const auto &[name, shares] : cases)
        EXPECT_EQ(sharesFixedKey(u8(name)), shares) << name;
}

// Every name refused is one whose record would replace a fixed key or that the settings file will
// not take as a key; every other name's record is written.
TEST(LanguageRecord, fontRecordsAreRefusedExactlyWhereTheSettingsFileCannotHoldThem)
{
    // A "=" or a line break is refused anywhere, "[" and ";" only as the first character after
    // leading spaces, and a tab only at either end. So "Fr\tench" is accepted, while "French \t "
    // is not: without its outer spaces it still ends in a tab.
    const std::pair<const char *, bool> cases[] = {
        {"French", true},
        {"Klingon = tlhIngan", false},
        {"=", false},
        {"[Keyzel]", false},
        {"  [x", false},
        {"x[", true},
        {";comment", false},
        {" ;x", false},
        {"x;y", true},
        {"\tFrench", false},
        {"French\v", false},
        {"French \t ", false},
        {"Fr\tench", true},
        {"Fr\u2028ench", false},
        {"Fr\u0085ench", false},
        {"Fr\nench", false},
        {"Fr\rench", false},
        {"KeySize", false},
        {" languages", false},
        {"  French  ", true},
        {"\u4E2D\u6587", true},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    platform::IniFile ini(dir.filePath(QStringLiteral("Keyzel95.ini")));
    for (const auto &[name, holds] : cases) {
        const QString language = u8(name);
        EXPECT_EQ(canHoldFontRecord(language), holds) << name;
        // Writing under a fixed key would succeed by replacing that setting, so the write says
        // nothing about these names and they are left out of the comparison.
        if (sharesFixedKey(language))
            continue;
        bool written = true;
        // The settings file refuses a key by throwing platform::Error. Any other exception passes
        // through and fails the test.
        try {
            ini.writeString(SettingsSection, language, QStringLiteral("abc,5,\"Arial\",8"));
        } catch (const platform::Error &) {
            written = false;
        }
        EXPECT_EQ(written, holds) << name;
    }
    // A name with a null character is built apart from the table, whose const char pointers would
    // end at it and test only "Fr".
    EXPECT_FALSE(canHoldFontRecord(QStringLiteral("Fr") + QChar(u'\0') + QStringLiteral("ench")));
}
