/*
 * Works out where the program goes, tests the drive, makes the folders and copies single files,
 * without a window of its own. Problems come back as values: an empty path, a message, false or a
 * FileOutcome, and the caller shows them. Free space, the replace question and copy progress are
 * passed in as functions, so the caller decides how each is answered. Folder and file name are
 * simply joined, which is why folder paths must end with '/'.
 */
#include "InstallSteps.h"

#include "XdgFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace installer {

namespace {

QString homeFolder()
{
    return platform::withTrailingSlash(QDir::homePath());
}

// Recurses to the nearest existing folder and creates on the way back: if only /home/u exists,
// /home/u/a/b/ makes a, then b. The root is chopped to an empty path, which ends the recursion.
void createMissingFolders(QString path)
{
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (path.isEmpty() || platform::isDirectory(path))
        return;
    const QString parent = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (parent.isEmpty())
        return;
    createMissingFolders(parent);
    // Failure shows in the caller's final test of the whole path.
    platform::createDirectory(path);
}

} // namespace

QString defaultDestination()
{
    const QString programs = platform::dataHome();
    return (platform::isDirectory(programs) ? programs : homeFolder()) + QStringLiteral("Keyzel95/");
}

QString typedDestination(const QString &text)
{
    QString path = text.trimmed();
    // Only the user's own home is expanded: "~/a/../b" becomes b/ in the home folder, while
    // "~name/b" stays relative and gives an empty result.
    if (path == QLatin1Char('~') || path.startsWith(QStringLiteral("~/")))
        path = QDir::homePath() + path.mid(1);
    if (!QDir::isAbsolutePath(path))
        return {};
    return platform::withTrailingSlash(QDir::cleanPath(path));
}

std::optional<QString> driveProblem(const QString &destination, quint64 required,
                                    const platform::FreeSpaceQuery &freeSpace)
{
    const QString folder = platform::nearestExistingFolder(destination);
    // No existing folder and a failed query both leave free empty and give the same message.
    // Exactly the required number of bytes is enough.
    const std::optional<quint64> free = folder.isEmpty() ? std::nullopt : freeSpace(folder);
    if (!free)
        return QStringLiteral("Invalid disk drive - ") + destination;
    if (*free < required)
        return QStringLiteral("Insufficient disk space on drive ") + platform::mountPoint(folder);
    return std::nullopt;
}

bool createFolders(const QString &path)
{
    createMissingFolders(path);
    return platform::isDirectory(path);
}

FileOutcome installFile(const QString &sourceFolder, const QString &destinationFolder,
                        const QString &name, const ReplaceQuestion &replace,
                        const platform::CopyProgress &progress)
{
    const QString source = sourceFolder + name;
    const QString target = destinationFolder + name;
    const auto failed = [&](const QString &reason) {
        // The three-argument arg() fills all places at once, so a "%1" inside a path is left
        // alone.
        return FileOutcome{FileResult::Failed, QStringLiteral("Unable to copy %1 to %2:\n%3")
                                                   .arg(source, destinationFolder, reason)};
    };

    // A missing source is reported before anything in the destination is asked about.
    QFile probe(source);
    if (!probe.open(QIODevice::ReadOnly))
        return failed(probe.errorString());
    probe.close();

    const QFileInfo entry(target);
    // isDir() follows links, so the link test comes first: a link to a folder is not refused here
    // but goes on to the replace question.
    if (!entry.isSymLink() && entry.isDir())
        return failed(QStringLiteral("A folder named %1 is in the way; it was left as it is.").arg(name));
    // exists() is false for a link whose target is gone; isSymLink() makes sure that one is asked
    // about too.
    if (entry.exists() || entry.isSymLink()) {
        if (!replace(QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(target)))
            return {FileResult::Kept, {}};
    }

    QString reason;
    if (!platform::copyFile(source, target, progress, &reason))
        return failed(reason);
    return {FileResult::Copied, {}};
}

} // namespace installer
