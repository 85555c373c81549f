/*
 * Chooses between the settings file in the program folder and the user's own. Reading and writing
 * test the program folder's file first and in the same way, so both settle on the same file while
 * its access stays unchanged. Only settingsFileToWrite changes the disk: it makes the user's
 * folder and copy when they are needed.
 */
#include "SettingsLocation.h"

#include "Error.h"
#include "FileServices.h"
#include "WriteAccess.h"
#include "XdgFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString iniName = QStringLiteral("Keyzel95.ini");

// QFileInfo::exists() follows links and is false for a dangling one. Counting such a link as
// existing keeps settingsFileToWrite from copying over it.
bool exists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

QString userSettingsFile()
{
    return platform::configHome() + QStringLiteral("Keyzel95/") + iniName;
}

QString settingsFileToRead(const QString &programDir)
{
    const QString shipped = programDir + iniName;
    if (platform::canReplaceFile(shipped))
        return shipped;
    const QString user = userSettingsFile();
    return exists(user) ? user : shipped;
}

QString settingsFileToWrite(const QString &programDir)
{
    const QString shipped = programDir + iniName;
    if (platform::canReplaceFile(shipped))
        return shipped;
    const QString user = userSettingsFile();
    if (exists(user))
        return user;

    const platform::Error refused(QStringLiteral("Unable to write to ") + user);
    if (!QDir().mkpath(QFileInfo(user).path()))
        throw refused;
    if (QFileInfo::exists(shipped)) {
        if (!platform::copyFile(shipped, user, {}, nullptr))
            throw refused;
        // The copy keeps the shipped file's modes, which may not let its owner write it.
        if (!QFile::setPermissions(user, QFile::permissions(user) | QFile::ReadOwner | QFile::WriteOwner))
            throw refused;
    }
    return user;
}
