#include "PaletteEdit.h"

#include "CharNames.h"
#include "CommaText.h"
#include "FileServices.h"
#include "Graphemes.h"
#include "IniFile.h"
#include "LanguageRecord.h"
#include "Windows1252.h"

#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace {

// What the settings file's reader hands back at most; a longer value would come back cut.
constexpr int maxValueLength = 1023;

// Stands for a missing key: no value read from the file can hold a line break.
const QString missing = QStringLiteral("\n");

std::optional<QString> readValue(const QString &iniFile, const QString &key)
{
    const QString value = platform::IniFile(iniFile).readString(SettingsSection, key, missing);
    if (value == missing)
        return std::nullopt;
    return value;
}

bool breaksLine(QChar c)
{
    return c == u'\n' || c == u'\r' || c.isNull() || c == QChar(0x0085) || c == QChar::LineSeparator
        || c == QChar::ParagraphSeparator;
}

// Whether text can be written into the file without rewriting the rest of it: a file in the
// Windows-1252 code page (one without a UTF-16 mark that is not UTF-8) holds only that code
// page's characters.
bool encodingHolds(const QString &iniFile, const QString &text)
{
    const platform::SmallFile file = platform::readSmallFile(iniFile);
    if (file.status != platform::SmallFile::Read || file.bytes.startsWith("\xFF\xFE") || file.bytes.startsWith("\xFE\xFF"))
        return true;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8(file.bytes);
    if (!utf8.hasError())
        return true;
    const QList<uint> codePoints = text.toUcs4();
    return std::all_of(codePoints.begin(), codePoints.end(), [](uint c) { return platform::toWindows1252(c) >= 0; });
}

QString codePageRefusal(const QString &iniFile, const QString &what)
{
    return QStringLiteral("%1 is written in the Windows-1252 code page, which cannot hold %2.")
        .arg(QFileInfo(iniFile).fileName(), what);
}

// Why the keys cannot be written as the language's new characters, or empty.
QString keysRefusal(const QString &iniFile, const QStringList &keys)
{
    const QString characters = keys.join(QString());
    const auto broken = std::find_if(characters.begin(), characters.end(), breaksLine);
    if (broken != characters.end())
        return QStringLiteral("A palette cannot hold %1: the settings file keeps each palette on one line.")
            .arg(characterName(QString(*broken)));
    if (!encodingHolds(iniFile, characters)) {
        for (const QString &key : keys) {
            if (!encodingHolds(iniFile, key))
                return codePageRefusal(iniFile, characterName(key));
        }
    }
    // Each key must stay a character of its own when the characters are read back.
    const QStringList read = platform::splitGraphemes(characters);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (i < read.size() && read[i] == keys[i])
            continue;
        if (i + 1 == keys.size())
            return QStringLiteral("%1 cannot stand on a key of its own there.").arg(characterName(keys[i]));
        return QStringLiteral("%1 and %2 would run together into one key.")
            .arg(characterName(keys[i]), characterName(keys[i + 1]));
    }
    return {};
}

QString tooLong(const QString &key)
{
    return QStringLiteral("The settings file cannot hold a %1 value of more than %2 characters.").arg(key).arg(maxValueLength);
}

// The language's record with new keys; the keys read from the file come to change.
template<typename Change>
QString changeKeys(const QString &iniFile, const QString &language, Change change)
{
    if (const QString refusal = languageNameRefusal(language); !refusal.isEmpty())
        return refusal;
    const std::optional<QString> record = readValue(iniFile, language);
    // A value read back this long may have been cut: writing it would lose its end.
    if (record && platform::graphemeCount(*record) >= maxValueLength)
        return tooLong(language);
    QStringList items = platform::splitCommaText(record.value_or(QString()));
    if (items.isEmpty())
        items.append(QString());
    QStringList keys = platform::splitGraphemes(items.front());
    if (const QString refusal = change(keys); !refusal.isEmpty())
        return refusal;
    if (const QString refusal = keysRefusal(iniFile, keys); !refusal.isEmpty())
        return refusal;
    items.front() = keys.join(QString());
    const QString written = languageRecordFromItems(items);
    if (platform::graphemeCount(written) > maxValueLength)
        return tooLong(language);
    platform::IniFile(iniFile).writeString(SettingsSection, language, written);
    return {};
}

QString changedMeanwhile(const QString &language)
{
    return QStringLiteral("The palette of %1 has changed in the settings file. Choose the language again to see it.")
        .arg(language);
}

} // namespace

QString languageNameRefusal(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("A language needs a name.");
    if (sharesFixedKey(trimmed))
        return QStringLiteral("A language cannot be named %1: the settings file keeps a setting of its own under that name.")
            .arg(trimmed);
    const bool control = std::any_of(trimmed.begin(), trimmed.end(), [](QChar c) {
        return c.category() == QChar::Other_Control || breaksLine(c);
    });
    if (control || trimmed.contains(u'=') || trimmed.startsWith(u'[') || trimmed.startsWith(u';'))
        return QStringLiteral("A language cannot be named %1: in the settings file a name cannot hold \"=\" or a "
                              "control character, nor begin with \"[\" or \";\".")
            .arg(trimmed);
    return {};
}

QString appendKey(const QString &iniFile, const QString &language, const QString &character)
{
    return changeKeys(iniFile, language, [&](QStringList &keys) {
        if (keys.contains(character))
            return QStringLiteral("%1 is on the palette of %2 already.").arg(characterName(character), language);
        keys.append(character);
        return QString();
    });
}

QString removeKey(const QString &iniFile, const QString &language, int index, const QString &character)
{
    return changeKeys(iniFile, language, [&](QStringList &keys) {
        if (index < 0 || index >= keys.size() || keys[index] != character)
            return changedMeanwhile(language);
        keys.removeAt(index);
        return QString();
    });
}

QString moveKey(const QString &iniFile, const QString &language, int index, const QString &character, KeyMove move)
{
    return changeKeys(iniFile, language, [&](QStringList &keys) {
        const int other = index + int(move);
        if (index < 0 || index >= keys.size() || keys[index] != character)
            return changedMeanwhile(language);
        if (other < 0 || other >= keys.size())
            return QStringLiteral("%1 is already the %2 key.").arg(characterName(character), move == KeyMove::Left ? QStringLiteral("first") : QStringLiteral("last"));
        keys.swapItemsAt(index, other);
        return QString();
    });
}

QString createLanguage(const QString &iniFile, const QString &name, int columns, const QString &fontName, int fontSize)
{
    const QString language = name.trimmed();
    if (const QString refusal = languageNameRefusal(language); !refusal.isEmpty())
        return refusal;
    const std::optional<QString> languages = readValue(iniFile, QStringLiteral("Languages"));
    const QStringList names = platform::splitCommaText(languages.value_or(QString()));
    if (std::any_of(names.begin(), names.end(), [&](const QString &listed) { return platform::sameName(listed, language); }))
        return QStringLiteral("There is a language named %1 already.").arg(language);
    if (readValue(iniFile, language))
        return QStringLiteral("The settings file holds a record named %1 already.").arg(language);

    const QString record = languageRecordText(QString(), columns, fontName, fontSize);
    const QString item = commaTextItem(language);
    // The list as it was with the new name after it; written afresh only where appending would
    // change how the names before it read (an unclosed quote at its end, say).
    QString list = languages && !names.isEmpty() ? *languages + QLatin1Char(',') + item : item;
    if (platform::splitCommaText(list) != names + QStringList{language}) {
        QStringList items;
        for (const QString &listed : names)
            items.append(commaTextItem(listed));
        list = (items << item).join(QLatin1Char(','));
    }
    if (!encodingHolds(iniFile, language))
        return codePageRefusal(iniFile, QStringLiteral("the name ") + language);
    if (!encodingHolds(iniFile, fontName))
        return codePageRefusal(iniFile, QStringLiteral("the font name ") + fontName);
    if (platform::graphemeCount(list) > maxValueLength)
        return tooLong(QStringLiteral("Languages"));

    // The record first: should the list fail to be written, no language is listed without one.
    platform::IniFile ini(iniFile);
    ini.writeString(SettingsSection, language, record);
    ini.writeString(SettingsSection, QStringLiteral("Languages"), list);
    return {};
}
