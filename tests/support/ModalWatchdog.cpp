/*
 * Polls for the innermost modal window or popup from a timer, which keeps firing inside the nested
 * event loops that block the test's own code. look() restarts a clock whenever that window
 * changes. Once the clock reaches the patience, it reports one test failure and closes what is
 * open. From then on each tick just closes whatever has opened since.
 */
#include "ModalWatchdog.h"

#include "Guarded.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace {

// The window the test is held in: an open popup menu, else the active modal window.
QWidget *innermostWindow()
{
    // A popup can be open over a modal dialog and then holds the input, so it is asked for first.
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup;
    return QApplication::activeModalWidget();
}

// Every visible modal window and popup, the innermost first.
QList<QWidget *> openModalWindows()
{
    QList<QWidget *> windows;
    if (QWidget *innermost = innermostWindow())
        windows << innermost;
    const QWidgetList topLevels = QApplication::topLevelWidgets();
    // The innermost window is already at the front; the others follow in the order Qt lists them,
    // without repeating it.
    for (QWidget *window : topLevels) {
        if (window->isVisible() && (window->isModal() || window->windowType() == Qt::Popup)
            && !windows.contains(window))
            windows << window;
    }
    return windows;
}

// Gives class, title, object name and texts, as in: QMenu "" (): First item | Second item. The
// texts go in through a single arg() call, so a "%1" inside a title is left as it is.
QString describe(const QWidget *window)
{
    QStringList texts;
    if (const auto *box = qobject_cast<const QMessageBox *>(window)) {
        texts << box->text();
    } else if (const auto *menu = qobject_cast<const QMenu *>(window)) {
        const QList<QAction *> actions = menu->actions();
        for (const QAction *action : actions)
            texts << action->text();
    } else {
        const QList<QLabel *> labels = window->findChildren<QLabel *>();
        for (const QLabel *label : labels) {
            if (label->isVisible() && !label->text().isEmpty())
                texts << label->text();
        }
    }
    return QStringLiteral("%1 \"%2\" (%3): %4")
        .arg(QString::fromLatin1(window->metaObject()->className()), window->windowTitle(),
             window->objectName(), texts.join(QStringLiteral(" | ")));
}

void forceClosed(QWidget *window)
{
    // Not close(): a window may answer that with a question of its own, or refuse it.
    if (auto *dialog = qobject_cast<QDialog *>(window))
        dialog->done(QDialog::Rejected);
    else
        window->hide(); // ends a popup menu's loop as well
}

} // namespace

ModalWatchdog::ModalWatchdog(std::chrono::milliseconds patience)
    : m_patience(patience)
{
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, platform::guarded([this] { look(); }));
    m_since.start();
    m_timer.start(20);
}

void ModalWatchdog::look()
{
    if (m_fired) {
        for (QWidget *window : openModalWindows())
            forceClosed(window);
        return;
    }
    QWidget *innermost = innermostWindow();
    // Having no window counts as progress too. m_innermost is a QPointer and turns null when its
    // window is destroyed, so a new window at the same address still restarts the clock.
    if (!innermost || innermost != m_innermost) {
        m_innermost = innermost;
        m_since.start();
        return;
    }
    // Checked on 20 ms ticks, so a patience of 300 ms runs out at the first tick that finds 300 ms
    // or more elapsed.
    if (m_since.elapsed() < m_patience.count())
        return;

    m_fired = true;
    // The descriptions are collected before anything is closed, because describe() skips labels
    // that are no longer visible.
    const QList<QWidget *> windows = openModalWindows();
    QStringList descriptions;
    for (const QWidget *window : windows)
        descriptions << QStringLiteral("  ") + describe(window);
    ADD_FAILURE() << "The test made no progress for " << m_patience.count()
                  << " ms; closing the modal windows open, innermost first:\n"
                  << descriptions.join(QLatin1Char('\n')).toStdString();
    for (QWidget *window : windows)
        forceClosed(window);
}
