#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Makes path a file holding content, readable by all and writable by its owner. The bytes go to
// a temporary file beside path that is synced and then renamed over it, so path is either its
// old self or the whole new content; a link at path is replaced, never written through. False,
// with *error (when given) the system's reason, when it cannot be done.
bool writeWholeFile(const QString &path, const QByteArray &content, QString *error);

} // namespace platform
