#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// How an installation into a folder is made known to the desktop: a desktop entry in
// $XDG_DATA_HOME/applications and the icon in $XDG_DATA_HOME/icons/hicolor. Folder paths here
// are absolute and end with '/'.
namespace installer {

// The files an installation copies, in copy order.
QStringList shippedFileNames();

// Where the entry and the icon go.
QString desktopEntryPath();
QString iconPath();

// One argument of an entry's Exec key, quoted and escaped as desktop entries require, so that the
// desktop hands it to the program exactly.
QString execArgument(const QString &argument);

// The line of an entry that names the folder it was written for.
QString folderLine(const QString &folder);

// The entry for Keyzel95 installed in folder: the shipped entry, starting the program there, with
// an "Uninstall Keyzel95" action that runs installer with --uninstall and the folder.
QByteArray desktopEntry(const QString &folder, const QString &installer);

// The icon's bytes (scalable).
QByteArray iconContent();

// Writes the entry and the icon for folder. The reason when that fails.
std::optional<QString> registerInstallation(const QString &folder, const QString &installer);

// After the files are in folder: registers them and gives the completion message, which says
// where Keyzel95 now is and where to start it, or why it is not in the applications menu.
QString completeInstallation(const QString &folder, const QString &installer);

} // namespace installer
