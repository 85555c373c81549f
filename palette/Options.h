#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
namespace platform {
class SpinEdit;
}

// The two preferences besides the languages: paste format and key size. TMainForm::Options1Click
// fills and shows it; Ok saves both to the settings file and applies them.
class TOptionsForm : public QDialog
{
    Q_OBJECT

public:
    explicit TOptionsForm(QWidget *parent = nullptr);

    QGroupBox *GroupBox1;
    QRadioButton *PlainTextRadioButton;
    QRadioButton *RichTextRadioButton;
    QPushButton *OptionsOkButton;
    QPushButton *OptionsCancelButton;
    platform::SpinEdit *SpinEdit1;
    QLabel *Label1;

    void OptionsOkButtonClick();
    void OptionsCancelButtonClick();

    // Esc and the close box press the Cancel button.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

extern TOptionsForm *OptionsForm;
