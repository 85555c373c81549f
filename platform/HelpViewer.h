#pragma once

#include <QTextBrowser>

namespace platform {

// The program's own help window: a non-modal browser for one HTML help file. Links inside the
// help (anchors, other local files) open in the window; web and mail links go to the desktop
// through shellOpen.
class HelpViewer : public QTextBrowser
{
    Q_OBJECT

public:
    explicit HelpViewer(QWidget *parent = nullptr);

    // Loads the file at path afresh, shows it from its start and brings the window to the front.
    // Throws Error when the file cannot be read. Pages and pictures are read as small regular
    // files only (readSmallFile): a FIFO or a device never blocks or floods the window.
    void showFile(const QString &path);

protected:
    QVariant loadResource(int type, const QUrl &name) override;
    void doSetSource(const QUrl &url, QTextDocument::ResourceType type) override;
};

} // namespace platform
