/*
 * Builds each message box on the stack, owned by dialogOwner(), and blocks until the user answers.
 * A box starts with empty text, then gets its text format, text and buttons. It is placed and run
 * last, because centring needs the final size.
 */
#include "MessageBoxes.h"

#include "WindowManagement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace platform {

namespace {

// The format is set before the text: a rich text would be laid out, and its images loaded, as
// soon as it is set.
void setPlainText(QMessageBox &box, const QString &text)
{
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
}

int runCentred(QMessageBox &box)
{
    // The size must be settled before the box is shown, or frameGeometry() would centre the wrong
    // rectangle. The explicit move keeps Qt from placing the box over its parent; without a
    // primary screen that default placement stays.
    box.adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = box.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        box.move(frame.topLeft());
        keepOnScreen(&box);
    }
    return box.exec();
}

} // namespace

void informationBox(const QString &text)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Information"), QString(), QMessageBox::NoButton, dialogOwner());
    setPlainText(box, text);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    runCentred(box);
}

bool confirmBox(const QString &text)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), QString(), QMessageBox::NoButton, dialogOwner());
    setPlainText(box, text);
    QPushButton *yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    // Esc or closing the window then counts as a click on this button, so the comparison below
    // gives false.
    box.setEscapeButton(no);
    runCentred(box);
    return box.clickedButton() == yes;
}

void errorBox(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), QString(), QMessageBox::NoButton, dialogOwner());
    setPlainText(box, text);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    runCentred(box);
}

} // namespace platform
