#include "Main.h"

#include "Guarded.h"
#include "InstallSteps.h"
#include "MessageBoxes.h"
#include "PathScreen.h"
#include "Registration.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QTimer>

#include <memory>

TForm1 *Form1 = nullptr;

TForm1::TForm1(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , Label1(new QLabel(QStringLiteral("Quorvane Systems Ltd."), this))
    , Timer1(new QTimer(this))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Keyzel95 Install"));
    QPalette blue = palette();
    blue.setColor(QPalette::Window, Qt::blue);
    setPalette(blue);
    setAutoFillBackground(true);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    setFont(font);
    // Maximized it covers the screen; so it does where no window manager maximizes it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());

    Label1->setObjectName(QStringLiteral("Label1"));
    QFont labelFont(QStringLiteral("Arial"));
    labelFont.setStyleHint(QFont::SansSerif);
    labelFont.setPixelSize(29);
    labelFont.setBold(true);
    labelFont.setUnderline(true);
    Label1->setFont(labelFont);
    QPalette white = Label1->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    Label1->setPalette(white);
    Label1->move(106, 49);
    Label1->adjustSize();

    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(2000);
    connect(Timer1, &QTimer::timeout, this, platform::guarded([this] { Timer1Timer(); }));

    FormCreate();
    Timer1->start();
    // Like the designed form, the banner is on screen from its creation.
    showMaximized();
}

void TForm1::FormCreate()
{
    FFileNames = installer::shippedFileNames();
    FRequiredSpace = 1000000;
    FSrcPath = platform::withTrailingSlash(QCoreApplication::applicationDirPath());
    FDstPath = installer::defaultDestination();
    FFreeSpace = platform::freeSpace;
}

void TForm1::Timer1Timer()
{
    // Off while the dialog is up; only a retry starts it again.
    Timer1->stop();
    PathsDialog->SrcLocation->setText(FSrcPath);
    PathsDialog->SrcLocation->setToolTip(Qt::convertFromPlainText(FSrcPath, Qt::WhiteSpaceNoWrap));
    PathsDialog->DstEditBox->setText(FDstPath);
    PathsDialog->NextButton->setFocus();
    switch (PathsDialog->exec()) {
    case TPathsDialog::Proceed:
        copyFiles();
        break;
    case TPathsDialog::Retry:
        retry();
        break;
    default:
        close();
        break;
    }
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // Closed before the dialog has shown: the installer ends without it.
    Timer1->stop();
    QWidget::closeEvent(event);
}

void TForm1::retry()
{
    Timer1->setInterval(10);
    Timer1->start();
}

void TForm1::copyFiles()
{
    if (!installer::createFolders(FDstPath)) {
        platform::informationBox(QStringLiteral("Unable to create directory ") + FDstPath);
        retry();
        return;
    }

    QStringList notInstalled;
    for (const QString &name : std::as_const(FFileNames)) {
        // Made when the copy itself starts: a progress dialog shows itself after a few seconds,
        // which must not happen while a replace question waits.
        std::unique_ptr<QProgressDialog> progress;
        const auto showProgress = [&](qint64 copied, qint64 total) {
            if (!progress) {
                progress = std::make_unique<QProgressDialog>(this);
                progress->setObjectName(QStringLiteral("CopyProgress"));
                progress->setWindowTitle(QStringLiteral("Copying"));
                // The paths are shown as they are, never read as markup.
                auto *label = new QLabel(progress.get());
                label->setTextFormat(Qt::PlainText);
                progress->setLabel(label);
                progress->setLabelText(QStringLiteral("Copying %1 to %2").arg(name, FDstPath));
                progress->setCancelButton(nullptr);
                progress->setWindowModality(Qt::ApplicationModal);
                progress->setRange(0, 100);
                progress->show();
            }
            // The copy runs on this thread; the window is painted between blocks.
            progress->setValue(total > 0 ? int(copied * 100 / total) : 100);
            QCoreApplication::processEvents();
        };
        const installer::FileOutcome outcome = installer::installFile(
            FSrcPath, FDstPath, name, platform::confirmBox, showProgress);
        progress.reset();
        if (outcome.result == installer::FileResult::Failed) {
            platform::informationBox(outcome.message);
            notInstalled << name;
        }
    }

    if (notInstalled.isEmpty())
        platform::informationBox(installer::completeInstallation(FDstPath, QCoreApplication::applicationFilePath()));
    else
        platform::informationBox(QStringLiteral("These files were not installed:\n\n")
                                 + notInstalled.join(QLatin1Char('\n')));
    close();
}
