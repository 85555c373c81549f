#pragma once

#include <QStringList>

namespace platform {

// A "character" of this program is one user-perceived character (an extended grapheme cluster):
// e with a combining accent, a flag or a family emoji is one key and one unit of every limit.

QStringList splitGraphemes(const QString &text);

// Number of grapheme clusters in text.
int graphemeCount(const QString &text);

// The first n grapheme clusters of text (all of it when it has fewer).
QString leftGraphemes(const QString &text, int n);

} // namespace platform
