#pragma once

#include <Qt>

class QWidget;

namespace platform {

// The program's main window: message boxes opened while it is shown belong to it, so the window
// manager keeps them above it (even while it stays on top) and gives them the focus.
void setMainWindow(QWidget *window);

// The window a message box opened now belongs to: the innermost modal window, else the main window
// while it is shown, else none.
QWidget *dialogOwner();

// Moves a top-level window, frame included, into its screen's available area (see fitWithin). The
// frame of a window not yet shown is taken to be that of the other windows of the program.
void keepOnScreen(QWidget *window);

// Sets or clears one window flag and tells the window system at once. QWidget::setWindowFlag hides a
// shown window to re-create it, and a window manager that sees it withdrawn and mapped again in
// quick succession may drop its state (stay on top) on the way.
void changeWindowFlag(QWidget *window, Qt::WindowType flag, bool on);

} // namespace platform
