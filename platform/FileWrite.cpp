/*
 * Builds the new content under a temporary name in the target's own folder, because a rename
 * cannot cross file systems, and gives it the final name last.
 */
#include "FileWrite.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool writeWholeFile(const QString &path, const QByteArray &content, QString *error)
{
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QFileInfo info(path);
    // Removed by its destructor on every early return.
    QTemporaryFile out(info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    if (!out.open())
        return fail(out.errorString());
    // Unbuffered: every failed write shows here, not in a later flush.
    const int fd = out.handle();
    // A write may take only part of the bytes, so each round continues from done; empty content
    // skips the loop.
    for (qsizetype done = 0; done < content.size();) {
        const ssize_t n = ::write(fd, content.constData() + done, size_t(content.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A return of 0 sets no errno, so it is reported as a full disk.
        if (n <= 0)
            return fail(qt_error_string(n < 0 ? errno : ENOSPC));
        done += n;
    }
    // Mode and data must be settled before the rename makes the file visible under path.
    if (::fchmod(fd, 0644) != 0 || ::fsync(fd) != 0)
        return fail(qt_error_string(errno));
    if (std::rename(QFile::encodeName(out.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return fail(qt_error_string(errno));
    out.setAutoRemove(false);
    return true;
}

} // namespace platform
