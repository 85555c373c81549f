/*
 * Checks that text is split, counted and cut by user-perceived characters and not by UTF-16 units.
 * Expected clusters are written out by hand, joined into one text and compared with what
 * splitGraphemes, graphemeCount and leftGraphemes make of it, so the three functions must agree on
 * every boundary. Further tests compare the quick path for simple text with the full break rules,
 * and cover broken surrogates and very long runs of flags.
 */
#include "Graphemes.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Graphemes, combiningMarksFlagsAndEmojiAreOneCharacterEach)
{
    // e + COMBINING ACUTE, a flag (two regional indicators), a family emoji joined by ZWJ, ASCII.
    const QString text = QString::fromUtf8("e\u0301\U0001F1EC\U0001F1E7\U0001F468\u200D\U0001F469\u200D\U0001F467x");
    const QStringList parts = splitGraphemes(text);
    // Stops here on a wrong count, since the lines below index into the list.
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[0], QString::fromUtf8("e\u0301"));
    EXPECT_EQ(parts[3], QStringLiteral("x"));
    EXPECT_EQ(graphemeCount(text), 4);
    EXPECT_EQ(leftGraphemes(text, 2), QString::fromUtf8("e\u0301\U0001F1EC\U0001F1E7"));
    // Asking for more characters than there are returns the whole text.
    EXPECT_EQ(leftGraphemes(text, 10), text);
    EXPECT_EQ(leftGraphemes(text, 0), QString());
    EXPECT_TRUE(splitGraphemes(QString()).isEmpty());
}

TEST(Graphemes, textBelowCombiningMarksSplitsAsTheBreakRulesSplitIt)
{
    // Such text takes a short way round the break rules; a Devanagari letter at the end sends the
    // same text through them, and its own cluster is the only one that may differ.
    QString text;
    // Covers every code unit from 1 to 0x2FF except CR, whose pairing with LF is covered by the
    // cluster table below.
    for (char16_t c = 1; c < 0x300; ++c) {
        if (c != u'\r')
            text += QChar(c);
    }
    QStringList viaRules = splitGraphemes(text + QChar(u'\u0915'));
    // Takes the extra letter off again, so that both lists describe the same text. It also proves
    // that the letter did not join the character before it.
    ASSERT_EQ(viaRules.takeLast(), QString(QChar(u'\u0915')));
    EXPECT_EQ(splitGraphemes(text), viaRules);
}

namespace {

// A text and the clusters it must split into, written out one by one (up to a null).
struct ClusterCase
{
    const char *name;
    // Entries that are not given are null, and that null ends the list. A row can therefore hold
    // at most five clusters; a sixth would leave no end mark.
    const char16_t *clusters[6];
};

// Each row also tests the boundaries between its clusters. Flags pair up from the start of a run,
// so three indicators make one flag and one that stands alone. A zero-width joiner links emoji but
// not letters: "a" keeps the joiner, and "b" starts afresh. After CR LF, a further LF followed by
// CR gives two characters, as only the order CR LF joins.
const ClusterCase clusterCases[] = {
    {"flagsAfterEmoji", {u"\U0001F600", u"\U0001F1EC\U0001F1E7", u"\U0001F1EB\U0001F1F7"}},
    {"flagAfterCopyrightSign", {u"\u00A9", u"\U0001F1EC\U0001F1E7"}},
    {"flagAfterCopyrightSignAsEmoji", {u"\u00A9\uFE0F", u"\U0001F1EC\U0001F1E7"}},
    {"threeFlagsInARow", {u"\U0001F1EC\U0001F1E7", u"\U0001F1EB\U0001F1F7", u"\U0001F1E9\U0001F1EA"}},
    {"oddRegionalIndicatorStandsAlone", {u"\U0001F1EC\U0001F1E7", u"\U0001F1EB", u"a"}},
    {"flagAfterLetterAndMark", {u"e\u0301", u"\U0001F1EF\U0001F1F5"}},
    {"subdivisionFlag", {u"\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F", u"x"}},
    {"familyJoinedByZwj", {u"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466", u"\U0001F600"}},
    {"rainbowFlag", {u"\U0001F3F3\uFE0F\u200D\U0001F308", u"\U0001F1FA\U0001F1F8"}},
    {"skinTones", {u"\U0001F44B\U0001F3FD", u"\U0001F469\U0001F3FF\u200D\U0001F4BB", u"a"}},
    {"keycaps", {u"1\uFE0F\u20E3", u"#\uFE0F\u20E3", u"2"}},
    {"zwjAfterLetterJoinsNothingNext", {u"a\u200D", u"b"}},
    {"hangulJamo", {u"\u1100\u1161\u11A8", u"\uAC00\u11A8", u"\u1100\u1100\u1161"}},
    {"hangulSyllablesApart", {u"\uD55C", u"\uAE00"}},
    {"devanagariVowelSignsAndMarks", {u"\u0915\u093F", u"\u0939\u093F\u0902", u"\u0928"}},
    {"thaiTonesAndSaraAm", {u"\u0E17\u0E35\u0E48", u"\u0E01\u0E33", u"\u0E40", u"\u0E01"}},
    {"crLfIsOneLfCrIsTwo", {u"\r\n", u"\n", u"\r", u"a"}},
    {"loneCombiningMarkFirst", {u"\u0301", u"a"}},
    {"combiningMarkAfterBlank", {u"a", u" \u0301", u"b"}},
    {"markAfterLineBreakStandsAlone", {u"\n", u"\u0308"}},
};

// The test framework finds this function through the namespace of its argument, so it has to stay
// beside ClusterCase. Failures then show the row's name instead of raw bytes.
void PrintTo(const ClusterCase &c, std::ostream *os)
{
    *os << c.name;
}

class Clusters : public testing::TestWithParam<ClusterCase>
{
};

} // namespace

TEST_P(Clusters, splitCountAndCutAgree)
{
    QStringList expected;
    for (const char16_t *const *cluster = GetParam().clusters; *cluster; ++cluster)
        expected.append(QString::fromUtf16(*cluster));
    // The joined text no longer shows where the clusters met; the functions have to find those
    // places again.
    const QString text = expected.join(QString());

    EXPECT_EQ(splitGraphemes(text), expected);
    EXPECT_EQ(graphemeCount(text), expected.size());
    // Runs from 0 through the full count, so the empty cut and the uncut text are checked too.
    for (int n = 0; n <= expected.size(); ++n)
        EXPECT_EQ(leftGraphemes(text, n), expected.mid(0, n).join(QString())) << n;
}

INSTANTIATE_TEST_SUITE_P(Hard, Clusters, testing::ValuesIn(clusterCases),
                         [](const testing::TestParamInfo<ClusterCase> &info) { return info.param.name; });

TEST(Graphemes, unpairedSurrogatesAreCharactersOfTheirOwn)
{
    // The high half is followed by "b" and the low half ends the text, so neither finds its
    // partner. They must be kept as they are, not dropped or merged with a neighbour.
    const QString text = QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b") + QChar(0xDE00);
    EXPECT_EQ(splitGraphemes(text), (QStringList{QStringLiteral("a"), QString(QChar(0xD83D)), QStringLiteral("b"),
                                                 QString(QChar(0xDE00))}));
}

TEST(Graphemes, longRunOfFlagsPairsFromTheStart)
{
    // Pairing depends on every regional indicator before: a long run must not lose count.
    QString text;
    for (int i = 0; i < 5000; ++i)
        text += QString::fromUtf16(u"\U0001F1EC\U0001F1E7");
    // One more indicator makes 10001, an odd number: 5000 flags and a last one on its own, hence
    // 5001 parts.
    text += QString::fromUtf16(u"\U0001F1EB");
    const QStringList parts = splitGraphemes(text);
    ASSERT_EQ(parts.size(), 5001);
    EXPECT_EQ(parts[4999], QString::fromUtf16(u"\U0001F1EC\U0001F1E7"));
    EXPECT_EQ(parts[5000], QString::fromUtf16(u"\U0001F1EB"));
    // A flag is two indicators of two UTF-16 units each, so 1023 flags are 4092 units. A cut that
    // lost the pairing midway would give another length.
    EXPECT_EQ(leftGraphemes(text, 1023).size(), 1023 * 4);
}
