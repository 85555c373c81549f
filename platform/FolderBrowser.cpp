/*
 * Runs a modal dialog and keeps its outcome in m_selection, which is both the caller's result and
 * the next dialog's starting folder.
 */
#include "FolderBrowser.h"

#include "FileServices.h"

#include <QDir>
#include <QFileDialog>

namespace platform {

bool FolderBrowser::execute(QWidget *parent)
{
    QFileDialog dialog(parent, QStringLiteral("Browse for Folder"),
                       m_selection.isEmpty() ? QDir::homePath() : m_selection);
    dialog.setObjectName(QStringLiteral("FolderBrowser"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    const bool confirmed = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
        && !dialog.selectedFiles().constFirst().isEmpty();
    // A cancel drops the earlier folder too, so selection() is empty after a false return.
    m_selection = confirmed ? withTrailingSlash(dialog.selectedFiles().constFirst()) : QString();
    return confirmed;
}

} // namespace platform
