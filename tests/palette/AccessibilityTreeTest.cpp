// The palette's windows as a screen reader gets them: the program runs on a private X server and
// session bus with Qt's AT-SPI bridge on, and pyatspi, a client of the real registry, reads the
// tree back.
#include "Application.h"
#include "CharNames.h"
#include "Keyzel.h"
#include "Language.h"
#include "Options.h"
#include "PaletteTestSupport.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A helper program started for the test and stopped with it, whose first line of output says
// where it serves (a display number, a bus address).
class Daemon
{
public:
    // Does not wait for the start; a program that could not run shows up as an empty firstLine().
    // Standard error is thrown away, so it can neither mix with that line nor fill a pipe nobody
    // reads.
    Daemon(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
    {
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(program, arguments);
    }

    ~Daemon()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        // Asks first, so that the server can clean up after itself, and kills it only after five
        // seconds.
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    Daemon(const Daemon &) = delete;
    Daemon &operator=(const Daemon &) = delete;

    // Empty when the program wrote no line within the time.
    QString firstLine(int milliseconds)
    {
        // One deadline covers all the waits, so output arriving in pieces does not start the time
        // afresh.
        QDeadlineTimer deadline(milliseconds);
        while (!m_process.canReadLine()) {
            // Reached only when no whole line is buffered, so a program that wrote its line and
            // then ended still has it returned.
            if (m_process.state() == QProcess::NotRunning || !m_process.waitForReadyRead(int(deadline.remainingTime())))
                return {};
        }
        return QString::fromLocal8Bit(m_process.readLine()).trimmed();
    }

private:
    QProcess m_process;
};

// A Python 3 that can import pyatspi; empty when there is none.
QString pythonWithPyatspi()
{
    // The system's Python comes first because a distribution installs pyatspi for that one, while
    // the python3 on PATH may be another.
    for (const QString &python : {QStringLiteral("/usr/bin/python3"), QStandardPaths::findExecutable(QStringLiteral("python3"))}) {
        if (python.isEmpty())
            continue;
        QProcess probe;
        probe.start(python, {QStringLiteral("-c"), QStringLiteral("import pyatspi")});
        if (probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return python;
    }
    return {};
}

// Visits a node before its children, in tree order. Each step of the path reads like push button
// "Name", and every call builds its own list, so siblings do not see each other's steps.
void forEachNode(const QJsonObject &node, const QStringList &path, const std::function<void(const QJsonObject &, const QStringList &)> &visit)
{
    const QStringList here = path + QStringList{node[u"role"].toString() + QStringLiteral(" \"") + node[u"name"].toString() + u'"'};
    visit(node, here);
    for (const QJsonValue child : node[u"children"].toArray())
        forEachNode(child.toObject(), here, visit);
}

// Returns the first match in tree order. The walk still runs to its end, but match is not asked
// again once something is found. An empty object means no match, and reading a name from it gives
// an empty string.
QJsonObject findNode(const QJsonObject &root, const std::function<bool(const QJsonObject &)> &match)
{
    QJsonObject found;
    forEachNode(root, {}, [&](const QJsonObject &node, const QStringList &) {
        if (found.isEmpty() && match(node))
            found = node;
    });
    return found;
}

bool isRole(const QJsonObject &node, const char *role)
{
    return node[u"role"].toString() == QLatin1String(role);
}

} // namespace

TEST(AccessibilityTree, screenReadersFindEveryControlNamedAndOnlyTheKeysInUse)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        GTEST_SKIP() << "no X server can be started: Xvfb is not installed (Debian: xvfb)";
    const QString dbusDaemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (dbusDaemon.isEmpty())
        GTEST_SKIP() << "no session bus can be started: dbus-daemon is not installed (Debian: dbus)";
    const QString python = pythonWithPyatspi();
    if (python.isEmpty())
        GTEST_SKIP() << "no AT-SPI client: python3 cannot import pyatspi (Debian: python3-pyatspi)";

    // This copy grows step by step: the bus gets DISPLAY, because services it starts inherit its
    // environment, and the reader later gets both DISPLAY and the bus address.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With -displayfd 1 Xvfb picks a free display itself and writes its number to standard output
    // once it is ready, so parallel runs do not collide and firstLine() also waits for readiness.
    // Both daemons are declared before the application and so outlive it; Qt's xcb plugin ends the
    // process when its server goes away.
    Daemon xServer(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                          QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")},
                   environment);
    const QString display = xServer.firstLine(30000);
    if (display.isEmpty())
        GTEST_SKIP() << "no X server could be started: Xvfb did not report a display";
    environment.insert(QStringLiteral("DISPLAY"), u':' + display);
    // With --nofork the daemon stays the process that Daemon started, so the destructor can stop
    // it.
    Daemon sessionBus(dbusDaemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")},
                      environment);
    const QString busAddress = sessionBus.firstLine(30000);
    if (busAddress.isEmpty())
        GTEST_SKIP() << "no session bus could be started: dbus-daemon did not report an address";
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);

    // The program as a screen reader's user runs it: on X, its AT-SPI bridge on.
    qputenv("DISPLAY", environment.value(QStringLiteral("DISPLAY")).toLocal8Bit());
    qputenv("DBUS_SESSION_BUS_ADDRESS", busAddress.toLocal8Bit());
    // Qt picks its platform while the application object is built, so the variables must be set
    // before that.
    qputenv("QT_QPA_PLATFORM", "xcb");
    // Without this the bridge waits until the desktop reports that an assistive program is in use.
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    // QApplication keeps referring to argc and argv for as long as it lives, so they are static.
    static int argc = 1;
    static char programName[] = "accessibility_tree_tests";
    static char *argv[] = {programName, nullptr};
    platform::Application app(argc, argv, QStringLiteral("Keyzel 95"));

    // Long has twelve letters and Short three (é, ü and ß, written as UTF-8 bytes), so changing
    // from one to the other leaves nine keys spare.
    testsupport::ProgramDir dir("[Keyzel]\r\nLanguages=Long,Short\r\nKeySize=45\r\nPasteFormat=richText\r\n"
                                "Long=abcdefghijkl,5,\"DejaVu Sans\",12\r\nShort=\xC3\xA9\xC3\xBC\xC3\x9F,5,\"DejaVu Sans\",12\r\n");
    TMainForm form(dir.path());
    MainForm = &form;
    TOptionsForm options(&form);
    OptionsForm = &options;
    TLanguageDlg languages;
    LanguageDlg = &languages;
    form.show();
    // A long language, then a short one as the language dialog chooses it: spare keys hidden.
    for (const QString &name : {QStringLiteral("Long"), QStringLiteral("Short")}) {
        form.SetLanguage(name);
        form.GetLanguageData(name);
        form.RemoveButtons();
        // The keys may follow in later events, which this wait lets run; the tree must not be read
        // before they have settled.
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.KeysFollowState(); }, 5000));
    }
    languages.ConvertCSVtoStrings(QStringLiteral("Long,Short"));
    languages.show();
    options.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&options));

    // The reader asks the program over the bus: the event loop must run meanwhile.
    QProcess reader;
    reader.setProcessEnvironment(environment);
    reader.start(python, {QStringLiteral(KEYZEL_ATSPI_TREE_SCRIPT), app.applicationName()});
    // QProcess::waitForFinished() would block here, leaving the reader's questions unanswered
    // until the time ran out.
    const bool finished = QTest::qWaitFor([&] { return reader.state() == QProcess::NotRunning; }, 120000);
    if (!finished) {
        reader.kill();
        reader.waitForFinished(5000);
    }
    const QString errors = QString::fromLocal8Bit(reader.readAllStandardError());
    ASSERT_TRUE(finished) << "the tree reader did not finish: " << errors.toStdString();
    // The reader exits with 77 when it cannot do its work on this machine, and its error text
    // becomes the reason for the skip. This has to come before the check for 0.
    if (reader.exitStatus() == QProcess::NormalExit && reader.exitCode() == 77)
        GTEST_SKIP() << errors.toStdString();
    ASSERT_EQ(reader.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    ASSERT_EQ(reader.exitCode(), 0) << errors.toStdString();
    const QJsonObject root = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
    // Output that is not valid JSON also ends up as an empty object and is caught here.
    ASSERT_FALSE(root.isEmpty()) << "no tree read";

    // The keys of "Short", and no spare key.
    const QJsonObject window = findNode(root, [](const QJsonObject &node) {
        return isRole(node, "frame") && node[u"name"].toString() == QStringLiteral("Keyzel95 - Short");
    });
    ASSERT_FALSE(window.isEmpty());
    // Searched for inside the main window only, since the other two windows may have fillers of
    // their own.
    const QJsonObject keys = findNode(window, [](const QJsonObject &node) { return isRole(node, "filler"); });
    QStringList keyNames;
    // Every child counts, hidden or not: a spare key still in the tree would lengthen keyNames and
    // fail the comparison, which also fixes the order.
    for (const QJsonValue key : keys[u"children"].toArray()) {
        EXPECT_TRUE(isRole(key.toObject(), "push button"));
        EXPECT_TRUE(key[u"showing"].toBool()) << key[u"name"].toString().toStdString();
        keyNames.append(key[u"name"].toString());
    }
    EXPECT_EQ(keyNames, (QStringList{characterName(QStringLiteral("é")), characterName(QStringLiteral("ü")),
                                     characterName(QStringLiteral("ß"))}));

    // A role that is not in the tree gives an empty name, so a missing control fails like a
    // wrongly named one.
    const auto nameOf = [&](const char *role) {
        return findNode(root, [role](const QJsonObject &node) { return isRole(node, role); })[u"name"].toString();
    };
    EXPECT_EQ(nameOf("spin button"), QStringLiteral("Key size"));
    EXPECT_EQ(nameOf("list"), QStringLiteral("Select the required language"));
    QStringList radioNames;
    forEachNode(root, {}, [&](const QJsonObject &node, const QStringList &) {
        if (isRole(node, "radio button"))
            radioNames.append(node[u"name"].toString());
    });
    EXPECT_EQ(radioNames, (QStringList{QStringLiteral("Paste as plain text"), QStringLiteral("Paste as rich text")}));

    // Every control a user can reach has a name.
    static const QStringList controls = {
        QStringLiteral("push button"), QStringLiteral("toggle button"), QStringLiteral("radio button"),
        QStringLiteral("check box"),   QStringLiteral("spin button"),   QStringLiteral("combo box"),
        QStringLiteral("list"),        QStringLiteral("list item"),     QStringLiteral("menu item"),
        QStringLiteral("text"),        QStringLiteral("slider"),        QStringLiteral("page tab"),
    };
    QStringList unnamed;
    int controlsSeen = 0;
    forEachNode(root, {}, [&](const QJsonObject &node, const QStringList &path) {
        // Controls that are not showing cannot be reached, so they may go unnamed.
        if (!controls.contains(node[u"role"].toString()) || !node[u"showing"].toBool())
            return;
        ++controlsSeen;
        // The path tells where the control sits, for example: frame "Keyzel95 - Short" > filler ""
        // > push button "".
        if (node[u"name"].toString().isEmpty())
            unnamed.append(path.join(QStringLiteral(" > ")));
    });
    // Keeps the name check from passing on a nearly empty tree. Three keys, two radio buttons, the
    // spin button and the list make seven, so further controls must have been seen.
    EXPECT_GE(controlsSeen, 10);
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(u'\n').toStdString();

    options.hide();
    languages.hide();
    form.hide();
    // The forms live on this stack, so the globals must not keep their addresses after the test.
    MainForm = nullptr;
    OptionsForm = nullptr;
    LanguageDlg = nullptr;
}
