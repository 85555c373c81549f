/*
 * Builds throwaway program folders and handles modal windows from timers, which keep firing inside
 * the nested event loop that a modal window runs.
 */
#include "PaletteTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMessageBox>

#include <gtest/gtest.h>


namespace testsupport {

ProgramDir::ProgramDir(const QByteArray &settings)
{
    write(QStringLiteral("Keyzel95.ini"), settings);
}

QString ProgramDir::path() const
{
    return m_dir.path() + QLatin1Char('/');
}

QString ProgramDir::file(const QString &name) const
{
    return path() + name;
}

void ProgramDir::write(const QString &name, const QByteArray &content) const
{
    QFile f(file(name));
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        qFatal("cannot write the test settings file");
}

MessageBoxCloser::MessageBoxCloser()
{
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            m_boxes.append(box->windowTitle() + QLatin1Char('|') + box->text());
            box->buttons().front()->click();
        }
    });
    // With a zero interval the timer fires whenever an event loop has nothing else to do, an open
    // box's own loop included.
    m_timer.start(0);
}

void onNextModal(std::function<void(QWidget *)> action)
{
    // The explicit argument selects the template; a plain call would pick this overload again and
    // recurse without end.
    onNextModal<QWidget>(std::move(action));
}

} // namespace testsupport
