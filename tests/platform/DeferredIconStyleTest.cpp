// The extension arrow is read only when it is shown, and is then the base style's own picture.
#include "DeferredIconStyle.h"

#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QStyleFactory>
#include <QStyleOption>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Fusion, counting the standard icons asked of it.
class CountingStyle : public QProxyStyle
{
public:
    // The proxy takes ownership of the Fusion style it is given, so nothing here has to delete it.
    CountingStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    {
    }

    // Counts the request and then passes it on unchanged, so the pictures stay Fusion's own.
    QIcon standardIcon(StandardPixmap which, const QStyleOption *option, const QWidget *widget) const override
    {
        ++asked;
        return QProxyStyle::standardIcon(which, option, widget);
    }

    // Mutable because standardIcon is const and still has to count.
    mutable int asked = 0;
};

// The fixed pixel ratio of 1.0 gives images of comparable size whatever screen the test runs on.
QImage picture(const QIcon &icon, int size)
{
    return icon.pixmap(QSize(size, size), 1.0).toImage();
}

TEST(DeferredIconStyle, MenuBarArrowReadWhenShownOnly)
{
    // Kept as a name, because setting a new application style deletes the old style object.
    const QString previous = QApplication::style()->name();
    // Owned by the deferred style, which the application owns in turn. The pointer is good for
    // reading the counter until the style is replaced at the end.
    auto *counting = new CountingStyle;
    QApplication::setStyle(new DeferredIconStyle(counting)); // takes the base style over
    {
        QMenuBar bar;
        for (const char *title : {"&Mode", "&Language", "&Help"})
            bar.addMenu(QString::fromLatin1(title))->addAction(QStringLiteral("Item"));
        // At its preferred size the bar has room for all three menus, so no extension arrow is
        // needed.
        bar.resize(bar.sizeHint());
        bar.show();
        QCoreApplication::processEvents();
        // Forces a real painting; without it a count of zero could just mean that nothing had been
        // drawn yet.
        bar.grab();
        EXPECT_EQ(counting->asked, 0);

        bar.resize(40, bar.height()); // the menus no longer fit
        QCoreApplication::processEvents();
        // This is the object name Qt gives the button inside QMenuBar; the button has no public
        // accessor.
        const auto *extension = bar.findChild<QWidget *>(QStringLiteral("qt_menubar_ext_button"));
        ASSERT_TRUE(extension && extension->isVisible());
        bar.grab();
        // Showing the arrow costs exactly one request to the base style.
        EXPECT_EQ(counting->asked, 1);
    }
    QApplication::setStyle(previous);
}

TEST(DeferredIconStyle, PicturesAreTheBaseStyles)
{
    // A second, independent Fusion style serves as the reference; the factory hands over
    // ownership, hence the smart pointer.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    const DeferredIconStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    for (const QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            QStyleOption option;
            option.direction = direction;
            const QIcon deferred = style.standardIcon(which, &option);
            const QIcon own = fusion->standardIcon(which, &option);
            // Two null icons would compare equal everywhere below and prove nothing.
            ASSERT_FALSE(own.isNull());
            EXPECT_EQ(deferred.availableSizes(), own.availableSizes());
            // Asks for several sizes, since the deferred icon must choose and scale its picture
            // just as the original does.
            for (int size : {8, 16, 20, 32}) {
                SCOPED_TRACE(testing::Message() << which << " direction " << direction << " size " << size);
                EXPECT_EQ(deferred.actualSize(QSize(size, size)), own.actualSize(QSize(size, size)));
                EXPECT_EQ(picture(deferred, size), picture(own, size));
            }
        }
    }
    // Right to left mirrors the horizontal arrow: the direction reaches the base style.
    QStyleOption rightToLeft;
    rightToLeft.direction = Qt::RightToLeft;
    // The second call passes no option at all, which must work and give the left-to-right arrow.
    EXPECT_NE(picture(style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &rightToLeft), 16),
              picture(style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton), 16));
}

} // namespace
