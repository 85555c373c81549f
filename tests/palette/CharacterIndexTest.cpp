#include "CharNames.h"
#include "CharacterIndex.h"
#include "NameScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

const CharacterIndex &index()
{
    return CharacterIndex::shared();
}

std::string hex(char32_t c)
{
    return codePointText(c).toStdString() + " " + unicodeName(c).toStdString();
}

std::string listed(const std::vector<char32_t> &found, std::size_t count = 5)
{
    std::string text;
    for (std::size_t i = 0; i < std::min(count, found.size()); ++i)
        text += "\n  " + hex(found[i]);
    return text;
}

} // namespace

TEST(CharacterIndex, rankingPutsTheExpectedCharacterFirst)
{
    struct Case {
        const char *query;
        std::vector<char32_t> first; // the best matches, in order
    };
    const Case cases[] = {
        // Words in any order, any case.
        {"e acute", {0xE9, 0xC9}},
        {"acute e", {0xE9, 0xC9}},
        {"  E   ACUTE ", {0xE9, 0xC9}},
        {"latin small letter a", {0x61}},
        // Whole words before prefixes: every word of LEFT RIGHT ARROW is whole, RIGHTWARDS is not.
        {"arrow right", {0x2194}},
        {"rightwards arrow", {0x2192}},
        // Shorter names first: EURO SIGN before EURO-CURRENCY SIGN (a hyphen splits words).
        {"euro", {0x20AC, 0x20A0}},
        {"hyphen minus", {0x2D}},
        {"grinning", {0x1F600}},
        // Prefixes of every word.
        {"lat sma let e wi acu", {0xE9}},
        // A correction alias finds its character.
        {"latin capital letter gha", {0x1A2}},
        // Code points, written either way.
        {"U+20AC", {0x20AC}},
        {"u+20ac", {0x20AC}},
        {"20ac", {0x20AC}},
        {"U+1F600", {0x1F600}},
        {"U+E000", {0xE000}}, // private use: by code point only
        // The character itself, alone or pasted as a sequence.
        {"€", {0x20AC}},
        {"é", {0xE9}},
        {"e\u0301", {0x65, 0x301}},
        {"e", {0x65}},
        {"+", {0x2B}},
        // Names made from the code point are found by their words.
        {"cjk unified", {0x3400, 0x3401, 0x3402}},
        {"hangul syllable ga", {0xAC00}},
        // Letters-only hex comes after the names that hold the word whole.
        {"face", {0x1F42E}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        const CharacterIndex::Matches found = index().search(QString::fromUtf8(c.query), 50);
        ASSERT_GE(found.best.size(), c.first.size()) << listed(found.best);
        const std::vector<char32_t> first(found.best.begin(), found.best.begin() + c.first.size());
        EXPECT_EQ(first, c.first) << listed(found.best);
    }
}

TEST(CharacterIndex, findsNothingForTextThatNamesNoCharacter)
{
    for (const char *query : {"", "   ", "zzzzq", "U+D800", "U+110000", "U+FFFFFFF", "euro zzzzq", "\u0378"}) {
        const CharacterIndex::Matches found = index().search(QString::fromUtf8(query), 50);
        EXPECT_EQ(found.total, 0) << query << listed(found.best);
        EXPECT_TRUE(found.best.empty()) << query;
    }
}

// The index finds what reading every name from ICU finds, ranked as the rule says: fewer words
// matched only as a prefix, then shorter names, then lower code points.
TEST(CharacterIndex, agreesWithAScanOfEveryNameAndRanksByTheRule)
{
    const struct {
        const char *query;
        std::vector<char32_t> besides; // listed first or after the whole words, not for a name
    } cases[] = {
        {"arrow right", {}},
        {"e acute", {}},
        {"latin small", {}},
        {"control", {}},
        {"greek alpha tonos", {}},
        {"sign", {}},
        {"black heart", {}},
        {"cjk compatibility", {}},
        {"c", {0x63, 0x0C}}, // the letter itself, and U+000C for hex "c"
        {"bed", {0xBED}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query);
        std::vector<namescan::Match> scanned = namescan::scan(QString::fromLatin1(c.query));
        const CharacterIndex::Matches found = index().search(QString::fromLatin1(c.query), 1000);
        std::map<char32_t, namescan::Match> byCodePoint;
        for (const namescan::Match &m : scanned)
            byCodePoint.emplace(m.codePoint, m);
        int besides = 0;
        for (const char32_t b : c.besides)
            besides += byCodePoint.count(b) ? 0 : 1;
        EXPECT_EQ(found.total, int(scanned.size()) + besides);
        EXPECT_EQ(int(found.best.size()), std::min(found.total, 1000));

        const namescan::Match *previous = nullptr;
        for (const char32_t f : found.best) {
            const auto it = byCodePoint.find(f);
            ASSERT_TRUE(it != byCodePoint.end() || std::count(c.besides.begin(), c.besides.end(), f)) << hex(f);
            if (std::count(c.besides.begin(), c.besides.end(), f))
                continue;
            const namescan::Match &m = it->second;
            if (previous) {
                const auto rank = [](const namescan::Match &x) {
                    return std::make_tuple(x.prefixesOnly, x.nameLength, x.codePoint);
                };
                EXPECT_LT(rank(*previous), rank(m)) << hex(previous->codePoint) << " before " << hex(f);
            }
            previous = &m;
        }
    }
}

TEST(CharacterIndex, listsAtMostTheLimitAndCountsTheRest)
{
    const CharacterIndex::Matches all = index().search(QStringLiteral("cjk unified ideograph"), 0);
    EXPECT_TRUE(all.best.empty());
    EXPECT_GT(all.total, 90000);
    const CharacterIndex::Matches some = index().search(QStringLiteral("cjk unified ideograph"), 500);
    ASSERT_EQ(some.best.size(), 500u);
    EXPECT_EQ(some.total, all.total);
    // Consecutive code points that share a name pattern come out in order.
    for (std::size_t i = 1; i < some.best.size(); ++i)
        EXPECT_LT(some.best[i - 1], some.best[i]);
    EXPECT_GT(index().nameCount(), 149000); // Unicode 15 names every one of 149,186 characters
    EXPECT_GT(index().memoryBytes(), 100000u);
}

TEST(CharacterIndex, assignedCharactersAreThoseUnicodeGivesACategory)
{
    const std::pair<char32_t, bool> cases[] = {
        {0x0, true},     {0x41, true},     {0x378, false}, {0xD800, false}, {0xDFFF, false},
        {0xE000, true},  {0xFFFF, false},  {0x1F600, true}, {0x10FFFD, true}, {0x110000, false},
    };
    for (const auto &[c, assigned] : cases)
        EXPECT_EQ(isAssignedCharacter(c), assigned) << hex(c);
}
