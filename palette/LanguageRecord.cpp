/*
 * Builds the one-line comma text that stores a language and decides which names may serve as its
 * key. languageRecordText turns its four values into items and passes them to
 * languageRecordFromItems, which quotes the third item outright and sends the others through
 * commaTextItem. The two name checks are separate from this, and canHoldFontRecord asks
 * sharesFixedKey first.
 */
#include "LanguageRecord.h"

#include "IniFile.h"

#include <algorithm>

namespace {

QString quoted(QString item)
{
    // Inner quotes are doubled before the outer pair is added, or the outer pair would be doubled
    // too: a"b becomes "a""b".
    item.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + item + QLatin1Char('"');
}

bool readsBackUnquoted(const QString &item)
{
    // An empty item counts as reading back unquoted, which holds only while another item follows
    // it; languageRecordFromItems deals with an empty last one.
    const bool splits = std::any_of(item.cbegin(), item.cend(),
                                    [](QChar c) { return c.unicode() <= 32 || c == u','; });
    return !splits && !item.startsWith(QLatin1Char('"'));
}

} // namespace

QString languageRecordText(const QString &keyChars, int columns, const QString &fontName, int fontSize)
{
    return languageRecordFromItems({keyChars, QString::number(columns), fontName, QString::number(fontSize)});
}

QString languageRecordFromItems(const QStringList &items)
{
    QStringList written;
    // Index 2 is the font name: ab, 5, Arial, 8 becomes ab,5,"Arial",8.
    for (qsizetype i = 0; i < items.size(); ++i)
        written.append(i == 2 ? quoted(items[i]) : commaTextItem(items[i]));
    // A comma text that ends in an empty item unquoted, or is one, reads as one item fewer.
    if (!items.isEmpty() && items.back().isEmpty())
        written.back() = quoted(QString());
    return written.join(QLatin1Char(','));
}

QString commaTextItem(const QString &item)
{
    return readsBackUnquoted(item) ? item : quoted(item);
}

bool sharesFixedKey(const QString &language)
{
    static const QString fixedKeys[] = {
        QStringLiteral("Languages"),
        QStringLiteral("KeySize"),
        QStringLiteral("PasteFormat"),
    };
    return std::any_of(std::begin(fixedKeys), std::end(fixedKeys),
                       [&](const QString &key) { return platform::sameName(language, key); });
}

bool canHoldFontRecord(const QString &language)
{
    if (sharesFixedKey(language))
        return false;
    const auto breaksLines = [](QChar c) {
        return c == u'\r' || c == u'\n' || c == u'\0' || c == QChar(0x85) || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator;
    };
    if (language.contains(u'=') || std::any_of(language.cbegin(), language.cend(), breaksLines))
        return false;
    // The ends of the key the settings file sees: the spaces around a name are not part of it.
    const auto notSpace = [](QChar c) { return c != u' '; };
    // Only spaces are skipped, so a tab at either end is still seen and refused, and "  [x" is
    // refused for its bracket.
    const auto first = std::find_if(language.cbegin(), language.cend(), notSpace);
    // A name that is empty or all spaces has no end characters to test; going on would dereference
    // an end iterator.
    if (first == language.cend())
        return true;
    const QChar last = *std::find_if(language.crbegin(), language.crend(), notSpace);
    return *first != u'[' && *first != u';' && *first != u'\t' && *first != u'\v' && last != u'\t' && last != u'\v';
}
