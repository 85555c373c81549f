#pragma once

#include <QString>

#include <functional>
#include <optional>

#include <sys/stat.h>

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

// A file read whole by readSmallFile, and what rewriteSmallFile needs to keep of it.
struct SmallFile
{
    enum Status {
        Read,       // bytes holds the whole file
        Missing,    // nothing of that name, or a folder on the way is missing or a file
        Unreadable, // there, but not read: see error
    };
    Status status = Missing;
    QByteArray bytes;
    QString error;         // the reason, when not Read
    struct stat info = {}; // the file as opened, when Read
};

// Larger files are never read: far above any settings or help file, far below harm to the machine.
constexpr qint64 SmallFileLimit = 64 * 1024 * 1024;

// Reads the regular file at path, following links, without ever blocking: the file is opened
// non-blocking and examined through the opened descriptor before a byte is read. A FIFO, device,
// socket or folder, or a file larger than SmallFileLimit (a sparse one too), is Unreadable and
// costs nothing.
SmallFile readSmallFile(const QString &path);

// Replaces the content of the file at path, as read by readSmallFile into old (Read or Missing),
// with bytes. A link at path is followed and stays a link. The new content goes to a temporary
// ".<name>.XXXXXX" beside the file, given the old file's owner, group and permission bits, synced
// and renamed over it; the folder is synced after the rename. Every write error shows before the
// rename, so on failure the old file is left byte for byte and no temporary remains. Where the
// folder refuses new files, or the old owner cannot be kept, the file is overwritten in place
// instead, with the old bytes put back when that fails. Temporaries left by a writer that was
// killed are removed first. False, with the system's reason in *error, when it fails.
bool rewriteSmallFile(const QString &path, const SmallFile &old, const QByteArray &bytes,
                      QString *error);

} // namespace platform
