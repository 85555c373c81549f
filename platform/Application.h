#pragma once

#include <QApplication>

namespace platform {

// The text the standard error box shows for an error message: a full stop is added when the
// last character sorts above the full stop itself ("File not found" gets one, "(x)" does not).
QString errorBoxText(const QString &message);

// Application object of both programs. It catches nothing: an exception must not unwind through
// Qt's event dispatch, so every handler catches its own through platform::guarded() or
// platform::runGuarded() (Guarded.h), which show it in the standard error box (critical icon,
// titled with the application title), and the program goes on with the next event.
class Application : public QApplication
{
public:
    // title: the application's name for the desktop and the standard error box. It is kept as
    // the application name, not the display name, because the X11 platform appends a display
    // name to every window caption.
    Application(int &argc, char **argv, const QString &title);
};

} // namespace platform
