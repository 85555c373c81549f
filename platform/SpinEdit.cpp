#include "SpinEdit.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>

namespace platform {

SpinEdit::SpinEdit(QWidget *parent)
    : QSpinBox(parent)
{
    // The spin box's own read-only mode would stop the arrows too; only its text is locked.
    lineEdit()->setReadOnly(true);
    lineEdit()->setAcceptDrops(false);
    lineEdit()->setAttribute(Qt::WA_InputMethodEnabled, false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setAcceptDrops(false);
    lineEdit()->installEventFilter(this);
}

void SpinEdit::keyPressEvent(QKeyEvent *event)
{
    // Page Up and Page Down would step by ten.
    if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
        event->ignore();
        return;
    }
    QSpinBox::keyPressEvent(event);
}

// A read-only line edit still takes the text an input method commits, whether it reaches the
// spin box (which hands it on) or the line edit itself.
bool SpinEdit::event(QEvent *event)
{
    if (event->type() == QEvent::InputMethod) {
        event->ignore();
        return true;
    }
    return QSpinBox::event(event);
}

bool SpinEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && event->type() == QEvent::InputMethod) {
        event->ignore();
        return true;
    }
    return QSpinBox::eventFilter(watched, event);
}

void SpinEdit::wheelEvent(QWheelEvent *event)
{
    event->ignore();
}

void SpinEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // The text's own menu (copy, select all) without the spin box's step entries.
    QMenu *menu = lineEdit()->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

} // namespace platform
