#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace platform {

// Folder paths handed between the installer's steps end with '/'; this adds one when missing.
QString withTrailingSlash(const QString &path);

// True when path names an existing directory (a link to one counts), with or without its
// trailing '/'. False when it is missing, a file, or cannot be examined.
bool isDirectory(const QString &path);

// The folder holding path's file system: path itself when it is a directory, else its nearest
// existing parent. Empty for a relative path or when no part of it exists.
QString nearestExistingFolder(const QString &path);

// Bytes an ordinary user may still write on the file system holding folder (statvfs: available
// blocks times fragment size), or nothing when the query fails.
std::optional<quint64> freeSpace(const QString &folder);

// How the installer asks for free space; tests put a fake in its place.
using FreeSpaceQuery = std::function<std::optional<quint64>(const QString &folder)>;

// Where the file system holding folder is mounted ("/", "/home"); the folder itself when that
// cannot be found out.
QString mountPoint(const QString &folder);

// Creates one directory whose parent exists. False when it could not be created, also when
// something of that name is there already.
bool createDirectory(const QString &path);

// Called while a copy runs, after each block, with the bytes written so far and the total.
using CopyProgress = std::function<void(qint64 copied, qint64 total)>;

// Copies the file source to the path target, keeping source's permissions. The bytes go to a
// temporary file beside target that is synced and then renamed over it, so target is either
// its old self or a complete copy, never a truncated one. A symbolic link at target is itself
// replaced, never followed. On failure target is untouched, the temporary file is gone, and
// *error (when given) holds the system's reason.
bool copyFile(const QString &source, const QString &target, const CopyProgress &progress,
              QString *error);

// Replaces the file at path with bytes, as copyFile replaces its target: the bytes go to a
// temporary file beside it that is synced and then renamed over it. The folder must exist. On
// failure path is untouched and *error (when given) holds the system's reason.
bool replaceFile(const QString &path, const QByteArray &bytes, QString *error);

} // namespace platform
