/*
 * Splits comma text in one pass over the UTF-16 units, with a single index that only moves
 * forward. Each round of the main loop reads one quoted or plain item, then skips blanks and at
 * most one comma.
 */
#include "CommaText.h"

namespace platform {

namespace {

bool isSeparator(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= 32;
}

// An unterminated quoted item loses the last character of the text; a surrogate pair goes whole.
void dropLastCharacter(QString &item)
{
    const qsizetype n = item.size();
    if (n >= 2 && item.at(n - 1).isLowSurrogate() && item.at(n - 2).isHighSurrogate())
        item.chop(2);
    else
        item.chop(1);
}

} // namespace

QStringList splitCommaText(const QString &text)
{
    // The list reader walks a NUL-terminated string, so a NUL ends the text.
    const qsizetype nul = text.indexOf(QChar(0));
    const QStringView s = QStringView(text).first(nul < 0 ? text.size() : nul);
    const qsizetype n = s.size();

    QStringList items;
    qsizetype i = 0;
    while (i < n && isSeparator(s[i]))
        ++i;
    // Each round starts on a character that is no blank, so it consumes at least that one and the
    // loop ends. In "a,,b" the second round starts on a comma, adds an empty item and steps over
    // the comma. After "a," nothing is left, so no empty item follows.
    while (i < n) {
        if (s[i] == u'"') {
            QString item;
            bool closed = false;
            ++i;
            while (i < n) {
                // A doubled quote is tested first, so "x""y" in quotes reads as x"y.
                if (s[i] == u'"') {
                    if (i + 1 < n && s[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                item += s[i++];
            }
            // For example, an opening quote followed by abc gives "ab".
            if (!closed)
                dropLastCharacter(item);
            items.append(item);
        } else {
            const qsizetype start = i;
            while (i < n && s[i].unicode() > 32 && s[i] != u',')
                ++i;
            items.append(s.sliced(start, i - start).toString());
        }
        while (i < n && isSeparator(s[i]))
            ++i;
        if (i < n && s[i] == u',') {
            ++i;
            while (i < n && isSeparator(s[i]))
                ++i;
        }
    }
    return items;
}

} // namespace platform
