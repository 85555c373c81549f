#pragma once

#include "FileServices.h"

#include <QString>

#include <functional>
#include <optional>

// The installer's work that needs no window. Folder paths here are absolute and end with '/'.
namespace installer {

// Where the program goes unless the user says otherwise: "Keyzel95/" in the per-user folder of
// installed programs ($XDG_DATA_HOME, else ~/.local/share/) when that folder exists, otherwise
// "Keyzel95/" in the home folder.
QString defaultDestination();

// The destination the user typed: blanks trimmed, a leading "~/" read as the home folder, "."
// and ".." resolved, a trailing '/' added. Empty when the text is empty or not an absolute path.
QString typedDestination(const QString &text);

// What stops the installation into destination, or nothing when its drive will do. The drive is
// the file system holding destination's nearest existing folder; it must offer at least
// required bytes to an ordinary user.
std::optional<QString> driveProblem(const QString &destination, quint64 required,
                                    const platform::FreeSpaceQuery &freeSpace);

// Creates the folder path and every missing folder above it, outermost first; an existing
// folder is left as it is. True when path is a folder afterwards.
bool createFolders(const QString &path);

enum class FileResult {
    Copied,
    Kept, // a file of that name was there and the user chose to keep it
    Failed,
};

struct FileOutcome
{
    FileResult result;
    QString message; // for Failed: what to tell the user, naming the file and the reason
};

// Asked before a file in the destination is replaced; true to replace it.
using ReplaceQuestion = std::function<bool(const QString &question)>;

// Copies sourceFolder + name to destinationFolder + name (see platform::copyFile). A folder of
// that name in the destination is left alone and fails the file; an existing file or link is
// replaced only when replace() agrees. Temporaries of earlier copies of name that never reached
// their rename are removed first, whatever the outcome.
FileOutcome installFile(const QString &sourceFolder, const QString &destinationFolder,
                        const QString &name, const ReplaceQuestion &replace,
                        const platform::CopyProgress &progress);

} // namespace installer
