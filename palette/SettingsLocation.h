#pragma once

#include <QString>

// Where Keyzel95's settings file is. The program folder's Keyzel95.ini is the settings file
// wherever it can be written: a per-user install, a build folder. Where it cannot (a system
// install), the user's own copy in the configuration folder takes its place: reads use that copy
// once it exists and the shipped file until then, and the first write makes the copy.
//
// programDir is the program's folder with a trailing '/'.

// $XDG_CONFIG_HOME/Keyzel95/Keyzel95.ini, by default ~/.config/Keyzel95/Keyzel95.ini.
QString userSettingsFile();

// The file reads use now. When neither file exists it is the program folder's, which is missing.
QString settingsFileToRead(const QString &programDir);

// The file a write is to go to. When that is the user's copy and it does not exist yet, the
// shipped file is first copied there byte for byte, so the write changes only its own line (with
// no shipped file, the write starts the copy anew). Throws platform::Error
// "Unable to write to <user's copy>" when the copy cannot be made.
QString settingsFileToWrite(const QString &programDir);
