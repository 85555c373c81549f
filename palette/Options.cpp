#include "Options.h"

#include "Guarded.h"
#include "IniFile.h"
#include "SettingsLocation.h"
#include "Keyzel.h"
#include "LanguageRecord.h"
#include "SpinEdit.h"
#include "WindowManagement.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

TOptionsForm *OptionsForm = nullptr;

namespace {

// Places a control as designed, made wider where its text needs more room in the font at hand.
void placeFitting(QWidget *control, int left, int top, int width, int height)
{
    control->setGeometry(left, top, qMax(width, control->sizeHint().width()), height);
}

} // namespace

TOptionsForm::TOptionsForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("OptionsForm"));
    setWindowTitle(QStringLiteral("Keyzel Options"));
    // An ordinary sizeable window rather than a dialog frame.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    QFont dialogFont = font();
    dialogFont.setPixelSize(11);
    setFont(dialogFont);
    // 375 × 205 with the frame of a sizeable window (4-pixel borders, 19-pixel caption).
    resize(367, 178);
    move(612, 271);

    GroupBox1 = new QGroupBox(QStringLiteral("Paste control"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(24, 16, 185, 81);

    PlainTextRadioButton = new QRadioButton(QStringLiteral("Paste as plain text"), GroupBox1);
    PlainTextRadioButton->setObjectName(QStringLiteral("PlainTextRadioButton"));
    placeFitting(PlainTextRadioButton, 16, 24, 113, 17);
    PlainTextRadioButton->setChecked(true);

    RichTextRadioButton = new QRadioButton(QStringLiteral("Paste as rich text"), GroupBox1);
    RichTextRadioButton->setObjectName(QStringLiteral("RichTextRadioButton"));
    placeFitting(RichTextRadioButton, 16, 48, 113, 17);

    // Neither button is the default: Enter confirms only while Ok has the focus. A push button
    // in a dialog would otherwise become the default as the dialog shows.
    OptionsOkButton = new QPushButton(QStringLiteral("Ok"), this);
    OptionsOkButton->setObjectName(QStringLiteral("OptionsOkButton"));
    OptionsOkButton->setAutoDefault(false);
    OptionsOkButton->setGeometry(256, 40, 75, 25);

    OptionsCancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    OptionsCancelButton->setObjectName(QStringLiteral("OptionsCancelButton"));
    OptionsCancelButton->setAutoDefault(false);
    OptionsCancelButton->setGeometry(256, 88, 75, 25);

    SpinEdit1 = new platform::SpinEdit(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(10, 50);
    SpinEdit1->setValue(10);
    SpinEdit1->setGeometry(48, 136, 41, 22);

    Label1 = new QLabel(QStringLiteral("Key size"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    placeFitting(Label1, 96, 140, 39, 13);
    // The label names the spin edit for screen readers.
    Label1->setBuddy(SpinEdit1);

    setTabOrder(PlainTextRadioButton, RichTextRadioButton);
    setTabOrder(RichTextRadioButton, OptionsOkButton);
    setTabOrder(OptionsOkButton, OptionsCancelButton);
    setTabOrder(OptionsCancelButton, SpinEdit1);

    connect(OptionsOkButton, &QPushButton::clicked, this, platform::guarded([this] { OptionsOkButtonClick(); }));
    connect(OptionsCancelButton, &QPushButton::clicked, this, platform::guarded([this] { OptionsCancelButtonClick(); }));
}

void TOptionsForm::OptionsOkButtonClick()
{
    MainForm->FRichText = !PlainTextRadioButton->isChecked();
    {
        MainForm->FIniFileName = settingsFileToWrite(MainForm->FProgramDir);
        platform::IniFile ini(MainForm->FIniFileName);
        ini.writeInteger(SettingsSection, QStringLiteral("KeySize"), SpinEdit1->value());
        ini.writeString(SettingsSection, QStringLiteral("PasteFormat"),
                        MainForm->FRichText ? QStringLiteral("richText") : QStringLiteral("plainText"));
    }
    MainForm->FKeySize = SpinEdit1->value();
    MainForm->PaintKeys();
    done(Accepted);
}

void TOptionsForm::OptionsCancelButtonClick()
{
    done(Rejected);
}

void TOptionsForm::reject()
{
    OptionsCancelButton->click();
}

void TOptionsForm::showEvent(QShowEvent *event)
{
    platform::runGuarded([&] {
        // The selected paste option is the group's one tab stop, and the first of the dialog.
        (RichTextRadioButton->isChecked() ? RichTextRadioButton : PlainTextRadioButton)
            ->setFocus(Qt::ActiveWindowFocusReason);
        // The designed place may lie beyond a small or scaled screen.
        platform::keepOnScreen(this);
    });
    QDialog::showEvent(event);
}

void TOptionsForm::keyPressEvent(QKeyEvent *event)
{
    // Enter presses the push button that has the focus and nothing else.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto *button = qobject_cast<QPushButton *>(focusWidget()))
            button->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
