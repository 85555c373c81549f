#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class TVersionInfoResource;

// The About box: product, build number from the program's own version resource, and the maker.
// Creating it shows it modally at once; later shows go through exec().
class TAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TAbout(QWidget *parent = nullptr);

    QLabel *Image2;
    QLabel *StaticText1;
    QLabel *Label3;
    QLabel *StaticText2;
    QLabel *StaticText5;
    QLabel *StaticText6;
    QLabel *StaticText7;
    QLabel *StaticText8;
    QLabel *StaticText9;
    QLabel *Label4;
    QLabel *StaticText10;
    QPushButton *Button1;
    TVersionInfoResource *VersionInfoResource1;

    void Button1Click();
    void Label4Click();

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    // Shows the link in the desktop's link colour, made readable on the box where needed.
    void ShowLinkReadably();
};

extern TAbout *About;
