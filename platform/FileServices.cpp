#include "FileServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace platform {

QString withTrailingSlash(const QString &path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

bool isDirectory(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QString nearestExistingFolder(const QString &path)
{
    if (!QDir::isAbsolutePath(path))
        return {};
    QString folder = QDir::cleanPath(path);
    while (!isDirectory(folder)) {
        const QString parent = QFileInfo(folder).path();
        if (parent == folder)
            return {};
        folder = parent;
    }
    return folder;
}

std::optional<quint64> freeSpace(const QString &folder)
{
    struct statvfs fs;
    if (folder.isEmpty() || ::statvfs(QFile::encodeName(folder).constData(), &fs) != 0)
        return std::nullopt;
    return quint64(fs.f_bavail) * quint64(fs.f_frsize);
}

QString mountPoint(const QString &folder)
{
    const QStorageInfo storage(folder);
    if (storage.isValid() && !storage.rootPath().isEmpty())
        return storage.rootPath();
    return folder;
}

bool createDirectory(const QString &path)
{
    return ::mkdir(QFile::encodeName(path).constData(), 0777) == 0;
}

namespace {

// QFile reports a short write without its reason; the reason is what the user needs.
bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0 && errno != EINTR)
            return false;
        if (written > 0) {
            data += written;
            size -= written;
        }
    }
    return true;
}

// The name pattern of a temporary file beside target.
QString temporaryBeside(const QString &target)
{
    const QFileInfo targetInfo(target);
    return targetInfo.path() + QStringLiteral("/.") + targetInfo.fileName() + QStringLiteral(".XXXXXX");
}

// Syncs the temporary file and renames it over target. rename() replaces a link at target rather
// than writing through it.
bool syncAndRename(QTemporaryFile &out, const QString &target)
{
    if (::fsync(out.handle()) != 0
        || std::rename(QFile::encodeName(out.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return false;
    out.setAutoRemove(false);
    return true;
}

} // namespace

bool copyFile(const QString &source, const QString &target, const CopyProgress &progress,
              QString *error)
{
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };

    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(in.errorString());
    struct stat sourceStat;
    if (::fstat(in.handle(), &sourceStat) != 0)
        return fail(qt_error_string(errno));

    // Removed by its destructor on every early return.
    QTemporaryFile out(temporaryBeside(target));
    if (!out.open())
        return fail(out.errorString());

    const qint64 total = in.size();
    qint64 copied = 0;
    if (progress)
        progress(copied, total);
    QByteArray block(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(block.data(), block.size());
        if (n < 0)
            return fail(in.errorString());
        if (n == 0)
            break;
        if (!writeAll(out.handle(), block.constData(), n))
            return fail(qt_error_string(errno));
        copied += n;
        if (progress)
            progress(copied, total);
    }
    // Only the permission bits: a set-user-ID bit has no business in a user's own copy.
    if (::fchmod(out.handle(), sourceStat.st_mode & 0777) != 0 || !syncAndRename(out, target))
        return fail(qt_error_string(errno));
    return true;
}

bool replaceFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QTemporaryFile out(temporaryBeside(path));
    if (!out.open()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    if (!writeAll(out.handle(), bytes.constData(), bytes.size()) || !syncAndRename(out, path)) {
        if (error)
            *error = qt_error_string(errno);
        return false;
    }
    return true;
}

} // namespace platform
