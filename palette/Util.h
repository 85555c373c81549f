#pragma once

#include <QString>
#include <QStringList>

// Small helpers of Keyzel95. A "character" is a grapheme cluster (see platform/Graphemes.h).

// Folder of the running program's file, with a trailing "/".
QString GetProgramDir();

// The text before the last occurrence of character; the whole text when it does not occur.
QString CutAfterLast(const QString &text, const QString &character);

// The characters of text in reverse order.
QString ReverseText(const QString &text);

// a when a is greater than b, else b.
int IntMax(int a, int b);

// 32-bit arithmetic that throws platform::Error("Integer overflow") instead of wrapping.
int CheckedAdd(int a, int b);
int CheckedMul(int a, int b);

// A decimal whole number (optional sign, digits, within 32 bits); anything else throws
// platform::Error("'<text>' is not a valid integer value").
int StrToInt(const QString &text);

// Item index of a list; an index outside it throws platform::Error("List index out of bounds (<index>)").
QString ListItem(const QStringList &items, int index);
