/*
 * Shows the source and destination paths and turns the user's choice into the result of exec():
 * Proceed, Retry or End. The destination is kept in Form1, which fills the fields before each
 * showing and acts on the result, so Form1 must exist before a button is used. Next checks the
 * typed path, then the source folder, then the drive; Exit and the window's close box share one
 * confirmation.
 */
#include "PathScreen.h"

#include "Guarded.h"
#include "InstallSteps.h"
#include "Main.h"
#include "MessageBoxes.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TPathsDialog *PathsDialog = nullptr;

namespace {

// Returns the widget with its own type, so the initializer list can create, name and position each
// member in one expression.
template<typename Widget>
Widget *place(Widget *widget, const char *name, int left, int top)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->move(left, top);
    return widget;
}

} // namespace

TPathsDialog::TPathsDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , Bevel1(place(new QFrame(this), "Bevel1", 8, 9))
    , SrcLabel(place(new QLabel(QStringLiteral("Source path :"), this), "SrcLabel", 48, 26))
    , DstLabel(place(new QLabel(QStringLiteral("Destination path :"), this), "DstLabel", 30, 51))
    , SrcLocation(place(new QLabel(QStringLiteral("SrcLocation"), this), "SrcLocation", 145, 25))
    , DstEditBox(place(new QLineEdit(QStringLiteral("DstEditBox"), this), "DstEditBox", 144, 47))
    , DirButton(place(new QPushButton(QStringLiteral("Browse . . ."), this), "DirButton", 436, 47))
    , NextButton(place(new QPushButton(QStringLiteral("&Next"), this), "NextButton", 170, 182))
    , ExitButton(place(new QPushButton(QStringLiteral("&Exit"), this), "ExitButton", 271, 182))
{
    setObjectName(QStringLiteral("PathsDialog"));
    setWindowTitle(QStringLiteral("Paths Dialog"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    setFont(font);
    // All positions are fixed pixels: the frame ends at 522 by 170, and the lower buttons start at
    // 182, below it.
    setFixedSize(532, 214);

    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->resize(514, 161);
    SrcLabel->adjustSize();
    DstLabel->adjustSize();
    // A long source path is cut at the frame; the tooltip shows all of it. Any folder name is
    // shown as it is, never read as markup.
    SrcLocation->setTextFormat(Qt::PlainText);
    // Starts at 145 and ends at 505, inside the frame's right edge at 522.
    SrcLocation->resize(360, SrcLabel->height());
    DstEditBox->resize(280, 21);
    DirButton->resize(67, 25);
    NextButton->resize(75, 25);
    ExitButton->resize(75, 25);

    // Enter in the destination field presses Next as well.
    NextButton->setDefault(true);
    setTabOrder(NextButton, ExitButton);
    setTabOrder(ExitButton, DstEditBox);
    setTabOrder(DstEditBox, DirButton);

    // The handlers run through platform::guarded, like the timer handler of the main form.
    connect(NextButton, &QPushButton::clicked, this, platform::guarded([this] { NextButtonClick(); }));
    connect(ExitButton, &QPushButton::clicked, this, platform::guarded([this] { ExitButtonClick(); }));
    connect(DirButton, &QPushButton::clicked, this, platform::guarded([this] { DirButtonClick(); }));
}

void TPathsDialog::NextButtonClick()
{
    // Empty for a relative path as well as for no text; the dialog then stays open with the text
    // as typed.
    const QString destination = installer::typedDestination(DstEditBox->text());
    if (destination.isEmpty()) {
        platform::informationBox(QStringLiteral(
            "Please enter the destination as a full folder path,\nfor example ~/Keyzel95/"));
        return;
    }
    // Stored before the checks: after Retry the main form fills the field from FDstPath, so the
    // user finds this path again and not the earlier one.
    Form1->FDstPath = destination;
    DstEditBox->setText(destination);

    // A missing source ends the installer, since End makes the main form close; a drive problem
    // gives Retry, which brings the dialog back after a short timer.
    if (!platform::isDirectory(Form1->FSrcPath)) {
        platform::informationBox(QStringLiteral("Cannot find source path ") + Form1->FSrcPath);
        done(End);
        return;
    }
    if (const std::optional<QString> problem = installer::driveProblem(
            Form1->FDstPath, Form1->FRequiredSpace, Form1->FFreeSpace)) {
        platform::informationBox(*problem);
        done(Retry);
        return;
    }
    done(Proceed);
}

void TPathsDialog::ExitButtonClick()
{
    if (platform::confirmBox(QStringLiteral("Are you sure you want to exit?")))
        done(End);
}

// When the folder dialog is not accepted, both the stored path and the typed text stay as they
// were.
void TPathsDialog::DirButtonClick()
{
    if (BrowseDirectoryDlg1.execute(this)) {
        Form1->FDstPath = BrowseDirectoryDlg1.selection();
        DstEditBox->setText(Form1->FDstPath);
    }
}

void TPathsDialog::keyPressEvent(QKeyEvent *event)
{
    // There is no cancel button: Escape does nothing.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // QDialog would call reject() for this key and end exec() without the question that Exit
        // asks.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TPathsDialog::closeEvent(QCloseEvent *event)
{
    // The frame's close box and Alt+F4 mean leaving, so they ask like Exit.
    event->ignore();
    // The event is already ignored, so answering no leaves the dialog open; yes ends it through
    // done(End).
    platform::runGuarded([this] { ExitButtonClick(); });
}
