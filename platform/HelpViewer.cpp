#include "HelpViewer.h"

#include "Error.h"
#include "FileServices.h"
#include "Guarded.h"
#include "ShellOpen.h"

#include <QDir>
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
    const SmallFile file = readSmallFile(path);
    if (file.status != SmallFile::Read) {
        throw Error(tr("Cannot open the help file %1: %2")
                            .arg(QDir::toNativeSeparators(path), file.error));
    }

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

QVariant HelpViewer::loadResource(int type, const QUrl &name)
{
    // Local pages and pictures come through the one reader that never blocks on a FIFO or a
    // device; anything else (the program's own resources) goes the usual way. A file not read
    // gives empty bytes, not nothing: on nothing the document would open the file itself.
    QVariant resource{QByteArray()};
    runGuarded([&] {
        const QUrl url = source().resolved(name);
        if (!url.isLocalFile() && !url.scheme().isEmpty())
            resource = QTextBrowser::loadResource(type, name);
        else
            resource = QVariant(readSmallFile(url.isLocalFile() ? url.toLocalFile() : url.path()).bytes);
    });
    return resource;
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
