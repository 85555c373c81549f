// What keyboard users and screen readers get from the palette's windows.
#include "CharNames.h"
#include "DAbout.h"
#include "Language.h"
#include "PreferencesTestSupport.h"
#include "SpinEdit.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

#include <cmath>

namespace {

// Long has twelve characters and Short three, é, ü and ß in UTF-8 bytes, so going from Long to
// Short leaves nine keys over.
const QByteArray settingsFile = "[Keyzel]\r\nLanguages=Long,Short\r\nKeySize=45\r\nPasteFormat=plainText\r\n"
                                "Long=abcdefghijkl,5,\"DejaVu Sans\",12\r\nShort=\xC3\xA9\xC3\xBC\xC3\x9F,5,\"DejaVu Sans\",12\r\n";

QString accessibleName(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    // The sentinel text makes an object without an interface fail differently from one whose name
    // is empty.
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

class KeyboardAndScreenReaderTest : public testsupport::PreferencesTest
{
protected:
    // Chooses a language as the language dialog does, hiding the keys of the one before.
    void chooseAsTheDialogDoes(const QString &name)
    {
        choose(name);
        form->RemoveButtons();
        settle();
    }
};

TEST_F(KeyboardAndScreenReaderTest, onlyTheKeysInUseAreInTheTreeAndEveryControlHasAName)
{
    start(settingsFile);
    // Long goes first so that keys 4 to 12 have been in use and are left over once Short needs
    // only three. Choosing Short alone would not show whether used keys leave the tree.
    chooseAsTheDialogDoes(QStringLiteral("Long"));
    chooseAsTheDialogDoes(QStringLiteral("Short"));

    // Qt owns the interface, so it is not deleted here. The same pointer is asked again after the
    // next change of language, so its child list has to follow the keys as they are at each call.
    QAccessibleInterface *keys = QAccessible::queryAccessibleInterface(form->client());
    ASSERT_TRUE(keys);
    ASSERT_EQ(keys->childCount(), 3);
    const QStringList characters = {QStringLiteral("é"), QStringLiteral("ü"), QStringLiteral("ß")};
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface *keyFace = keys->child(i);
        ASSERT_TRUE(keyFace);
        // Children count from 0 and keys from 1, so child 0 is key(1). Together with the index
        // check below, this fixes the order in both directions: index to child and child to index.
        EXPECT_EQ(keyFace->object(), key(i + 1));
        EXPECT_EQ(keyFace->text(QAccessible::Name), characterName(characters[i]));
        EXPECT_EQ(keys->indexOfChild(keyFace), i);
    }
    // Spare keys, hidden, are not children however they are reached.
    EXPECT_FALSE(key(4)->isVisibleTo(form->client()));
    EXPECT_EQ(keys->indexOfChild(QAccessible::queryAccessibleInterface(key(4))), -1);
    EXPECT_EQ(keys->child(3), nullptr);

    // Shown again, they are back in order.
    chooseAsTheDialogDoes(QStringLiteral("Long"));
    ASSERT_EQ(keys->childCount(), 12);
    EXPECT_EQ(keys->child(11)->object(), key(12));

    // Qt names a control that has no name of its own after the label whose buddy it is, so losing
    // the buddy link can cost the spin edit its name.
    EXPECT_EQ(options->Label1->buddy(), options->SpinEdit1);
    EXPECT_EQ(accessibleName(options->SpinEdit1), QStringLiteral("Key size"));
    EXPECT_EQ(accessibleName(options->PlainTextRadioButton), QStringLiteral("Paste as plain text"));
    EXPECT_EQ(accessibleName(options->RichTextRadioButton), QStringLiteral("Paste as rich text"));
    TLanguageDlg languages(form.get());
    EXPECT_EQ(accessibleName(languages.ListBox1), QStringLiteral("Select the required language"));
}

TEST_F(KeyboardAndScreenReaderTest, enterPressesTheFocusedKeyOnceAsSpaceDoes)
{
    start(settingsFile);
    chooseAsTheDialogDoes(QStringLiteral("Short"));
    form->activateWindow();
    // Keyboard focus takes effect only in the active window, so setFocus below would not be enough
    // without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QClipboard *clipboard = QGuiApplication::clipboard();

    // Each press goes to a different key, so the clipboard text expected after it, ü, then ß, then
    // é, cannot be left over from the press before.
    const std::pair<Qt::Key, int> presses[] = {{Qt::Key_Return, 2}, {Qt::Key_Enter, 3}, {Qt::Key_Space, 1}};
    for (const auto &[press, n] : presses) {
        int clicks = 0;
        const QMetaObject::Connection counter = QObject::connect(key(n), &QPushButton::clicked, [&] { ++clicks; });
        key(n)->setFocus();
        QTest::keyClick(key(n), press);
        EXPECT_TRUE(QTest::qWaitFor([&] { return clicks == 1; }, 2000)) << n;
        // The wait above ends at the first click. This further pause gives a second click, sent
        // late by a timer or a queued event, time to arrive and be counted.
        QTest::qWait(200);
        EXPECT_EQ(clicks, 1) << n;
        EXPECT_EQ(clipboard->text(), key(n)->character()) << n;
        // The lambda refers to clicks, which ends with this pass of the loop, so the connection
        // must not outlive it.
        QObject::disconnect(counter);
    }

    // A held Enter presses the key once, not at every repeat.
    clipboard->setText(QStringLiteral("x"));
    // The last argument marks the event as an auto-repeat, which QTest::keyClick does not produce.
    // The clipboard holds "x", a character Short does not have, so any output from the key would
    // show.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(key(2), &repeat);
    QTest::qWait(300);
    EXPECT_EQ(clipboard->text(), QStringLiteral("x"));
}

TEST_F(KeyboardAndScreenReaderTest, aFocusedKeyShowsARingInTheHighlightColour)
{
    start(settingsFile);
    chooseAsTheDialogDoes(QStringLiteral("Short"));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    key(2)->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return key(2)->hasFocus(); }));

    const QColor highlight = key(2)->palette().color(QPalette::Highlight);
    const QImage focused = key(2)->grab().toImage();
    // Key 3 is the control: the same points without the focus must not have the highlight colour,
    // or the ring would say nothing about where the focus is.
    const QImage unfocused = key(3)->grab().toImage();
    // The image is in device pixels, so the points below are worked out from its size and not from
    // the widget's. A 45 by 45 image is sampled at (1, 22), (43, 22), (22, 1) and (22, 43), one
    // pixel in from each edge.
    ASSERT_EQ(focused.size(), key(2)->size() * focused.devicePixelRatio());
    const int w = focused.width(), h = focused.height();
    // Every side, inside the edge.
    const QPoint ring[] = {{1, h / 2}, {w - 2, h / 2}, {w / 2, 1}, {w / 2, h - 2}};
    for (const QPoint &p : ring) {
        EXPECT_EQ(focused.pixelColor(p), highlight) << p.x() << ',' << p.y();
        EXPECT_NE(unfocused.pixelColor(p), highlight) << p.x() << ',' << p.y();
    }
}

// WCAG 2 contrast, written apart from the program's.
double relativeLuminance(const QColor &c)
{
    // Undoes the sRGB transfer curve for a channel between 0 and 1; the weights below then add up
    // to 1, so black gives 0 and white 1.
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    // Putting the lighter colour on top makes the order of the arguments irrelevant. Black and
    // white give 1.05 / 0.05 = 21, and two equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Seen
{
    QColor link;
    QColor text;
    QColor background;
};

// The colours of the About box's link and first text, and its background, under a palette.
Seen aboutColoursIn(const QPalette &palette)
{
    // The application's palette stays changed after the return, so a caller has to put its own
    // back. It is set before the box is made, so the box starts under it.
    QApplication::setPalette(palette);
    Seen seen;
    // Registered before TAbout is constructed, because the constructor is what runs the box
    // modally: by the time it returns, the callback has filled seen and closed the box.
    testsupport::onNextModal([&seen](QWidget *modal) {
        auto *about = qobject_cast<TAbout *>(modal);
        ASSERT_TRUE(about);
        seen = {about->Label4->palette().color(about->Label4->foregroundRole()),
                about->StaticText1->palette().color(about->StaticText1->foregroundRole()),
                about->palette().color(about->backgroundRole())};
        about->Button1->click();
    });
    TAbout about;
    return seen;
}

TEST(AboutLink, takesTheDesktopsLinkColourReadableOnADarkTheme)
{
    const QPalette original = QApplication::palette();
    // One link just misses 4.5:1, one passes, and navy on black is far off at about 1.3:1. A link
    // that passes must be kept exactly; one that fails must be changed but stay recognisable.
    const struct
    {
        const char *theme;
        QColor window;
        QColor link;
        bool readableAsItIs;
    } themes[] = {
        {"Breeze Dark", QColor(0x2a, 0x2e, 0x32), QColor(0x1d, 0x99, 0xf3), false}, // 4.496:1
        {"Adwaita dark", QColor(0x35, 0x35, 0x35), QColor(0x8a, 0xb4, 0xf8), true},
        {"black and navy", QColor(0, 0, 0), QColor(0, 0, 0x80), false},
    };
    const auto darkPalette = [&](const QColor &window, const QColor &link) {
        QPalette dark = original;
        dark.setColor(QPalette::Window, window);
        dark.setColor(QPalette::WindowText, QColor(0xfc, 0xfc, 0xfc));
        dark.setColor(QPalette::Button, window.lighter(110));
        dark.setColor(QPalette::ButtonText, QColor(0xfc, 0xfc, 0xfc));
        dark.setColor(QPalette::Link, link);
        return dark;
    };
    for (const auto &theme : themes) {
        SCOPED_TRACE(theme.theme);
        const QPalette dark = darkPalette(theme.window, theme.link);
        const Seen seen = aboutColoursIn(dark);
        EXPECT_GE(contrast(seen.link, seen.background), 4.5) << seen.link.name().toStdString();
        // A corrected link keeps its hue to within 3 degrees, which leaves room for rounding to
        // whole channel values. The hues here, about 205 and 240, are far from the wrap at 360, so
        // a plain difference will do.
        if (theme.readableAsItIs)
            EXPECT_EQ(seen.link, theme.link);
        else
            EXPECT_LE(std::abs(seen.link.hslHue() - theme.link.hslHue()), 3) << seen.link.name().toStdString();
        EXPECT_EQ(seen.text, dark.color(QPalette::WindowText));
    }

    // In the usual light theme the link is the blue it always was.
    const Seen light = aboutColoursIn(original);
    EXPECT_EQ(light.link, QColor(Qt::blue));

    // The box lives for the whole run: a theme changed meanwhile reaches the link.
    testsupport::onNextModal([](QWidget *modal) { static_cast<TAbout *>(modal)->Button1->click(); });
    // Made while the original palette is in force and closed at once by the callback, so only a
    // later palette change can alter the link's colour.
    TAbout about;
    QApplication::setPalette(darkPalette(themes[0].window, themes[0].link));
    EXPECT_GE(contrast(about.Label4->palette().color(about.Label4->foregroundRole()),
                       about.palette().color(about.backgroundRole())),
              4.5);
    // Checks the way back to the light theme as well, and leaves the palette, which the whole
    // process shares, as the test found it.
    QApplication::setPalette(original);
    EXPECT_EQ(about.Label4->palette().color(about.Label4->foregroundRole()), QColor(Qt::blue));
}

} // namespace
