#include "HelpViewer.h"

#include "Error.h"
#include "Guarded.h"
#include "ShellOpen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

namespace platform {

HelpViewer::HelpViewer(QWidget *parent)
    : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowFlag(Qt::Window);
    setWindowTitle(tr("%1 Help").arg(QGuiApplication::applicationDisplayName()));
    resize(640, 480);
}

void HelpViewer::showFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw Error(tr("Cannot open the help file %1: %2")
                            .arg(QDir::toNativeSeparators(path), file.errorString()));
    }
    file.close();

    const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    // setSource alone keeps the loaded document when only the fragment differs.
    const bool sameFile = source().adjusted(QUrl::RemoveFragment) == url;
    setSource(url);
    if (sameFile)
        reload();
    show();
    raise();
    activateWindow();
}

void HelpViewer::doSetSource(const QUrl &url, QTextDocument::ResourceType type)
{
    runGuarded([&] {
        if (url.isRelative() || url.isLocalFile() || url.scheme() == u"qrc")
            QTextBrowser::doSetSource(url, type);
        else
            shellOpen(url.toString());
    });
}

} // namespace platform
