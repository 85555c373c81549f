/*
 * Drives the About box through its real modal loop. Each test hands onNextModal a callback before
 * it opens the box, because the TAbout constructor and exec() return only after the callback has
 * closed it; what the callback saw is checked afterwards through captured locals. Clicks on the
 * link go to LinkRecorder objects, set as Qt's URL handlers, so no browser starts. These handlers
 * hold for the whole process and are unset before the recorders leave the stack.
 */
#include "DAbout.h"
#include "PaletteTestSupport.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Qt calls the handler by the slot's name, given as the text "open", so the class needs Q_OBJECT
// and the slot must keep its name and its QUrl parameter.
class LinkRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls.append(url); }
};

TEST(About, showsItselfWhenCreatedAndOnlyOkClosesIt)
{
    LinkRecorder browser;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "open");

    // Proves that the callback ran; otherwise its checks would be passed over in silence.
    bool shown = false;
    testsupport::onNextModal([&](QWidget *modal) {
        auto *about = qobject_cast<TAbout *>(modal);
        ASSERT_NE(about, nullptr);
        shown = true;
        EXPECT_EQ(about->windowTitle(), QStringLiteral("Keyzel95 About"));
        EXPECT_EQ(about->size(), QSize(192, 287));
        EXPECT_EQ(about->minimumSize(), about->maximumSize());
        EXPECT_EQ(about->StaticText1->text(), QStringLiteral("Keyzel V2.0"));
        // The test program carries Keyzel95's version resource.
        EXPECT_EQ(about->Label3->text(), QStringLiteral("Build 2.0.1.0"));
        EXPECT_EQ(about->Label3->pos(), QPoint(104, 56));
        EXPECT_EQ(about->Button1->geometry(), QRect(59, 249, 75, 25));
        EXPECT_EQ(about->StaticText6->text(), QStringLiteral("Quorvane Systems Ltd"));
        // Every text is whole inside the box.
        for (const QLabel *label : about->findChildren<QLabel *>())
            EXPECT_TRUE(about->rect().contains(label->geometry())) << label->objectName().toStdString();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // Adds the distances across and down: 10 and 25 make 35 and pass, which leaves room for
        // window frames and rounding.
        EXPECT_LE((about->frameGeometry().center() - screen.center()).manhattanLength(), 40);

        // Only Ok takes the focus.
        EXPECT_EQ(about->focusWidget(), about->Button1);
        for (QWidget *child : about->findChildren<QWidget *>())
            EXPECT_TRUE(child == about->Button1 || child->focusPolicy() == Qt::NoFocus) << child->objectName().toStdString();

        // Clicked twice to show that the link opens each time, not just once.
        QTest::mouseClick(about->Label4, Qt::LeftButton);
        QTest::mouseClick(about->Label4, Qt::LeftButton);
        EXPECT_EQ(browser.urls, (QList<QUrl>(2, QUrl(QStringLiteral("http://www.qsl.example.com")))));
        EXPECT_EQ(about->Label4->cursor().shape(), Qt::PointingHandCursor);

        // A plain QDialog closes on Escape, so the box has to refuse it.
        QTest::keyClick(about, Qt::Key_Escape);
        EXPECT_TRUE(about->isVisible());
        QTest::keyClick(about->Button1, Qt::Key_Return);
        EXPECT_FALSE(about->isVisible());
    });
    TAbout about;
    EXPECT_TRUE(shown);
    EXPECT_FALSE(about.isVisible());

    // Shown again: the same build, and Space on Ok closes it.
    testsupport::onNextModal([](QWidget *modal) {
        auto *about = qobject_cast<TAbout *>(modal);
        EXPECT_EQ(about->Label3->text(), QStringLiteral("Build 2.0.1.0"));
        QTest::keyClick(about->Button1, Qt::Key_Space);
    });
    about.exec();
    EXPECT_FALSE(about.isVisible());
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

TEST(About, linkOpensTheWebAddressBesideALocalFileOfThatName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The current folder belongs to the whole process, so it is put back before the temporary one
    // is deleted.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    // An address without a scheme could be taken for a relative path, and this file makes such a
    // path exist.
    QFile file(QStringLiteral("www.qsl.example.com"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    LinkRecorder browser;
    LinkRecorder files;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "open");
    // Records a wrongly chosen file address instead of letting the desktop open it.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &files, "open");

    bool shown = false;
    testsupport::onNextModal([&](QWidget *modal) {
        auto *about = qobject_cast<TAbout *>(modal);
        ASSERT_NE(about, nullptr);
        shown = true;
        QTest::mouseClick(about->Label4, Qt::LeftButton);
        about->Button1->click();
    });
    TAbout about;
    // Both handlers go before the next ASSERT, which could leave the test early.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    ASSERT_TRUE(QDir::setCurrent(before));

    EXPECT_TRUE(shown);
    EXPECT_EQ(browser.urls, QList<QUrl>{QUrl(QStringLiteral("http://www.qsl.example.com"))});
    // The message is built only on failure, so front() is not reached with an empty list.
    EXPECT_TRUE(files.urls.isEmpty()) << files.urls.front().toString().toStdString();
}

} // namespace

#include "AboutTest.moc"
