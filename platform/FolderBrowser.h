#pragma once

#include <QString>

class QWidget;

namespace platform {

// A modal folder browser that shows folders only. It opens on the folder it returned last
// time, or on the home folder when it has returned none yet or was cancelled last.
class FolderBrowser
{
public:
    // Runs the browser over parent. True when the user confirmed a folder; selection() then
    // holds it.
    bool execute(QWidget *parent);

    // The confirmed folder's path with a trailing '/'.
    const QString &selection() const { return m_selection; }

private:
    QString m_selection;
};

} // namespace platform
