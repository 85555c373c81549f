#include "FileServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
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
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A file system that accepts nothing without saying why would keep this loop busy.
            if (written == 0)
                errno = EIO;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// copyFile first writes target's bytes to a temporary beside it named this prefix followed by
// six letters or digits.
QString temporaryPrefix(const QFileInfo &target)
{
    return QLatin1Char('.') + target.fileName() + QLatin1Char('.');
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
    const QFileInfo targetInfo(target);
    QTemporaryFile out(targetInfo.path() + QLatin1Char('/') + temporaryPrefix(targetInfo)
                       + QStringLiteral("XXXXXX"));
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
    if (::fchmod(out.handle(), sourceStat.st_mode & 0777) != 0 || ::fsync(out.handle()) != 0)
        return fail(qt_error_string(errno));
    // Some file systems (NFS among them) report a failed write only when the file is closed.
    out.close();
    if (out.error() != QFileDevice::NoError)
        return fail(out.errorString());
    // rename() replaces a link at target rather than writing through it.
    if (std::rename(QFile::encodeName(out.fileName()).constData(),
                    QFile::encodeName(target).constData())
        != 0)
        return fail(qt_error_string(errno));
    out.setAutoRemove(false);
    return true;
}

void removeLeftoverTemporaries(const QString &target)
{
    const QFileInfo targetInfo(target);
    const QRegularExpression leftover(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(temporaryPrefix(targetInfo)) + QStringLiteral("[A-Za-z0-9]{6}")));
    // Without QDir::System and with NoSymLinks only regular files are listed.
    const QDir folder(targetInfo.path(), {}, QDir::Name, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString &name : folder.entryList()) {
        if (leftover.match(name).hasMatch())
            QFile::remove(folder.filePath(name));
    }
}

} // namespace platform
