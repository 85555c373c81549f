/*
 * Offers helpers for text, integers and lists that report bad input by throwing platform::Error.
 * The text helpers split into grapheme clusters first, so a base letter and its combining marks
 * are never separated.
 */
#include "Util.h"

#include "Error.h"
#include "Graphemes.h"

#include <QCoreApplication>

#include <algorithm>

QString GetProgramDir()
{
    // The cut removes the last slash too, so it is put back: "/opt/k/app" becomes "/opt/k" and
    // then "/opt/k/".
    return CutAfterLast(QCoreApplication::applicationFilePath(), QStringLiteral("/")) + QLatin1Char('/');
}

QString CutAfterLast(const QString &text, const QString &character)
{
    const QStringList characters = platform::splitGraphemes(text);
    // Compares whole clusters, so a plain "e" does not match an "e" that carries a combining
    // accent.
    const qsizetype last = characters.lastIndexOf(character);
    if (last < 0)
        return text;
    return characters.mid(0, last).join(QString());
}

QString ReverseText(const QString &text)
{
    QStringList characters = platform::splitGraphemes(text);
    std::reverse(characters.begin(), characters.end());
    return characters.join(QString());
}

int IntMax(int a, int b)
{
    return a > b ? a : b;
}

namespace {

[[noreturn]] void throwOverflow()
{
    throw platform::Error(QStringLiteral("Integer overflow"));
}

} // namespace

int CheckedAdd(int a, int b)
{
    // Signed overflow is undefined in C++, so it has to be detected by the builtin and not by
    // looking at the sum afterwards.
    int result;
    if (__builtin_add_overflow(a, b, &result))
        throwOverflow();
    return result;
}

int CheckedMul(int a, int b)
{
    int result;
    if (__builtin_mul_overflow(a, b, &result))
        throwOverflow();
    return result;
}

int StrToInt(const QString &text)
{
    // QString::toInt alone would also accept blanks around the digits.
    bool ok = false;
    // Text that is empty or has outer blanks skips the conversion and leaves ok false, so it ends
    // in the same error as "12x".
    int value = 0;
    if (!text.isEmpty() && !text.front().isSpace() && !text.back().isSpace())
        value = text.toInt(&ok, 10);
    if (!ok)
        throw platform::Error(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

QString ListItem(const QStringList &items, int index)
{
    if (index < 0 || index >= items.size())
        throw platform::Error(QStringLiteral("List index out of bounds (%1)").arg(index));
    return items.at(index);
}
