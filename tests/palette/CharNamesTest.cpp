#include "CharNames.h"

#include <gtest/gtest.h>

TEST(CharNames, namesEveryCodePointOfACharacter)
{
    struct Case {
        const char *character;
        const char *name;
    };
    const Case cases[] = {
        {"\u00E9", "LATIN SMALL LETTER E WITH ACUTE (U+00E9)"},
        {"e\u0301", "LATIN SMALL LETTER E + COMBINING ACUTE ACCENT (U+0065 U+0301)"},
        {"\u20AC", "EURO SIGN (U+20AC)"},
        {"\U0001F1EC\U0001F1E7", "REGIONAL INDICATOR SYMBOL LETTER G + REGIONAL INDICATOR SYMBOL LETTER B (U+1F1EC U+1F1E7)"},
        {"\t", "<control-0009> (U+0009)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(characterName(QString::fromUtf8(c.character)), QString::fromUtf8(c.name));
}

TEST(CharNames, captionShowsEveryCharacterVisiblyAndLiterally)
{
    struct Case {
        const char *character;
        const char *caption;
    };
    const Case cases[] = {
        {"\u00E9", "\u00E9"},
        {"&", "&&"},                     // not a mnemonic marker
        {" ", "\u2423"},                 // a blank gets a visible stand-in
        {"\u00A0", "\u2423"},
        {"\u0301", "\u25CC\u0301"},      // a lone combining mark sits on a dotted circle
        {"\u200D", "\u25CC"},            // nothing to draw at all
        {"e\u0301", "e\u0301"},          // a complete cluster shows as it is
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(keyCaption(QString::fromUtf8(c.character)), QString::fromUtf8(c.caption)) << c.character;
}
