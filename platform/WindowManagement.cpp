/*
 * Picks owners for dialogs, moves windows into the available screen area and switches window flags
 * in place. dialogOwner falls back on the pointer setMainWindow stored, while keepOnScreen adds
 * measured or borrowed frame margins to the window's size and lets fitWithin choose the position.
 */
#include "WindowManagement.h"

#include "ScreenFit.h"

#include <QApplication>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {

QPointer<QWidget> &mainWindow()
{
    // A QPointer turns null when its widget is destroyed, so dialogOwner never returns a dangling
    // main window.
    static QPointer<QWidget> window;
    return window;
}

QMargins frameMargins(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

// The window's frame as the window manager draws it, or as it will once the window is shown.
QMargins expectedFrameMargins(const QWidget *window)
{
    const QMargins own = frameMargins(window);
    // Zero margins on a visible window count as real; only a hidden one borrows from another
    // window.
    if (!own.isNull() || window->isVisible())
        return own;
    for (const QWidget *other : QApplication::topLevelWidgets()) {
        if (other != window && other->isVisible() && !other->windowFlags().testFlag(Qt::FramelessWindowHint)) {
            const QMargins margins = frameMargins(other);
            if (!margins.isNull())
                return margins;
        }
    }
    return own;
}

} // namespace

void setMainWindow(QWidget *window)
{
    mainWindow() = window;
}

QWidget *dialogOwner()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    QWidget *window = mainWindow();
    return window && window->isVisible() ? window : nullptr;
}

void keepOnScreen(QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    const QMargins margins = expectedFrameMargins(window);
    // pos() includes the frame but size() does not: a 400x300 window with margins 4, 30, 4, 4
    // gives a 408x334 frame.
    const QRect frame(window->pos(), window->size().grownBy(margins));
    const QPoint place = fitWithin(frame, screen->availableGeometry());
    if (place != window->pos())
        window->move(place);
}

void changeWindowFlag(QWidget *window, Qt::WindowType flag, bool on)
{
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(flag, on);
    // This changes only the widget's own record, so an existing native window needs the flags
    // separately.
    window->overrideWindowFlags(flags);
    if (QWindow *handle = window->windowHandle())
        handle->setFlags(flags);
}

} // namespace platform
