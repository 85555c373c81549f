#pragma once

#include "FolderBrowser.h"

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The paths dialog: names the source and destination folders and offers Next, Exit and Browse.
// The banner shows it modally; exec() returns the outcome its handlers chose.
class TPathsDialog : public QDialog
{
    Q_OBJECT

public:
    enum Outcome {
        Proceed = 1, // the checks passed: copy
        Retry,       // the destination's drive will not do: show the dialog again
        End,         // the installer ends
    };

    explicit TPathsDialog(QWidget *parent = nullptr);

    QFrame *Bevel1;
    QLabel *SrcLabel;
    QLabel *DstLabel;
    QLabel *SrcLocation;
    QLineEdit *DstEditBox;
    QPushButton *DirButton;
    QPushButton *NextButton;
    QPushButton *ExitButton;
    platform::FolderBrowser BrowseDirectoryDlg1;

    void NextButtonClick();
    void ExitButtonClick();
    void DirButtonClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};

extern TPathsDialog *PathsDialog;
