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
    const QString characters = readsBackUnquoted(keyChars) ? keyChars : quoted(keyChars);
    return characters + QLatin1Char(',') + QString::number(columns) + QLatin1Char(',') + quoted(fontName)
        + QLatin1Char(',') + QString::number(fontSize);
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
