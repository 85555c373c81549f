#pragma once

#include <QString>

// Changes to the languages of the settings file, each written at once through platform::IniFile:
// only the language's line changes (and, for a new language, the "Languages" line); comments,
// other lines and line ends stay byte for byte. A record keeps its columns, font and any further
// items; it is rewritten by the rules of languageRecordFromItems.
//
// Each change is checked first. When the settings file cannot hold it, nothing is written and the
// reason, for the user, is returned; an empty result means the change was written. A write the
// platform refuses throws platform::Error, as IniFile does.

// Why a language of this name cannot be kept in the settings file, or empty when it can.
QString languageNameRefusal(const QString &name);

// Appends character as the language's last key, unless the palette has it already.
QString appendKey(const QString &iniFile, const QString &language, const QString &character);

// Removes the key at index (from 0), which must still show character in the file's record.
QString removeKey(const QString &iniFile, const QString &language, int index, const QString &character);

enum class KeyMove { Left = -1, Right = 1 };

// Swaps the key at index (which must still show character) with its neighbour.
QString moveKey(const QString &iniFile, const QString &language, int index, const QString &character, KeyMove move);

// A language without keys, appended to "Languages", with a record of these columns and font.
// name loses the blanks at either end.
QString createLanguage(const QString &iniFile, const QString &name, int columns, const QString &fontName, int fontSize);
