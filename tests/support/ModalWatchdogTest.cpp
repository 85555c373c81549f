/*
 * Checks both sides of the watchdog: that it ends a stuck test with one failure naming the
 * windows, and that it leaves a slow but moving test alone. failuresOf() intercepts the failures a
 * body reports, so an expected failure can be inspected instead of failing the real test. Each
 * watchdog is created inside such a body, so its reports are intercepted too. The windows are
 * driven by single-shot timers, which run once exec() has started its event loop.
 */
#include "ModalWatchdog.h"

#include "Guarded.h"
#include "MessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Like the installer's paths dialog, it answers its close box with a question of its own, here
// by staying open.
class StubbornDialog : public QDialog
{
protected:
    void closeEvent(QCloseEvent *event) override
    {
        platform::runGuarded([event] { event->ignore(); });
    }
};

// The failures that body reports, caught instead of failing this test.
std::vector<std::string> failuresOf(const std::function<void()> &body)
{
    // Declared outside the inner block: the reporter writes into it while body runs, and the
    // block's end restores normal reporting before the messages are read.
    testing::TestPartResultArray results;
    {
        const testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        body();
    }
    std::vector<std::string> messages;
    for (int i = 0; i < results.size(); ++i)
        messages.push_back(results.GetTestPartResult(i).message());
    return messages;
}

} // namespace

TEST(ModalWatchdog, failsTheTestNamingTheStuckWindowsAndClosesEveryOne)
{
    struct Case
    {
        const char *name;
        std::function<void()> hang; // returns only once its windows are closed
        std::vector<std::string> named;
    };
    const Case cases[] = {
        {"a box nobody answers over a dialog that refuses to close, then another box",
         [] {
             StubbornDialog dialog;
             dialog.setObjectName(QStringLiteral("Stubborn"));
             dialog.setWindowTitle(QStringLiteral("Paths"));
             QLabel label(QStringLiteral("Where to?"), &dialog);
             // Both flags start at the value that would fail the checks, so the lambda must really
             // have got past the first box and been refused by the second.
             bool askedAfter = false;
             bool answeredYes = true;
             // Runs inside dialog.exec(). The watchdog closes the first box and the dialog in one
             // tick, but exec() cannot return until this lambda does, so the second box opens
             // after the failure was reported and has to be closed by a later tick.
             QTimer::singleShot(0, &dialog, platform::guarded([&] {
                 platform::informationBox(QStringLiteral("Nobody answers this"));
                 askedAfter = true;
                 answeredYes = platform::confirmBox(QStringLiteral("Opened once the test has failed"));
             }));
             dialog.exec();
             EXPECT_TRUE(askedAfter);
             EXPECT_FALSE(answeredYes);
             EXPECT_FALSE(dialog.isVisible());
         },
         {"QMessageBox \"Information\" (): Nobody answers this", "QDialog \"Paths\" (Stubborn): Where to?"}},
        {"a popup menu left open",
         [] {
             QMenu menu;
             menu.addAction(QStringLiteral("First item"));
             menu.addAction(QStringLiteral("Second item"));
             // exec() returns the chosen action, so null means the menu was closed without a
             // choice.
             EXPECT_EQ(menu.exec(QPoint(20, 20)), nullptr);
         },
         {"QMenu \"\" (): First item | Second item"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bool fired = false;
        const std::vector<std::string> failures = failuresOf([&] {
            const ModalWatchdog watchdog(300ms);
            c.hang();
            // Read here because the watchdog is gone once the body returns.
            fired = watchdog.fired();
        });
        EXPECT_TRUE(fired);
        // Exactly one failure means the watchdog reported once and also that the EXPECT checks
        // inside hang() passed, since those are intercepted as well. It is an ASSERT because
        // failures[0] is read next.
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_NE(failures[0].find("no progress for 300 ms"), std::string::npos) << failures[0];
        for (const std::string &window : c.named)
            EXPECT_NE(failures[0].find(window), std::string::npos) << failures[0];
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}

TEST(ModalWatchdog, aTestThatMovesOnIsLeftAloneHoweverLongItTakes)
{
    // Five boxes, one after the other over an open dialog, each answered well within the patience
    // though all of them together take longer.
    bool fired = true;
    int answered = 0;
    const std::vector<std::string> failures = failuresOf([&] {
        const ModalWatchdog watchdog(1500ms);
        QDialog dialog;
        QTimer::singleShot(0, &dialog, platform::guarded([&] {
            for (int i = 0; i < 5; ++i) {
                // Set up before the box opens, since informationBox() blocks until it is answered.
                // Five waits of 400 ms make about 2000 ms, more than the 1500 ms patience, yet
                // each new box restarts the watchdog's clock.
                QTimer::singleShot(400, &dialog, platform::guarded([&] {
                    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                        // The click ends the box's loop, which lets informationBox() return and
                        // the for loop go on to the next box.
                        box->buttons().constFirst()->click();
                        ++answered;
                    }
                }));
                platform::informationBox(QStringLiteral("Box %1").arg(i + 1));
            }
            // Without this the dialog would stay open after the fifth box and the watchdog would
            // fire.
            dialog.accept();
        }));
        dialog.exec();
        fired = watchdog.fired();
    });
    EXPECT_FALSE(fired);
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(answered, 5);
}
