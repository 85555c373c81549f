/*
 * Drives a HelpViewer by simulated key presses and checks which page it shows, how far it is
 * scrolled and which links leave it. The fixture writes a long index.html and a short page2.html
 * into a fresh temporary folder before a test starts. Tests call showFile first and then
 * followLink, which picks a link by its position in the page, so its numbers depend on the order
 * of links in longPage. Addresses handed to the desktop collect in the recorder, and an empty list
 * there means the link was handled in the window. The last test adds a watchdog thread against
 * blocking reads.
 */
#include "HelpViewer.h"

#include "Error.h"
#include "UrlRecorder.h"

#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

void writeFile(const QString &path, const QString &html)
{
    QFile file(path);
    // A failed ASSERT leaves only this function, which must return void for that; the test that
    // called it goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(html.toUtf8());
}

QString longPage(const QString &heading)
{
    QString html = QStringLiteral("<html><body><h1>") + heading
            + QStringLiteral("</h1><p><a href=\"#end\">To the end</a> <a href=\"page2.html\">Page "
                             "two</a> <a href=\"https://example.com/keyzel\">Web site</a></p>");
    // The filler makes the page far taller than the window, so that jumping to the anchor at its
    // end moves the scroll bar.
    for (int i = 0; i < 200; ++i)
        html += QStringLiteral("<p>Filler paragraph %1</p>").arg(i);
    return html + QStringLiteral("<p><a name=\"end\"></a>The end</p></body></html>");
}

class HelpViewerTest : public DesktopUrlHandlers
{
protected:
    void SetUp() override
    {
        DesktopUrlHandlers::SetUp();
        ASSERT_TRUE(dir.isValid());
        index = dir.filePath(QStringLiteral("index.html"));
        writeFile(index, longPage(QStringLiteral("Contents")));
        writeFile(dir.filePath(QStringLiteral("page2.html")),
                  QStringLiteral("<html><body><p>Second page</p></body></html>"));
    }

    // Follows the n-th link of the page by keyboard, as a user without a mouse would.
    void followLink(int n)
    {
        // The count must begin at the top on each call; from where an earlier link left the
        // cursor, n presses of Tab would reach a different link.
        viewer.moveCursor(QTextCursor::Start);
        for (int i = 0; i < n; ++i)
            QTest::keyClick(&viewer, Qt::Key_Tab);
        QTest::keyClick(&viewer, Qt::Key_Return);
    }

    int scrollPosition() const { return viewer.verticalScrollBar()->value(); }

    // Declared before the viewer, so the viewer is destroyed first, while its files still exist.
    QTemporaryDir dir;
    QString index;
    HelpViewer viewer;
};

} // namespace

TEST_F(HelpViewerTest, showsTheFileFromItsStartInAWindowOfItsOwn)
{
    viewer.showFile(index);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    EXPECT_TRUE(viewer.isWindow());
    EXPECT_EQ(viewer.windowModality(), Qt::NonModal);
    EXPECT_TRUE(viewer.windowTitle().endsWith(QStringLiteral(" Help")));
    EXPECT_TRUE(viewer.toPlainText().startsWith(QStringLiteral("Contents")));
    EXPECT_EQ(scrollPosition(), 0);
}

TEST_F(HelpViewerTest, anchorsAndRelativeFilesOpenInsideTheWindow)
{
    viewer.showFile(index);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));

    followLink(1);
    EXPECT_GT(scrollPosition(), 0);
    EXPECT_EQ(viewer.source().fragment(), QStringLiteral("end"));

    followLink(2);
    // The link names just page2.html, so this full address shows that it was resolved against the
    // folder of index.html.
    EXPECT_EQ(viewer.source(), QUrl::fromLocalFile(dir.filePath(QStringLiteral("page2.html"))));
    EXPECT_EQ(viewer.toPlainText(), QStringLiteral("Second page"));
    EXPECT_TRUE(recorder.urls.isEmpty());
}

TEST_F(HelpViewerTest, webLinksGoToTheDesktopAndThePageStays)
{
    viewer.showFile(index);
    followLink(3);
    EXPECT_EQ(recorder.urls, QList<QUrl>{QUrl(QStringLiteral("https://example.com/keyzel"))});
    EXPECT_EQ(viewer.source(), QUrl::fromLocalFile(index));
    EXPECT_TRUE(viewer.toPlainText().startsWith(QStringLiteral("Contents")));
}

TEST_F(HelpViewerTest, showingAgainReloadsAndReturnsToTheStart)
{
    viewer.showFile(index);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    followLink(1);
    ASSERT_GT(scrollPosition(), 0);

    // The path stays the same, so a viewer that skipped loading a known address would still show
    // the old heading.
    writeFile(index, longPage(QStringLiteral("Revised contents")));
    viewer.showFile(index);
    EXPECT_TRUE(viewer.toPlainText().startsWith(QStringLiteral("Revised contents")));
    EXPECT_EQ(scrollPosition(), 0);

    // The link is meant to take the hidden viewer to page2.html, which leaves showFile both the
    // page and the window to bring back.
    viewer.hide();
    followLink(2);
    viewer.showFile(index);
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_EQ(viewer.source(), QUrl::fromLocalFile(index));
}

TEST_F(HelpViewerTest, unreadableFileIsAnError)
{
    EXPECT_THROW(viewer.showFile(dir.filePath(QStringLiteral("missing.html"))), Error);
    EXPECT_FALSE(viewer.isVisible());
}

namespace {

// Should a reader block on the FIFO, opens its other end after a while and lets go at once: the
// reader sees an empty file and goes on, and the test fails instead of hanging.
class FifoWatchdog
{
public:
    explicit FifoWatchdog(const QString &fifo)
        : m_thread([this, name = QFile::encodeName(fifo)] {
            std::unique_lock<std::mutex> lock(m_mutex);
            const auto stop = [this] { return m_stop; };
            // The wait gives up the mutex while it sleeps and returns true once m_stop is set. The
            // first wait lasts 5000 ms; after firing, the thread looks again every 50 ms to
            // release later readers quickly.
            while (!m_done.wait_for(lock, std::chrono::milliseconds(m_fired ? 50 : 5000), stop)) {
                // Opening a FIFO for writing with O_NONBLOCK fails while nobody has it open for
                // reading, so a valid descriptor proves that a reader is there.
                const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    m_fired = true;
                    ::close(fd);
                }
            }
        })
    {
    }
    ~FifoWatchdog()
    {
        {
            // Setting the flag under the mutex keeps the notification from falling between the
            // thread's check and its sleep.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_done.notify_all();
        m_thread.join();
    }

    bool fired()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_fired;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_stop = false;
    bool m_fired = false;
    // Declared last because the thread starts at once and uses the members above.
    std::thread m_thread;
};

} // namespace

TEST_F(HelpViewerTest, aFifoOrADeviceNeverBlocksTheWindow)
{
    const QString fifo = dir.filePath(QStringLiteral("fifo.html"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    if (!QFileInfo(QStringLiteral("/dev/zero")).exists())
        GTEST_SKIP() << "no /dev/zero here";
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("zero.html"))));
    FifoWatchdog watchdog(fifo);

    for (const char *name : {"fifo.html", "zero.html"}) {
        try {
            viewer.showFile(dir.filePath(QString::fromUtf8(name)));
            ADD_FAILURE() << name << " shown";
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().endsWith(QStringLiteral(": Not a regular file"))) << e.message().toStdString();
        }
    }
    EXPECT_FALSE(viewer.isVisible());

    // Pictures and links that lead to them come up empty.
    writeFile(index, QStringLiteral("<html><body><p>Pictures <img src=\"fifo.html\"><img src=\"zero.html\"></p>"
                                    "<p><a href=\"fifo.html\">Pipe</a> <a href=\"zero.html\">Zeros</a></p></body></html>"));
    viewer.showFile(index);
    EXPECT_TRUE(viewer.toPlainText().startsWith(QStringLiteral("Pictures")));
    followLink(1);
    followLink(2);
    EXPECT_TRUE(recorder.urls.isEmpty());
    // The flag is never cleared, so this one check covers the direct opening, the pictures and the
    // links.
    EXPECT_FALSE(watchdog.fired());
}
