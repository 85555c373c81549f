#include "LanguageRecord.h"

#include "IniFile.h"

#include <algorithm>

namespace {

QString quoted(QString item)
{
    item.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + item + QLatin1Char('"');
}

bool readsBackUnquoted(const QString &item)
{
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
