#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Rich text in one font, as other programs read it from the clipboard. Both writers take any
// text: line breaks become paragraph breaks, tabs stay tabs, other control characters are
// dropped and an unpaired surrogate becomes U+FFFD. A point size of 0 or less leaves the size
// to the reader; sizes above 1638 points (the largest a word processor accepts) are capped.

// A complete RTF document in 7-bit ASCII: Windows-1252 header, one font, and every character
// beyond ASCII as a Unicode escape followed by its Windows-1252 form ("?" when it has none) for
// readers that predate Unicode. The font and size are also the associated ones of every script
// and direction, so Latin, East Asian and right-to-left text alike come out in them. The family
// name is escaped the same way as the text, so no name can end the font table early.
QByteArray rtfDocument(const QString &text, const QString &fontFamily, int pointSize);

// An HTML fragment, meant to be sent as UTF-8: one span whose style attribute carries the font.
// Text and family name are escaped so that neither can leave the span, the attribute or the CSS
// string.
QString htmlFragment(const QString &text, const QString &fontFamily, int pointSize);

} // namespace platform
