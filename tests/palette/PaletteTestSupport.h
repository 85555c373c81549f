#pragma once

// Shared set-up of the Keyzel95 GUI tests: the program's application object (made for the whole
// run), a program folder with its own settings file, and drivers for the modal boxes the program
// opens.

#include <QApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

class QWidget;

namespace testsupport {

// A program folder holding Keyzel95.ini with the given content (UTF-8).
class ProgramDir
{
public:
    explicit ProgramDir(const QByteArray &settings);
    QString path() const; // with a trailing "/"
    QString file(const QString &name) const;
    void write(const QString &name, const QByteArray &content) const;

private:
    QTemporaryDir m_dir;
};

// While it lives, closes every message box as soon as it opens and remembers it as
// "title|text". Other modal windows are left alone.
class MessageBoxCloser
{
public:
    MessageBoxCloser();
    const QStringList &boxes() const { return m_boxes; }
    void clear() { m_boxes.clear(); }

private:
    QTimer m_timer;
    QStringList m_boxes;
};

// Runs action on the first shown modal window of type T from when control next returns to an
// event loop on: the one a modal show is about to run, or one opened from within another modal
// window's loop.
template<typename T>
void onNextModal(std::function<void(T *)> action)
{
    QTimer::singleShot(0, [action] {
        if (auto *modal = qobject_cast<T *>(QApplication::activeModalWidget()); modal && modal->isVisible())
            action(modal);
        else
            onNextModal<T>(action);
    });
}

// The same for a modal window of any type.
void onNextModal(std::function<void(QWidget *)> action);

} // namespace testsupport
