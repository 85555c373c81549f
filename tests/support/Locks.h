#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <utility>
#include <vector>

namespace testsupport {

// Places that refuse writes to root as well, since root ignores file modes: file attributes
// (chattr) and read-only mounts. Everything is undone when the object goes.
class Locks
{
public:
    Locks() = default;
    Locks(const Locks &) = delete;
    Locks &operator=(const Locks &) = delete;
    ~Locks();

    // chattr flag ("+i" immutable, "+a" append-only) on path. False when not permitted here.
    bool setAttribute(const QString &path, const QString &flag);

    // A tmpfs mounted on the existing folder, holding files (name, bytes), then made read-only.
    // False when mounting is not permitted here.
    bool readOnlyMount(const QString &folder, const std::map<QString, QByteArray> &files);

private:
    std::vector<std::pair<QString, QString>> m_attributes; // path, flag to undo
    std::vector<QString> m_mounts;
};

} // namespace testsupport
