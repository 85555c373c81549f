#include "WriteAccess.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

bool folderTakesNewFile(const QByteArray &folder)
{
    // An unnamed file needs no clean-up; file systems without them get a named one, removed at once.
    int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR)) {
        QByteArray name = folder + "/.Keyzel95-probe-XXXXXX";
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0)
            ::unlink(name.constData());
    }
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool fileOpensForWriting(const QByteArray &file)
{
    // No O_TRUNC: the file stays as it is. O_NONBLOCK: a FIFO with no reader must not hang us.
    const int fd = ::open(file.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT;
    ::close(fd);
    return true;
}

} // namespace

bool canReplaceFile(const QString &path)
{
    const QFileInfo info(path);
    return folderTakesNewFile(QFile::encodeName(info.path())) && fileOpensForWriting(QFile::encodeName(path));
}

} // namespace platform
