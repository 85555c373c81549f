#pragma once

#include "FileServices.h"

#include <QStringList>
#include <QWidget>

class QLabel;
class QTimer;

// The installer's banner and main window: a maximized blue screen with the maker's name. Its
// timer shows the paths dialog; what the dialog decides happens here.
class TForm1 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);

    QLabel *Label1;
    QTimer *Timer1;

    // The installation, read and written by the paths dialog.
    QString FSrcPath;              // the installer's own folder, ending with '/'
    QString FDstPath;              // the destination folder, ending with '/'
    quint64 FRequiredSpace;        // bytes the destination's drive must offer
    QStringList FFileNames;        // the files to copy, in copy order
    platform::FreeSpaceQuery FFreeSpace; // how free space is asked for; tests put a fake here

    void Timer1Timer();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void retry();
    void copyFiles();
};

extern TForm1 *Form1;
