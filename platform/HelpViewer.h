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
    // Throws Error when the file cannot be read.
    void showFile(const QString &path);

protected:
    void doSetSource(const QUrl &url, QTextDocument::ResourceType type) override;
};

} // namespace platform
