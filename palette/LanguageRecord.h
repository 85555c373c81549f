#pragma once

#include <QStringList>

// Every key of the settings file lives in this one section.
inline const QString SettingsSection = QStringLiteral("Keyzel");

// A language's record in the settings file: its characters, keys per row, font name and font
// size, one line of comma text under the language's name (read with platform::splitCommaText).

// The record as written. The characters are quoted when they would not read back as one item
// unquoted: when they hold a character of code 0 to 32 or a comma, or begin with a double quote.
// The font name is always quoted. Inside quotes a double quote is doubled.
QString languageRecordText(const QString &keyChars, int columns, const QString &fontName, int fontSize);

// A record of the items given, written by the rules above: the third item, the font name, always
// quoted; every other item quoted only when it would not read back as one item unquoted, and an
// empty last item quoted so that it is not lost.
QString languageRecordFromItems(const QStringList &items);

// One item of comma text, quoted only when it would not read back as that one item unquoted.
QString commaTextItem(const QString &item);

// Whether a language of this name would share the settings key of "Languages", "KeySize" or
// "PasteFormat" (key names match as platform::sameName matches them), so that writing its record
// would destroy the language list or a preference.
bool sharesFixedKey(const QString &language);

// Whether a font record can be saved under this language's name: the name shares no fixed key
// (see sharesFixedKey) and platform::IniFile can write it as a key, that is, once the spaces at
// either end are dropped it holds no '=', line break or NUL, does not start with '[' or ';', and
// has no tab or vertical tab at either end.
bool canHoldFontRecord(const QString &language);
