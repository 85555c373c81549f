/*
 * Runs tables of texts and font names through rtfDocument and htmlFragment and checks the output
 * from both ends. RTF is compared with the expected bytes and parsed again by readRtf, which has
 * to give back the text, the font name and the size in half points. HTML is compared whole in the
 * text cases; for awkward font names it is matched against a strict pattern and the name is
 * recovered with cssUnescape. The last test covers sizes of zero, below zero and INT_MAX.
 */
#include "RichText.h"
#include "RichTextReaders.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <climits>

using namespace platform;

namespace {

struct TextCase
{
    const char *name;
    const char16_t *text;
    const char *rtfBody; // the body as written, after the header
    // Differs from text where writing changes it: "\r\n" comes back as "\n", control characters
    // are gone and a lone surrogate has become U+FFFD.
    const char16_t *readBack; // what a reader gets back
    const char16_t *htmlBody;
};

const TextCase textCases[] = {
    {"ascii", u"abc", "abc", u"abc", u"abc"},
    {"latin1", u"\u00E9", "\\u233\\'e9", u"\u00E9", u"\u00E9"},
    {"yDiaeresis", u"\u00FF", "\\u255\\'ff", u"\u00FF", u"\u00FF"},
    {"euroIsIn1252", u"\u20AC", "\\u8364\\'80", u"\u20AC", u"\u20AC"},
    {"capitalYDiaeresisIn1252", u"\u0178", "\\u376\\'9f", u"\u0178", u"\u0178"},
    {"cjk", u"\u4E2D", "\\u20013?", u"\u4E2D", u"\u4E2D"},
    {"aboveSignedRange", u"\uAC00", "\\u-21504?", u"\uAC00", u"\uAC00"},
    {"emojiSurrogates", u"\U0001F600", "\\u-10179?\\u-8704?", u"\U0001F600", u"\U0001F600"},
    {"rtfSpecials", u"\\{}", "\\\\\\{\\}", u"\\{}", u"\\{}"},
    {"leadingSpaceKept", u" x", " x", u" x", u" x"},
    {"digitAfterEscape", u"\u00E91", "\\u233\\'e91", u"\u00E91", u"\u00E91"},
    {"tab", u"a\tb", "a\\tab b", u"a\tb", u"a\tb"},
    {"lineBreaks", u"a\r\nb\nc", "a\\par b\\par c", u"a\nb\nc", u"a<br>b<br>c"},
    {"controlsDropped", u"a\u0001\u007F\u0085b", "ab", u"ab", u"ab"},
    {"loneSurrogate", u"a\xD800", "a\\u-3?", u"a\uFFFD", u"a\uFFFD"},
    {"zeroWidthNoBreakSpace", u"a\uFEFFb", "a\\u-257?b", u"a\uFEFFb", u"a\uFEFFb"},
    {"markup", u"<b>&\"'", "<b>&\"'", u"<b>&\"'", u"&lt;b&gt;&amp;&quot;&#39;"},
};

class RichTextCases : public testing::TestWithParam<TextCase>
{
};

} // namespace

TEST(RichText, rtfHeaderNamesCodePageFontAndSize)
{
    EXPECT_EQ(rtfDocument(QStringLiteral("a"), QStringLiteral("Arial"), 12),
              QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}"
                         "\\pard\\plain\\f0\\fs24 a}"));
}

TEST_P(RichTextCases, rtfEscapesAndReadsBack)
{
    const TextCase &c = GetParam();
    const QString text = QString::fromUtf16(c.text);
    const QByteArray rtf = rtfDocument(text, QStringLiteral("Times New Roman"), 14);
    // The space after \fs28 ends the control word and is not text, so the case " x" needs a second
    // one to keep its own.
    EXPECT_TRUE(rtf.endsWith(QByteArray("\\fs28 ") + c.rtfBody + '}')) << rtf.constData();

    bool ok = false;
    const RtfContent read = readRtf(rtf, &ok);
    ASSERT_TRUE(ok) << rtf.constData();
    EXPECT_EQ(read.text, QString::fromUtf16(c.readBack));
    EXPECT_EQ(read.fontName, QStringLiteral("Times New Roman"));
    EXPECT_EQ(read.halfPoints, 28);
}

TEST_P(RichTextCases, htmlEscapesText)
{
    const TextCase &c = GetParam();
    const QString html = htmlFragment(QString::fromUtf16(c.text), QStringLiteral("Arial"), 12);
    EXPECT_EQ(html,
              QStringLiteral("<meta charset=\"utf-8\"><span style=\"font-family:'Arial'; "
                             "font-size:12pt; white-space:pre;\">")
                      + QString::fromUtf16(c.htmlBody) + QStringLiteral("</span>"));
}

INSTANTIATE_TEST_SUITE_P(Cases, RichTextCases, testing::ValuesIn(textCases),
                         [](const testing::TestParamInfo<TextCase> &info) { return info.param.name; });

namespace {

struct FamilyCase
{
    const char *name;
    const char16_t *family;
    const char16_t *rtfReadBack; // RTF cannot carry ";" in a font name
    const char16_t *cssReadBack; // nor Qt's HTML reader a backslash
};

const FamilyCase familyCases[] = {
    {"plain", u"DejaVu Sans", u"DejaVu Sans", u"DejaVu Sans"},
    {"nonAscii", u"\u00C9cole \u4E2D\u6587", u"\u00C9cole \u4E2D\u6587", u"\u00C9cole \u4E2D\u6587"},
    {"endsFontTable", u"Evil;}}{\\rtf1 \\b x", u"Evil}}{\\rtf1 \\b x", u"Evil;}}{rtf1 b x"},
    {"breaksCssAndAttribute", u"x'; color:red; \" onclick=\"y", u"x' color:red \" onclick=\"y",
     u"x'; color:red; \" onclick=\"y"},
    {"closesSpan", u"</span><script>alert(1)</script>", u"</span><script>alert(1)</script>",
     u"</span><script>alert(1)</script>"},
    {"backslashAndNewline", u"back\\slash\nnext", u"back\\slashnext", u"backslashnext"},
    {"spaceAfterEscape", u"a; b", u"a b", u"a; b"},
    {"zeroWidthNoBreakSpace", u"Zero\uFEFFWidth", u"Zero\uFEFFWidth", u"Zero\uFEFFWidth"},
};

class HostileFamilies : public testing::TestWithParam<FamilyCase>
{
};

} // namespace

TEST_P(HostileFamilies, rtfFontTableStaysIntact)
{
    const FamilyCase &c = GetParam();
    // The text holds an escape to show that the body still decodes after such a name. A font table
    // closed early would spill the rest of the name into read.text.
    const QByteArray rtf = rtfDocument(QStringLiteral("x\u00E9"), QString::fromUtf16(c.family), 10);
    bool ok = false;
    const RtfContent read = readRtf(rtf, &ok);
    ASSERT_TRUE(ok) << rtf.constData();
    EXPECT_EQ(read.fontName, QString::fromUtf16(c.rtfReadBack));
    EXPECT_EQ(read.text, QStringLiteral("x\u00E9"));
    EXPECT_EQ(read.halfPoints, 20);
}

TEST_P(HostileFamilies, htmlFamilyStaysInsideCssString)
{
    const FamilyCase &c = GetParam();
    const QString html = htmlFragment(QStringLiteral("x"), QString::fromUtf16(c.family), 10);
    // Between the quotes the pattern admits plain characters, a backslash with six hex digits, or
    // an escaped apostrophe. Six digits are the most that CSS reads, so a letter such as b after
    // the escape cannot be taken into it.
    static const QRegularExpression shape(QStringLiteral(
            "^<meta charset=\"utf-8\"><span style=\"font-family:'((?:[^'\"<>&\\\\]|\\\\[0-9a-f]{6}|\\\\')*)'; "
            "font-size:10pt; white-space:pre;\">x</span>$"));
    const QRegularExpressionMatch match = shape.match(html);
    ASSERT_TRUE(match.hasMatch()) << qPrintable(html);
    // The pattern alone would let a bare semicolon through, so its escaping is asked for
    // separately.
    EXPECT_FALSE(match.captured(1).contains(u';'));
    EXPECT_EQ(cssUnescape(match.captured(1)), QString::fromUtf16(c.cssReadBack));
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileFamilies, testing::ValuesIn(familyCases),
                         [](const testing::TestParamInfo<FamilyCase> &info) { return info.param.name; });

TEST(RichText, sizeOutOfRangeIsLeftOutOrCapped)
{
    bool ok = false;
    EXPECT_FALSE(rtfDocument(QStringLiteral("a"), QStringLiteral("Arial"), 0).contains("\\fs"));
    EXPECT_FALSE(htmlFragment(QStringLiteral("a"), QStringLiteral("Arial"), -3).contains(u"font-size"));
    // Twice INT_MAX does not fit an int, so the size has to be capped at 1638 before it is doubled
    // to 3276.
    const RtfContent huge = readRtf(rtfDocument(QStringLiteral("a"), QStringLiteral("Arial"), INT_MAX), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(huge.halfPoints, 2 * 1638);
    EXPECT_TRUE(htmlFragment(QStringLiteral("a"), QStringLiteral("Arial"), INT_MAX).contains(u"font-size:1638pt;"));
}
