#pragma once

#include <QString>

// What a key shows and says about its character (one grapheme cluster).

// The Unicode name of one code point as ICU has it, e.g. "EURO SIGN"; a code point without a
// name gets its label, e.g. "<control-0009>".
QString unicodeName(char32_t codePoint);

// The code point in the usual notation, e.g. "U+20AC".
QString codePointText(char32_t codePoint);

// The Unicode name and code point, e.g. "LATIN SMALL LETTER E WITH ACUTE (U+00E9)"; a cluster of
// several code points joins the names with " + " and lists every code point.
QString characterName(const QString &character);

// The key's caption: the character as it is, readable on a push button. '&' is doubled so that
// it is not taken for a mnemonic; a combining mark is shown on a dotted circle; a blank, or a
// character with no glyph of its own, is shown as a visible stand-in.
QString keyCaption(const QString &character);
