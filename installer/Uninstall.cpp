#include "Uninstall.h"

#include "Registration.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace installer {

namespace {

enum class Kind { Missing, Link, File, Other };

Kind kindOf(const QString &path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return Kind::Missing;
    if (S_ISLNK(st.st_mode))
        return Kind::Link;
    return S_ISREG(st.st_mode) ? Kind::File : Kind::Other;
}

// The whole file, or nothing when it cannot be read or holds more than limit bytes.
std::optional<QByteArray> contentOf(const QString &path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > limit)
        return std::nullopt;
    return file.readAll();
}

bool entryIsFor(const QString &folder)
{
    if (kindOf(desktopEntryPath()) != Kind::File)
        return false;
    const std::optional<QByteArray> entry = contentOf(desktopEntryPath(), 1 << 20);
    return entry && QString::fromUtf8(*entry).split(QLatin1Char('\n')).contains(folderLine(folder));
}

void remove(const QString &path, UninstallResult &result)
{
    // unlink() takes a link itself away, not what it points to.
    if (::unlink(QFile::encodeName(path).constData()) == 0)
        result.removed << path;
    else
        result.failed << path + QStringLiteral(": ") + qt_error_string(errno);
}

} // namespace

bool isInstalledIn(const QString &folder)
{
    for (const QString &name : shippedFileNames()) {
        if (kindOf(folder + name) != Kind::Missing)
            return true;
    }
    return entryIsFor(folder);
}

UninstallResult uninstall(const QString &folder, const QString &shippedSettings, const RemoveQuestion &ask)
{
    UninstallResult result;
    QString unslashed = folder;
    unslashed.chop(1);
    // Removing through it would reach whatever folder it points at.
    if (kindOf(unslashed) == Kind::Link) {
        result.failed << unslashed + QStringLiteral(": a link, not a folder; nothing in it was removed");
        return result;
    }
    for (const QString &name : shippedFileNames()) {
        const QString path = folder + name;
        switch (kindOf(path)) {
        case Kind::Missing:
            break;
        case Kind::Other:
            result.kept << path;
            break;
        case Kind::File:
            if (name == QStringLiteral("Keyzel95.ini")) {
                const std::optional<QByteArray> shipped = contentOf(shippedSettings, 16 << 20);
                const std::optional<QByteArray> mine = contentOf(path, shipped ? shipped->size() : 0);
                if ((!shipped || mine != shipped)
                    && !ask(QStringLiteral("%1 differs from the settings file Keyzel95 came with: it may hold "
                                           "languages, fonts or preferences of your own.\n\nRemove it as well?")
                                .arg(path))) {
                    result.kept << path;
                    break;
                }
            }
            remove(path, result);
            break;
        case Kind::Link:
            remove(path, result);
            break;
        }
    }

    if (entryIsFor(folder))
        remove(desktopEntryPath(), result);
    // The icon serves whichever installation the entry now names; it goes with the last one.
    if (kindOf(desktopEntryPath()) == Kind::Missing && kindOf(iconPath()) == Kind::File
        && contentOf(iconPath(), 1 << 20) == iconContent())
        remove(iconPath(), result);

    if (!result.removed.isEmpty()) {
        // rmdir() takes only an empty folder, so what is left in it decides.
        if (kindOf(unslashed) == Kind::Other && ::rmdir(QFile::encodeName(unslashed).constData()) == 0)
            result.removed << folder;
    }
    return result;
}

} // namespace installer
