#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Removing what an installation put on the machine: the shipped files in its folder, its desktop
// entry and its icon (see Registration.h), and the folder once it is empty. Nothing else is
// touched: a link is removed itself, never followed; a folder, or anything but a plain file, that
// has taken a file's name is left alone. Folder paths are absolute and end with '/'.
namespace installer {

// Whether folder holds one of the shipped files, or the desktop entry names it.
bool isInstalledIn(const QString &folder);

struct UninstallResult
{
    QStringList removed; // paths
    QStringList kept;    // paths left because they are not ours or the user wanted them
    QStringList failed;  // "path: reason"
};

// Asked before a Keyzel95.ini that differs from the shipped one is removed; true to remove it.
using RemoveQuestion = std::function<bool(const QString &question)>;

// Removes the installation in folder. shippedSettings is the settings file as shipped, to tell
// a changed Keyzel95.ini; one that cannot be read counts as changed.
UninstallResult uninstall(const QString &folder, const QString &shippedSettings, const RemoveQuestion &ask);

} // namespace installer
