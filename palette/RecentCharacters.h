#pragma once

#include <QStringList>

// The characters put out most recently, from any palette or from the find window, newest first
// and each once. They are kept in a file of their own in the user's configuration folder, shared
// by every running copy of the program: each change is made under a lock on the file as it is at
// that moment, so no copy loses another's.
//
// The file is UTF-8 text: lines starting with '#' are comments; every other line is one
// character, written as its code points ("U+00E9", "U+0065 U+0301"). Lines that do not read as
// a character are passed over.

constexpr int recentCapacity = 20;

// $XDG_CONFIG_HOME/Keyzel95/RecentlyUsed.txt; an unset, empty or relative $XDG_CONFIG_HOME means
// ~/.config.
QString recentCharactersFile();

// The list in the file; empty when the file is missing or unreadable (see platform::readSmallFile).
QStringList readRecentCharacters(const QString &fileName);

// The newer characters, then the older ones, each once, cut to the capacity; both newest first.
QStringList mergedRecent(const QStringList &newer, const QStringList &older);

// Puts newer (newest first) in front of the list in the file and returns the new list. The
// folder is made when missing; the file is replaced as platform::rewriteSmallFile replaces it.
// Throws platform::Error naming the file and the reason when it cannot be written.
QStringList addRecentCharacters(const QString &fileName, const QStringList &newer);
