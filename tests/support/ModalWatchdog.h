#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <chrono>

class QWidget;

// Keeps a test that drives modal windows from hanging. A modal window's loop blocks the test's own
// code, so a script that misses its moment leaves the window open for ever. While a watchdog lives
// it looks at the innermost modal window (or open popup menu) every few milliseconds. When the same
// one has stayed innermost for longer than its patience, the watchdog fails the running test,
// naming every modal window then open (class, title, text), and closes them, innermost first; it
// goes on closing every modal window that opens until it is destroyed, so the test's wait returns
// and the test ends.
//
// Every test of a GUI test program (keyzel_add_test with APP_TITLE) already runs under one with
// the default patience; a test makes one of its own only to be watched more closely:
//
//     ModalWatchdog watchdog(std::chrono::milliseconds(500));
//     box.exec();                 // never answered: fails the test and returns within 0.5 s
//     EXPECT_FALSE(watchdog.fired());
class ModalWatchdog
{
public:
    static constexpr std::chrono::milliseconds defaultPatience{5000};

    explicit ModalWatchdog(std::chrono::milliseconds patience = defaultPatience);
    ModalWatchdog(const ModalWatchdog &) = delete;
    ModalWatchdog &operator=(const ModalWatchdog &) = delete;

    // True once it has failed the test.
    bool fired() const { return m_fired; }

private:
    void look();

    std::chrono::milliseconds m_patience;
    QTimer m_timer;
    QPointer<QWidget> m_innermost;
    QElapsedTimer m_since;
    bool m_fired = false;
};
