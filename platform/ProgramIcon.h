#pragma once

#include <QIcon>

namespace platform {

// The picture of Keyzel95: a key cap showing é. Images in icons/, 32 and 64 pixels square. Set
// once on the application, which every window shows unless it sets its own.
QIcon programIcon();

} // namespace platform
