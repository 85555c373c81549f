/*
 * Runs splitCommaText over a table of inputs and compares the resulting lists item by item. Each
 * row becomes a separately named test through the parameterised suite at the end. Together the
 * rows fix the rules for separators, quoting, empty items and broken input, so a change to the
 * splitter shows up under the name of the rule it breaks.
 */
#include "CommaText.h"
#include "Text.h"

#include <gtest/gtest.h>

using namespace platform;

using testsupport::u8;

namespace {

struct CommaCase
{
    const char *name;
    QString text;
    QStringList items;
};

// Lets the test framework print a failing row by its name instead of dumping the bytes of the
// structure.
std::ostream &operator<<(std::ostream &os, const CommaCase &c)
{
    return os << c.name;
}

// A comma at the end opens no further item: "a," gives one item and ",," gives two empty ones. A
// quote that is never closed costs the last character: "abc after an opening quote yields ab, a
// surrogate pair goes as a whole, and a lone quote leaves an empty item. Blanks and control
// characters separate outside quotes, but a no-break space does not.
const CommaCase commaCases[] = {
    {"empty", u8(""), {}},
    {"blanksOnly", u8(" \t  "), {}},
    {"blankSeparates", u8("not found"), {u8("not"), u8("found")}},
    {"commaSeparates", u8("French,German"), {u8("French"), u8("German")}},
    {"quotedItemKeepsBlank", u8("\"Swiss German\",French"), {u8("Swiss German"), u8("French")}},
    {"quotedItemKeepsCommasAndBlanks", u8("\" a, b \",c"), {u8(" a, b "), u8("c")}},
    {"recordWithEmptyColumns", u8("ab,,Courier"), {u8("ab"), u8(""), u8("Courier")}},
    {"leadingComma", u8(",abc,5"), {u8(""), u8("abc"), u8("5")}},
    {"singleComma", u8(","), {u8("")}},
    {"trailingComma", u8("a,"), {u8("a")}},
    {"twoCommas", u8(",,"), {u8(""), u8("")}},
    {"blanksAroundComma", u8("  a , b  "), {u8("a"), u8("b")}},
    {"blanksAroundDoubleComma", u8("a ,  , b"), {u8("a"), u8(""), u8("b")}},
    {"doubledQuoteInside", u8("\"a\"\"b\""), {u8("a\"b")}},
    {"emptyQuoted", u8("\"\",x"), {u8(""), u8("x")}},
    {"unterminatedQuote", u8("x,\"abc"), {u8("x"), u8("ab")}},
    {"unterminatedQuoteWithPair", u8("\"a\"\"b"), {u8("a\"")}},
    {"unterminatedQuoteEndingInPair", u8("\"abc\"\""), {u8("abc")}},
    {"loneQuote", u8("\""), {u8("")}},
    {"unterminatedDropsWholeSurrogatePair", u8("\"a\U0001F600"), {u8("a")}},
    {"textAfterClosingQuoteIsNextItem", u8("\"a\"b,c"), {u8("a"), u8("b"), u8("c")}},
    {"quoteInsideUnquotedIsOrdinary", u8("a\"b c"), {u8("a\"b"), u8("c")}},
    {"controlCharactersSeparate", u8("\x01\t a\x1f" "b\x7f"), {u8("a"), u8("b\x7f")}},
    {"nonAsciiIsOrdinary", u8("é,ß ñ\u00A0x \U0001F600"), {u8("é"), u8("ß"), u8("ñ\u00A0x"), u8("\U0001F600")}},
    {"nulEndsTheText", QString(u8("a")) + QChar(0) + u8("b,c"), {u8("a")}},
    {"languageRecord", u8("äöü,5,\"Times New Roman\",12"), {u8("äöü"), u8("5"), u8("Times New Roman"), u8("12")}},
};

class CommaTextCases : public ::testing::TestWithParam<CommaCase>
{
};

} // namespace

TEST_P(CommaTextCases, splitsAsTheListReader)
{
    EXPECT_EQ(splitCommaText(GetParam().text), GetParam().items);
}

// The row names become test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(CommaText, CommaTextCases, ::testing::ValuesIn(commaCases),
                         [](const auto &info) { return std::string(info.param.name); });
