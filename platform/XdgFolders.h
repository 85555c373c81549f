#pragma once

#include <QString>

namespace platform {

// The user's folders of the XDG base-directory rules, each with a trailing '/'. An unset, empty
// or relative variable stands for its default, as the rules ask.

// $XDG_DATA_HOME, else ~/.local/share/: applications, icons, per-user programs.
QString dataHome();

// $XDG_CONFIG_HOME, else ~/.config/: the user's settings.
QString configHome();

} // namespace platform
