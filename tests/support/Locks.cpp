/*
 * Runs chattr, mount and umount as child processes and keeps a record of what succeeded. The
 * destructor walks those records backwards, attributes before mounts. A step that failed leaves no
 * record, so nothing is undone that was not done.
 */
#include "Locks.h"

#include <QFile>
#include <QProcess>

namespace testsupport {

namespace {

// True when the program started, ended by itself within 10 seconds and returned 0; its error
// output still reaches the test's own.
bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

} // namespace

Locks::~Locks()
{
    for (auto it = m_attributes.rbegin(); it != m_attributes.rend(); ++it)
        run(QStringLiteral("chattr"), {it->second, it->first});
    for (auto it = m_mounts.rbegin(); it != m_mounts.rend(); ++it)
        run(QStringLiteral("umount"), {*it});
}

bool Locks::setAttribute(const QString &path, const QString &flag)
{
    if (!run(QStringLiteral("chattr"), {flag, path}))
        return false;
    // "+i" becomes "-i": the first character is overwritten, so flag must begin with its sign.
    QString undo = flag;
    undo[0] = QLatin1Char('-');
    m_attributes.emplace_back(path, undo);
    return true;
}

bool Locks::readOnlyMount(const QString &folder, const std::map<QString, QByteArray> &files)
{
    if (!run(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                        QStringLiteral("size=1m"), QStringLiteral("tmpfs"), folder}))
        return false;
    // Recorded before the files are written, so the destructor unmounts the folder even when
    // filling it or the remount fails.
    m_mounts.push_back(folder);
    for (const auto &[name, content] : files) {
        // Declared inside the loop so that each file is closed before the remount, which the
        // kernel refuses while a file is open for writing.
        QFile file(folder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return false;
    }
    return run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro"), folder});
}

} // namespace testsupport
