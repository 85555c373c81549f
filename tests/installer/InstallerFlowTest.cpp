/*
 * Drives the installer and uninstaller through their real windows and checks the messages shown,
 * the files on disk and the menu entry. Each flow test queues its steps in a Script and then
 * enters a blocking loop, either expectInstallerEnds or runUninstall, from which the steps are
 * played one by one. Installer tests reach the windows through the globals Form1 and PathsDialog,
 * which the fixture sets and clears, while uninstaller tests start from an installation that their
 * fixture lays out by hand. Both fixtures redirect process-wide environment variables into a
 * temporary folder, so two tests must not run at once in one process.
 */
#include "FileServices.h"
#include "Main.h"
#include "PathScreen.h"
#include "Registration.h"
#include "UninstallFlow.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

namespace {

// The modal loops of the installer block the test's own code, so each flow is a script of steps
// that a polling timer runs from inside whichever loop is current: a step acts once its
// condition holds. An action runs from its own zero-delay timer, so one that opens a modal
// window does not stall the script.
class Script : public QObject
{
public:
    Script()
    {
        // Polling is armed here, but a timer fires only under an event loop, so the steps can be
        // queued after construction without any of them starting early.
        connect(&m_poll, &QTimer::timeout, this, &Script::poll);
        m_poll.start(5);
    }

    // When the paths dialog is the active modal window.
    Script &inDialog(std::function<void()> act)
    {
        // The global is read at each poll, not when the step is queued. A message box on top of
        // the dialog is then the active modal widget, which holds this step back until the box is
        // gone.
        m_steps.push_back({[] { return QApplication::activeModalWidget() == PathsDialog; }, std::move(act)});
        return *this;
    }

    // Answers the next message box with button, recording its text.
    Script &answer(const QString &button)
    {
        // The box is looked up again in the action because the action runs one timer turn after
        // the condition was seen to hold.
        m_steps.push_back({[this] { return newMessageBox() != nullptr; }, [this, button] {
                               QMessageBox *box = newMessageBox();
                               // Marked before the click, so that a box still on screen just after
                               // its answer is not taken for the next one. The text is also saved
                               // first, since the click ends the box.
                               m_answered = box;
                               texts << box->text();
                               for (QAbstractButton *b : box->buttons()) {
                                   // The comparison includes the mnemonic sign, so callers pass
                                   // "&No" rather than "No".
                                   if (b->text() == button)
                                       return b->click();
                               }
                               ADD_FAILURE() << "no button " << button.toStdString() << " on "
                                             << box->text().toStdString();
                           }});
        return *this;
    }

    // When a window of type W is the active modal window.
    template<typename W>
    Script &inModal(std::function<void(W *)> act)
    {
        // The window is cast afresh when the action runs instead of being kept from the check, so
        // act gets whatever is the active modal window at that moment.
        m_steps.push_back({[] { return qobject_cast<W *>(QApplication::activeModalWidget()) != nullptr; },
                           [act] { act(qobject_cast<W *>(QApplication::activeModalWidget())); }});
        return *this;
    }

    // m_busy covers the gap between taking a step off the queue and starting it. It is already
    // false while an action runs, so this can return true during the last action; callers that
    // need the flow to be over must check something else as well.
    bool finished() const { return m_steps.empty() && !m_busy; }

    // Filled by answer() alone, in the order the boxes were answered.
    QStringList texts;

private:
    struct Step
    {
        std::function<bool()> ready;
        std::function<void()> act;
    };

    // A box is new if it is visible and not the one answered last. m_answered is a QPointer, which
    // turns null when its box is destroyed, so a later box that happens to get the same address
    // still counts as new.
    QMessageBox *newMessageBox() const
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        return box && box != m_answered && box->isVisible() ? box : nullptr;
    }

    // Only the front step is tested, so steps run strictly in order and one whose condition never
    // holds blocks all those behind it.
    void poll()
    {
        if (m_busy || m_steps.empty() || !m_steps.front().ready())
            return;
        // Taken off the queue before it runs: if act opens a modal window, the polls made inside
        // that window's loop must find the following step at the front.
        std::function<void()> act = std::move(m_steps.front().act);
        m_steps.pop_front();
        m_busy = true;
        QTimer::singleShot(0, this, [this, act] {
            // Cleared before act rather than after it. A click on Next may return only when a
            // message box has been answered, and the step that answers it could never start while
            // m_busy stayed true.
            m_busy = false;
            act();
        });
    }

    QTimer m_poll;
    std::deque<Step> m_steps;
    bool m_busy = false;
    QPointer<QMessageBox> m_answered;
};

// What the completion message says after an installation into folder that the desktop now knows.
QString completion(const QString &folder)
{
    // Compared for equality with the whole message, so folder has to be spelled as the installer
    // shows it, with the trailing slash.
    return QStringLiteral("InstallationComplete\n\nKeyzel95 is in ") + folder
        + QStringLiteral("\nand in the applications menu (Accessories or Utilities).");
}

void click(QPushButton *button)
{
    // Delivered synchronously: if the button's handler opens a modal window, this returns after
    // that window has closed. Steps therefore make the click their last statement.
    QTest::mouseClick(button, Qt::LeftButton);
}

void typeDestination(const QString &text)
{
    // The box already holds a proposed folder, so it is emptied first. The text then arrives key
    // by key, as it would from a user.
    PathsDialog->DstEditBox->clear();
    QTest::keyClicks(PathsDialog->DstEditBox, text);
}

class InstallerFlow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to write
        // outside the temporary folder.
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(QDir().mkpath(m_home));
        ASSERT_TRUE(QDir().mkpath(m_src));
        // Both variables are settled before the form is built, so the proposed destination falls
        // in the temporary home. With XDG_DATA_HOME unset, the menu entry goes below .local/share
        // in that home, where the copy test looks for it.
        qputenv("HOME", QFile::encodeName(m_home));
        qunsetenv("XDG_DATA_HOME");

        m_form = std::make_unique<TForm1>();
        Form1 = m_form.get();
        m_dialog = std::make_unique<TPathsDialog>(m_form.get());
        PathsDialog = m_dialog.get();

        // Ends in a slash because file names are appended to it directly. Each file's content
        // includes its own name, so a copy stored under the wrong name would be noticed.
        Form1->FSrcPath = m_src;
        for (const QString &name : std::as_const(Form1->FFileNames))
            writeFile(m_src + name, "content of " + name.toUtf8());
        // Only the program gets the execute bit; the copy test later checks that the installed
        // program still has it.
        ASSERT_TRUE(QFile::setPermissions(m_src + QStringLiteral("Keyzel95"),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    void TearDown() override
    {
        // The reverse of SetUp: the dialog is destroyed while the form it was built with still
        // exists, and each global is cleared before its object goes.
        PathsDialog = nullptr;
        m_dialog.reset();
        Form1 = nullptr;
        m_form.reset();
        qputenv("HOME", m_oldHome);
    }

    // The dialog comes up at once instead of after the banner's two seconds.
    void showDialogSoon() { Form1->Timer1->start(0); }

    // Runs the event loop until the script is through and the installer has ended.
    void expectInstallerEnds(const Script &script)
    {
        // Both conditions are needed: the script can count as finished while its last action is
        // still closing windows. The steps must be queued beforehand, since an empty script is
        // finished from the start.
        EXPECT_TRUE(QTest::qWaitFor([&] { return script.finished() && !Form1->isVisible(); }, 10000))
            << "texts so far: " << script.texts.join(QStringLiteral(" | ")).toStdString();
        EXPECT_FALSE(PathsDialog->isVisible());
    }

    // Read when the fixture is constructed, before SetUp overwrites HOME. Member order matters
    // below: m_root has to come before m_home and m_src, whose initialisers use it.
    QByteArray m_oldHome = qgetenv("HOME");
    QTemporaryDir m_root;
    QString m_home = m_root.filePath(QStringLiteral("home"));
    QString m_src = m_root.filePath(QStringLiteral("source/"));
    std::unique_ptr<TForm1> m_form;
    std::unique_ptr<TPathsDialog> m_dialog;
};

} // namespace

TEST_F(InstallerFlow, bannerShowsTheDialogAfterTwoSeconds_exitAsksFirst)
{
    // No event loop has run yet, so the checks up to the timer describe the form as its
    // constructor leaves it.
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_TRUE(Form1->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(Form1->windowTitle(), QStringLiteral("Keyzel95 Install"));
    EXPECT_EQ(Form1->Label1->text(), QStringLiteral("Quorvane Systems Ltd."));
    EXPECT_TRUE(Form1->Label1->font().bold() && Form1->Label1->font().underline());
    EXPECT_EQ(Form1->Timer1->interval(), 2000);
    EXPECT_TRUE(Form1->Timer1->isActive());
    // Only the banner for the first two seconds.
    QTest::qWait(1000);
    // Halfway through the 2000 ms interval, which leaves a second of slack on a slow machine.
    EXPECT_FALSE(PathsDialog->isVisible());

    const QString destination = m_home + QStringLiteral("/Keyzel95/");
    Script script;
    script
        .inDialog([&] {
            // A timer still running would fire again inside the dialog's own loop.
            EXPECT_FALSE(Form1->Timer1->isActive());
            EXPECT_EQ(PathsDialog->SrcLocation->text(), m_src);
            EXPECT_EQ(PathsDialog->DstEditBox->text(), destination);
            EXPECT_EQ(QApplication::focusWidget(), PathsDialog->NextButton);
            EXPECT_TRUE(PathsDialog->NextButton->isDefault());
            click(PathsDialog->ExitButton);
        })
        .answer(QStringLiteral("&No"))
        .inDialog([&] {
            EXPECT_EQ(PathsDialog->DstEditBox->text(), destination);
            click(PathsDialog->ExitButton);
        })
        .answer(QStringLiteral("&Yes"));
    expectInstallerEnds(script);
    // Two copies of the question, one for each click on Exit: the first was answered No and led
    // back to the dialog, the second ended the installer.
    EXPECT_EQ(script.texts, QStringList(2, QStringLiteral("Are you sure you want to exit?")));
    EXPECT_FALSE(QFileInfo::exists(destination));
}

TEST_F(InstallerFlow, escapeDoesNothing_closeBoxAsksLikeExit)
{
    showDialogSoon();
    Script script;
    script
        .inDialog([] {
            // A plain QDialog is rejected by Escape, so the dialog has to handle this key
            // differently.
            QTest::keyClick(PathsDialog, Qt::Key_Escape);
            EXPECT_TRUE(PathsDialog->isVisible());
            PathsDialog->close();
        })
        .answer(QStringLiteral("&No"))
        .inDialog([] { PathsDialog->close(); })
        .answer(QStringLiteral("&Yes"));
    expectInstallerEnds(script);
    // The two texts belong to the two close() calls, so Escape did not even raise the question.
    EXPECT_EQ(script.texts, QStringList(2, QStringLiteral("Are you sure you want to exit?")));
}

TEST_F(InstallerFlow, closingTheBannerFirstEndsWithoutTheDialog)
{
    // The 50 ms run out well within the 200 ms wait, so a timer that survived the closing of the
    // banner would have brought up the dialog by then.
    Form1->Timer1->start(50);
    Form1->close();
    QTest::qWait(200);
    EXPECT_FALSE(Form1->isVisible());
    EXPECT_FALSE(PathsDialog->isVisible());
    EXPECT_FALSE(Form1->Timer1->isActive());
}

TEST_F(InstallerFlow, nextIntoATypedNestedFolderCopiesAllSixAndCompletes)
{
    showDialogSoon();
    Script script;
    script.inDialog([] {
        // Covers three adjustments at once: the outer spaces are dropped, ~ becomes the home
        // folder and a slash is appended. Neither Apps nor Keyzel95 exists yet, so both levels
        // have to be created.
        typeDestination(QStringLiteral("  ~/Apps/Keyzel95  "));
        // Return in the edit box has to work like Next, the dialog's default button.
        QTest::keyClick(PathsDialog->DstEditBox, Qt::Key_Return);
    })
        .answer(QStringLiteral("OK"));
    expectInstallerEnds(script);

    const QString destination = m_home + QStringLiteral("/Apps/Keyzel95/");
    EXPECT_EQ(Form1->FDstPath, destination);
    EXPECT_EQ(script.texts, QStringList{completion(destination)});
    for (const QString &name : std::as_const(Form1->FFileNames))
        EXPECT_EQ(readFile(destination + name), "content of " + name.toUtf8()) << name.toStdString();
    EXPECT_TRUE(QFileInfo(destination + QStringLiteral("Keyzel95")).isExecutable());
    // Hidden files are counted too, so a temporary file left over from copying would make the
    // number differ from six.
    EXPECT_EQ(QDir(destination).entryList(QDir::Files | QDir::Hidden).size(), 6);
    // The desktop knows it: the entry starts the copy just made, the icon is beside the theme's.
    const QString data = m_home + QStringLiteral("/.local/share/");
    const QString entry = QString::fromUtf8(readFile(data + QStringLiteral("applications/" KEYZEL_APP_ID ".desktop")));
    // The closing quote and line break are part of the match, so the command must end right after
    // the program's path.
    EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=\"") + destination + QStringLiteral("Keyzel95\"\n"))) << entry.toStdString();
    // The uninstall command starts the running executable, which in this test is the test program
    // itself.
    EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=\"") + QCoreApplication::applicationFilePath()
                               + QStringLiteral("\" --uninstall \"") + destination + QStringLiteral("\"\n")))
        << entry.toStdString();
    EXPECT_TRUE(readFile(data + QStringLiteral("icons/hicolor/scalable/apps/" KEYZEL_APP_ID ".svg")).startsWith("<?xml"));
}

TEST_F(InstallerFlow, tooLittleSpaceBringsTheDialogBack)
{
    int queries = 0;
    // Replaces the real free-space query. The first call reports 999,999 and every later one
    // 1,000,000, so the two attempts sit on either side of the limit: the first must be refused
    // and the second accepted. The counter is captured by reference and has to outlive the flow.
    Form1->FFreeSpace = [&queries](const QString &) -> std::optional<quint64> {
        return ++queries == 1 ? 999'999 : 1'000'000;
    };
    const QString destination = m_home + QStringLiteral("/Keyzel95/");
    showDialogSoon();
    Script script;
    script.inDialog([] { click(PathsDialog->NextButton); })
        .answer(QStringLiteral("OK"))
        .inDialog([&] {
            // showDialogSoon set the interval to 0, so the 10 comes from the installer itself,
            // which reuses the banner's timer to bring the dialog back.
            EXPECT_EQ(Form1->Timer1->interval(), 10);
            // Space is checked before the destination is created, so a refusal leaves no empty
            // folder behind.
            EXPECT_FALSE(QFileInfo::exists(destination));
            EXPECT_EQ(PathsDialog->DstEditBox->text(), destination);
            click(PathsDialog->NextButton);
        })
        .answer(QStringLiteral("OK"));
    expectInstallerEnds(script);
    // The mount point is looked up for the home folder because that exists throughout, while the
    // destination does not exist when the message appears.
    EXPECT_EQ(script.texts,
              (QStringList{QStringLiteral("Insufficient disk space on drive ") + platform::mountPoint(m_home),
                           completion(destination)}));
    EXPECT_EQ(readFile(destination + QStringLiteral("Install.txt")), "content of Install.txt");
}

TEST_F(InstallerFlow, aFailedFileIsListedAndAKeptFileIsNot)
{
    const QString destination = m_root.filePath(QStringLiteral("dst/"));
    ASSERT_TRUE(QDir().mkpath(destination));
    // Different content from the shipped file, which makes the installer ask before replacing it.
    // The removed Vendor.txt then supplies a genuine copy failure in the same run.
    writeFile(destination + QStringLiteral("Keyzel95.ini"), "my settings");
    ASSERT_TRUE(QFile::remove(m_src + QStringLiteral("Vendor.txt")));
    showDialogSoon();
    Script script;
    script.inDialog([&] {
        typeDestination(destination);
        click(PathsDialog->NextButton);
    })
        .answer(QStringLiteral("&No"))
        .answer(QStringLiteral("OK"))
        .answer(QStringLiteral("OK"));
    expectInstallerEnds(script);

    ASSERT_EQ(script.texts.size(), 3);
    EXPECT_TRUE(script.texts[0].contains(destination + QStringLiteral("Keyzel95.ini")));
    EXPECT_TRUE(script.texts[1].contains(m_src + QStringLiteral("Vendor.txt")));
    // Takes the place of the completion message. Keyzel95.ini is not listed because keeping it was
    // the user's choice, not a failure.
    EXPECT_EQ(script.texts[2], QStringLiteral("These files were not installed:\n\nVendor.txt"));
    EXPECT_EQ(readFile(destination + QStringLiteral("Keyzel95.ini")), "my settings");
    EXPECT_EQ(readFile(destination + QStringLiteral("Install.txt")), "content of Install.txt");
}

TEST_F(InstallerFlow, badTypedPathsAndUncreatableFoldersKeepTheUserInTheDialog)
{
    const QString file = m_root.filePath(QStringLiteral("file"));
    writeFile(file, "data");
    showDialogSoon();
    Script script;
    script.inDialog([] {
        // A relative path is turned down, and the next step finds it in the box exactly as typed,
        // ready for correction.
        typeDestination(QStringLiteral("Apps/Keyzel95"));
        click(PathsDialog->NextButton);
    })
        .answer(QStringLiteral("OK"))
        .inDialog([&] {
            EXPECT_EQ(PathsDialog->DstEditBox->text(), QStringLiteral("Apps/Keyzel95"));
            // The parent is a regular file, so creating the folder fails whatever rights the user
            // has.
            typeDestination(file + QStringLiteral("/Keyzel95"));
            click(PathsDialog->NextButton);
        })
        .answer(QStringLiteral("OK"))
        .inDialog([&] {
            // This path passed the format check before creation failed, so it comes back in
            // normalised form with the trailing slash, unlike the rejected one above.
            EXPECT_EQ(PathsDialog->DstEditBox->text(), file + QStringLiteral("/Keyzel95/"));
            click(PathsDialog->ExitButton);
        })
        .answer(QStringLiteral("&Yes"));
    expectInstallerEnds(script);
    ASSERT_EQ(script.texts.size(), 3);
    EXPECT_TRUE(script.texts[0].contains(QStringLiteral("full folder path")));
    EXPECT_EQ(script.texts[1], QStringLiteral("Unable to create directory ") + file + QStringLiteral("/Keyzel95/"));
    EXPECT_EQ(readFile(file), "data");
}

TEST_F(InstallerFlow, aMissingSourceFolderEndsBeforeAnythingIsCreated)
{
    Form1->FSrcPath = m_root.filePath(QStringLiteral("gone/"));
    showDialogSoon();
    Script script;
    // A single OK ends the installer: unlike a bad destination, a missing source does not lead
    // back to the dialog.
    script.inDialog([] { click(PathsDialog->NextButton); }).answer(QStringLiteral("OK"));
    expectInstallerEnds(script);
    EXPECT_EQ(script.texts, QStringList{QStringLiteral("Cannot find source path ") + Form1->FSrcPath});
    EXPECT_FALSE(QFileInfo::exists(m_home + QStringLiteral("/Keyzel95")));
}

TEST_F(InstallerFlow, browseSetsTheDestinationAndReopensWhereItWasLeft)
{
    const QString chosen = m_root.filePath(QStringLiteral("chosen"));
    ASSERT_TRUE(QDir().mkpath(chosen));
    showDialogSoon();
    Script script;
    script.inDialog([] { click(PathsDialog->DirButton); })
        .inModal<QFileDialog>([&](QFileDialog *browser) {
            // Canonical paths are compared because the temporary folder may be reached through a
            // link. Both folders must exist, as canonicalPath() is empty for a missing one.
            EXPECT_EQ(QDir(browser->directory()).canonicalPath(), QDir(m_home).canonicalPath());
            browser->setDirectory(chosen);
            // The cast is needed because accept() is protected in QFileDialog but public in
            // QDialog; being virtual, it still runs the file dialog's version.
            static_cast<QDialog *>(browser)->accept(); // QFileDialog::accept, as the Choose button
        })
        .inDialog([&] {
            EXPECT_EQ(PathsDialog->DstEditBox->text(), chosen + QLatin1Char('/'));
            EXPECT_EQ(Form1->FDstPath, chosen + QLatin1Char('/'));
            click(PathsDialog->DirButton);
        })
        .inModal<QFileDialog>([&](QFileDialog *browser) {
            EXPECT_EQ(QDir(browser->directory()).canonicalPath(), QDir(chosen).canonicalPath());
            browser->reject();
        })
        .inDialog([&] {
            EXPECT_EQ(Form1->FDstPath, chosen + QLatin1Char('/'));
            click(PathsDialog->DirButton);
        })
        .inModal<QFileDialog>([&](QFileDialog *browser) {
            // The browser starts in home, then in chosen, then in home again, while FDstPath stays
            // at chosen after both cancellations. The starting folder is therefore not simply
            // taken from the destination.
            EXPECT_EQ(QDir(browser->directory()).canonicalPath(), QDir(m_home).canonicalPath());
            browser->reject();
        })
        .inDialog([] { click(PathsDialog->NextButton); })
        .answer(QStringLiteral("OK"));
    expectInstallerEnds(script);
    EXPECT_EQ(script.texts, QStringList{completion(chosen + QLatin1Char('/'))});
    EXPECT_EQ(readFile(chosen + QStringLiteral("/Keyzel95.wri")), "content of Keyzel95.wri");
}

namespace {

// Fails the test if the modal windows are still up after a while: names the window found and
// closes every modal window, so a stuck flow ends instead of hanging.
class Watchdog
{
public:
    explicit Watchdog(int ms)
    {
        m_timer.setSingleShot(true);
        // runUninstall blocks the test, so the time limit has to act from inside the modal loop.
        // The connection ends with m_timer, so a Watchdog that goes out of scope in time reports
        // nothing.
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            QWidget *modal = QApplication::activeModalWidget();
            ADD_FAILURE() << "still waiting in " << (modal ? modal->windowTitle().toStdString() : "no window")
                          << ": " << (qobject_cast<QMessageBox *>(modal) ? qobject_cast<QMessageBox *>(modal)->text().toStdString() : "");
            // Bounded because a window may refuse to close or another may open after it.
            for (int i = 0; i < 20 && QApplication::activeModalWidget(); ++i)
                QApplication::activeModalWidget()->close();
        });
        m_timer.start(ms);
    }

private:
    QTimer m_timer;
};

class UninstallFlow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_root.filePath(QStringLiteral("data"))));
        ASSERT_TRUE(QDir().mkpath(m_src));
        ASSERT_TRUE(QDir().mkpath(m_folder));
        // The same content goes into both folders, so Keyzel95.ini counts as unchanged unless a
        // test rewrites it.
        for (const QString &name : installer::shippedFileNames()) {
            writeFile(m_src + name, "shipped " + name.toUtf8());
            writeFile(m_folder + name, "shipped " + name.toUtf8());
        }
        // The result holds a problem text if registering failed, so an empty one means success.
        ASSERT_FALSE(installer::registerInstallation(m_folder, m_src + QStringLiteral("Install")));
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", m_oldData); }

    QByteArray m_oldData = qgetenv("XDG_DATA_HOME");
    QTemporaryDir m_root;
    QString m_src = m_root.filePath(QStringLiteral("src/"));
    QString m_folder = m_root.filePath(QStringLiteral("Keyzel95/"));
};

} // namespace

TEST_F(UninstallFlow, asksFirstThenAboutChangedSettingsAndTellsWhatIsLeft)
{
    writeFile(m_folder + QStringLiteral("Keyzel95.ini"), "my languages");
    Watchdog watchdog(20000);
    Script script;
    script.answer(QStringLiteral("&Yes")).answer(QStringLiteral("&No")).answer(QStringLiteral("OK"));
    // Returns only after the last box is answered, which is why the script is complete before this
    // call. Keeping the settings file still gives 0.
    EXPECT_EQ(runUninstall(m_folder, m_src + QStringLiteral("Keyzel95.ini")), 0);
    EXPECT_TRUE(script.finished());
    ASSERT_EQ(script.texts.size(), 3);
    EXPECT_EQ(script.texts[0], QStringLiteral("Remove Keyzel95 from %1 and from the applications menu?").arg(m_folder));
    EXPECT_TRUE(script.texts[1].startsWith(m_folder + QStringLiteral("Keyzel95.ini differs")));
    // One arg() call fills both places marked %1.
    EXPECT_EQ(script.texts[2], QStringLiteral("Keyzel95 has been removed from %1\n\nLeft in place:\n%1Keyzel95.ini")
                                   .arg(m_folder));
    EXPECT_EQ(QDir(m_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("Keyzel95.ini")});
    EXPECT_FALSE(QFileInfo::exists(installer::desktopEntryPath()));
    EXPECT_FALSE(QFileInfo::exists(installer::iconPath()));
}

TEST_F(UninstallFlow, answeredNoRemovesNothing_notInstalledSaysSo)
{
    Watchdog watchdog(20000);
    Script script;
    // One script serves both runs: the No ends the first without another box, so the OK waits for
    // the notice of the second.
    script.answer(QStringLiteral("&No")).answer(QStringLiteral("OK"));
    EXPECT_EQ(runUninstall(m_folder, m_src + QStringLiteral("Keyzel95.ini")), 0);
    EXPECT_EQ(QDir(m_folder).entryList(QDir::Files).size(), 6);
    EXPECT_TRUE(QFileInfo::exists(installer::desktopEntryPath()));

    const QString empty = m_root.filePath(QStringLiteral("empty/"));
    ASSERT_TRUE(QDir().mkpath(empty));
    // The menu entry exists but names the other folder, and this one holds no shipped file, so
    // nothing is found to remove.
    EXPECT_EQ(runUninstall(empty, m_src + QStringLiteral("Keyzel95.ini")), 0);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(script.texts, (QStringList{QStringLiteral("Remove Keyzel95 from %1 and from the applications menu?").arg(m_folder),
                                         QStringLiteral("Keyzel95 is not installed in ") + empty}));
    EXPECT_TRUE(QFileInfo::exists(empty));
}
