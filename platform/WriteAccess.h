#pragma once

#include <QString>

namespace platform {

// Whether a settings write could replace the file at path: its folder takes a new file (a write
// goes to a temporary file beside it, renamed over it) and the file, when there is one, opens for
// writing. Both are tried rather than judged from file modes, which root ignores: a read-only
// mount, an immutable or append-only file or folder, a folder that is no folder, or a file the
// user may not write all answer false. Nothing is left behind and the file is not changed.
bool canReplaceFile(const QString &path);

} // namespace platform
