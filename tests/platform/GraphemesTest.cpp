#include "Graphemes.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Graphemes, combiningMarksFlagsAndEmojiAreOneCharacterEach)
{
    // e + COMBINING ACUTE, a flag (two regional indicators), a family emoji joined by ZWJ, ASCII.
    const QString text = QString::fromUtf8("e\u0301\U0001F1EC\U0001F1E7\U0001F468\u200D\U0001F469\u200D\U0001F467x");
    const QStringList parts = splitGraphemes(text);
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[0], QString::fromUtf8("e\u0301"));
    EXPECT_EQ(parts[3], QStringLiteral("x"));
    EXPECT_EQ(graphemeCount(text), 4);
    EXPECT_EQ(leftGraphemes(text, 2), QString::fromUtf8("e\u0301\U0001F1EC\U0001F1E7"));
    EXPECT_EQ(leftGraphemes(text, 10), text);
    EXPECT_EQ(leftGraphemes(text, 0), QString());
    EXPECT_TRUE(splitGraphemes(QString()).isEmpty());
}
