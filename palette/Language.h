#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

// The list of languages of the settings file; choosing one makes it the main window's language.
class TLanguageDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TLanguageDlg(QWidget *parent = nullptr);

    QListWidget *ListBox1;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
    QPushButton *NewLanguageBtn;

    // Fills the list with the items of a comma text, empty items included; nothing selected.
    void ConvertCSVtoStrings(const QString &text);

    void OKBtnClick();
    void CancelBtnClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

extern TLanguageDlg *LanguageDlg;
