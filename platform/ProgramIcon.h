#pragma once

#include <QIcon>

namespace platform {

// The picture of Keyzel95, shared by the program and its installer: a key cap showing é.
// Images in icons/, 32 and 256 pixels square.
QIcon programIcon();

} // namespace platform
