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
