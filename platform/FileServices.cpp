#include "FileServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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
    QTemporaryFile out(targetInfo.path() + QStringLiteral("/.") + targetInfo.fileName()
                       + QStringLiteral(".XXXXXX"));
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
    // rename() replaces a link at target rather than writing through it.
    if (std::rename(QFile::encodeName(out.fileName()).constData(),
                    QFile::encodeName(target).constData())
        != 0)
        return fail(qt_error_string(errno));
    out.setAutoRemove(false);
    return true;
}

namespace {

// Closes its descriptor on every way out.
class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What follows the prefix ".<name>." in a temporary's name.
constexpr char TemporaryLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int TemporarySuffixLength = 6;

bool isTemporaryName(QByteArrayView entry, QByteArrayView prefix)
{
    return entry.size() == prefix.size() + TemporarySuffixLength && entry.startsWith(prefix)
        && std::all_of(entry.begin() + prefix.size(), entry.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
           });
}

// Removes the temporaries a killed writer left in folder: only plain files of this user that
// bear the prefix and six letters or digits, and that no live writer holds (a writer keeps its
// temporary locked until the rename).
void removeStaleTemporaries(int folder, const QByteArray &prefix)
{
    const int listing = ::dup(folder);
    DIR *dir = listing < 0 ? nullptr : ::fdopendir(listing);
    if (!dir) {
        if (listing >= 0)
            ::close(listing);
        return;
    }
    ::rewinddir(dir);
    while (const dirent *entry = ::readdir(dir)) {
        if (!isTemporaryName(QByteArrayView(entry->d_name), prefix))
            continue;
        const Descriptor fd(::openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat opened, named;
        if (fd.valid() && ::fstat(fd.get(), &opened) == 0 && S_ISREG(opened.st_mode)
            && opened.st_uid == ::geteuid() && opened.st_nlink == 1
            && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0
            && ::fstatat(folder, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(opened, named))
            ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(dir);
}

// Makes a new temporary prefix + six random letters or digits in folder; its descriptor and
// *name, or -1 with errno set.
int createTemporary(int folder, const QByteArray &prefix, mode_t mode, QByteArray *name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray candidate = prefix;
        for (int i = 0; i < TemporarySuffixLength; ++i)
            candidate += TemporaryLetters[QRandomGenerator::global()->bounded(int(sizeof TemporaryLetters - 1))];
        const int fd = ::openat(folder, candidate.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) {
            *name = candidate;
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

bool failWith(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

// Overwrites the file itself, for a folder that takes no new files or an owner that cannot be
// given to a new one. Room for a longer content is claimed first, so that a full disk fails
// before a byte changes; a later failure puts the old bytes back, which fit where they were.
bool writeInPlace(const QString &target, const SmallFile &old, const QByteArray &bytes, QString *error)
{
    const Descriptor fd(::open(QFile::encodeName(target).constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat now;
    if (!fd.valid() || ::fstat(fd.get(), &now) != 0)
        return failWith(error, qt_error_string(errno));
    if (!sameFile(now, old.info))
        return failWith(error, QStringLiteral("The file was replaced while it was being written"));
    const qint64 oldSize = old.bytes.size();
    if (bytes.size() > oldSize && ::fallocate(fd.get(), 0, 0, bytes.size()) != 0 && errno != EOPNOTSUPP
        && errno != ENOSYS) {
        const int code = errno;
        [[maybe_unused]] const int ignored = ::ftruncate(fd.get(), oldSize);
        return failWith(error, qt_error_string(code));
    }
    if (writeAll(fd.get(), bytes.constData(), bytes.size()) && ::ftruncate(fd.get(), bytes.size()) == 0
        && ::fsync(fd.get()) == 0)
        return true;
    const int code = errno;
    if (::lseek(fd.get(), 0, SEEK_SET) == 0 && writeAll(fd.get(), old.bytes.constData(), oldSize)
        && ::ftruncate(fd.get(), oldSize) == 0)
        ::fsync(fd.get());
    return failWith(error, qt_error_string(code));
}

} // namespace

SmallFile readSmallFile(const QString &path)
{
    SmallFile file;
    const Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) {
        const int code = errno;
        file.status = code == ENOENT || code == ENOTDIR ? SmallFile::Missing : SmallFile::Unreadable;
        file.error = qt_error_string(code);
        return file;
    }
    file.status = SmallFile::Unreadable;
    struct stat info;
    if (::fstat(fd.get(), &info) != 0) {
        file.error = qt_error_string(errno);
        return file;
    }
    const QString tooLarge = QStringLiteral("Larger than %1 MB").arg(SmallFileLimit / (1024 * 1024));
    if (!S_ISREG(info.st_mode)) {
        file.error = QStringLiteral("Not a regular file");
        return file;
    }
    if (info.st_size > SmallFileLimit) {
        file.error = tooLarge;
        return file;
    }
    // One byte more than the size: a file that grows meanwhile is read to its end or the limit.
    QByteArray bytes(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qsizetype size = 0;
    for (;;) {
        if (size == bytes.size()) {
            if (size > SmallFileLimit) {
                file.error = tooLarge;
                return file;
            }
            bytes.resize(qMin(2 * size, qsizetype(SmallFileLimit) + 1));
        }
        const ssize_t n = ::read(fd.get(), bytes.data() + size, size_t(bytes.size() - size));
        if (n == 0)
            break;
        if (n < 0 && errno != EINTR) {
            file.error = qt_error_string(errno);
            return file;
        }
        if (n > 0)
            size += n;
    }
    bytes.truncate(size);
    file.status = SmallFile::Read;
    file.bytes = bytes;
    file.info = info;
    return file;
}

bool rewriteSmallFile(const QString &path, const SmallFile &old, const QByteArray &bytes, QString *error)
{
    if (old.status == SmallFile::Unreadable)
        return failWith(error, old.error);
    const bool existed = old.status == SmallFile::Read;
    QString target = path;
    if (existed) {
        const QFileInfo link(path);
        if (link.isSymLink())
            target = link.canonicalFilePath();
        // As the platform does: a file that may not be written is not replaced either.
        if (target.isEmpty() || ::faccessat(AT_FDCWD, QFile::encodeName(target).constData(), W_OK, AT_EACCESS) != 0)
            return failWith(error, qt_error_string(target.isEmpty() ? ENOENT : errno));
    }
    const QFileInfo info(target);
    const Descriptor folder(::open(QFile::encodeName(info.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid())
        return failWith(error, qt_error_string(errno));
    const QByteArray name = QFile::encodeName(info.fileName());
    const QByteArray prefix = '.' + name + '.';
    removeStaleTemporaries(folder.get(), prefix);

    QByteArray temporary;
    // An old file's content never shows to more people than it did; a new file gets the modes
    // every new file gets.
    const Descriptor out(createTemporary(folder.get(), prefix, existed ? 0600 : 0666, &temporary));
    if (!out.valid()) {
        const int code = errno;
        if (existed && (code == EACCES || code == EPERM))
            return writeInPlace(target, old, bytes, error);
        return failWith(error, qt_error_string(code));
    }
    // Marks the temporary as in use for the clean-up of other writers.
    ::flock(out.get(), LOCK_EX | LOCK_NB);
    const auto discard = [&](int code) {
        ::unlinkat(folder.get(), temporary.constData(), 0);
        return failWith(error, qt_error_string(code));
    };
    if (existed) {
        struct stat made;
        if (::fstat(out.get(), &made) != 0)
            return discard(errno);
        if ((made.st_uid != old.info.st_uid || made.st_gid != old.info.st_gid)
            && ::fchown(out.get(), old.info.st_uid, old.info.st_gid) != 0) {
            ::unlinkat(folder.get(), temporary.constData(), 0);
            return writeInPlace(target, old, bytes, error);
        }
        if (::fchmod(out.get(), old.info.st_mode & 07777) != 0)
            return discard(errno);
    }
    if (!writeAll(out.get(), bytes.constData(), bytes.size()) || ::fsync(out.get()) != 0)
        return discard(errno);
    if (::renameat(folder.get(), temporary.constData(), folder.get(), name.constData()) != 0)
        return discard(errno);
    // Without this a power loss could bring the old file back.
    if (::fsync(folder.get()) != 0 && errno != EINVAL)
        return failWith(error, qt_error_string(errno));
    return true;
}

} // namespace platform
