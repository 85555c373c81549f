/*
 * Drives the palette's main window as a user does, through its menu, its keys and the dialogs, and
 * checks the state, the layout and the clipboard that result. The fixture builds a program
 * directory with a settings file, then the form and the language dialog, and points the program's
 * globals at them. A modal dialog blocks the call that opens it, so what to do inside is
 * registered beforehand and the menu action triggered after. Message boxes are collected as
 * "title|text" for later comparison. A table of records at the end covers defaults, limits and
 * failing values.
 */
#include "DAbout.h"
#include "HelpViewer.h"
#include "KeyLayout.h"
#include "Keyzel.h"
#include "Language.h"
#include "PaletteTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using testsupport::MessageBoxCloser;
using testsupport::ProgramDir;

namespace {

const QByteArray standardSettings = R"([Keyzel]
Languages=Seven,Twelve,Four,Amp,Unlisted,Empty
KeySize=45
PasteFormat=richText
Seven=éüßàçèñ,5,"DejaVu Sans",12
Twelve=abcdefghijkl,4,"DejaVu Sans",12
Four=wxyz,4
Empty=
)" "Amp=\"\u0301& \u00E9\",5\n";

class MainFormTest : public testing::Test
{
protected:
    // Clears the globals before the members that own the form and the dialog are destroyed.
    void TearDown() override
    {
        MainForm = nullptr;
        LanguageDlg = nullptr;
    }

    // Called by each test and not from SetUp, so that a test can pass its own settings or prepare
    // other globals first.
    void start(const QByteArray &settings = standardSettings)
    {
        dir = std::make_unique<ProgramDir>(settings);
        form = std::make_unique<TMainForm>(dir->path());
        dialog = std::make_unique<TLanguageDlg>();
        MainForm = form.get();
        LanguageDlg = dialog.get();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    // Chooses a language through the menu and the language dialog's OK button, then lets the
    // repaint that follows the dialog lay the keys out.
    void choose(const QString &name)
    {
        // The callback has to be in place before the trigger below, which returns only once the
        // dialog has closed. The name must occur exactly once in the list.
        testsupport::onNextModal([name](QWidget *modal) {
            auto *dlg = qobject_cast<TLanguageDlg *>(modal);
            ASSERT_NE(dlg, nullptr);
            const QList<QListWidgetItem *> items = dlg->ListBox1->findItems(name, Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1) << name.toStdString();
            items.front()->setSelected(true);
            QTest::mouseClick(dlg->OKBtn, Qt::LeftButton);
        });
        form->Language->trigger();
        settle();
    }

    void settle()
    {
        // Waits up to two seconds until the keys match the form's state, then a little longer so
        // that events still queued are handled before the test looks at the window.
        EXPECT_TRUE(QTest::qWaitFor([this] { return form->KeysFollowState(); }, 2000));
        QTest::qWait(20);
    }

    // Keys are numbered from 1 and found by object name, "Button1" for the first. The result is
    // null when no key has that number.
    KeyButton *key(int n) { return form->findChild<KeyButton *>(QStringLiteral("Button%1").arg(n)); }

    // Taken from the menu bar at run time, since its height depends on the style and the font.
    // Expected window heights are built from it.
    int menuHeight() const { return form->menuBar()->sizeHint().height(); }

    // Declared first and so destroyed last: it is still there while the dialog and the form are
    // torn down.
    MessageBoxCloser boxes;
    std::unique_ptr<ProgramDir> dir;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TLanguageDlg> dialog;
};

TEST_F(MainFormTest, startsEmptyWithTheMenuAsDesigned)
{
    start();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Keyzel95"));
    EXPECT_EQ(form->FBaseCaption, QStringLiteral("Keyzel95"));
    EXPECT_EQ(form->FIniFound, 1);
    EXPECT_EQ(form->FIniFileName, dir->file(QStringLiteral("Keyzel95.ini")));
    EXPECT_EQ(form->FHelpFileName, dir->file(QStringLiteral("Keyzel95.hlp")));
    EXPECT_TRUE(form->FLanguage.isEmpty());
    EXPECT_EQ(form->size(), QSize(200, 200));
    // The menu bar takes its height out of the 200 pixels of the window, so the client area is
    // lower than it is wide.
    EXPECT_EQ(form->client()->size(), QSize(200, 200 - menuHeight()));
    // Equal minimum and maximum sizes keep the user from resizing the window.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(form->SingleChar->isChecked());
    EXPECT_FALSE(form->DirectPaste->isEnabled());
    EXPECT_FALSE(form->DirectPaste->isVisible());
    EXPECT_FALSE(form->Font->isEnabled());
    EXPECT_TRUE(form->KeeponTop->isChecked());
    // Language sits in the menu bar itself and has no submenu, so triggering it opens the dialog
    // directly.
    EXPECT_EQ(form->Language->menu<QMenu *>(), nullptr);
    EXPECT_TRUE(form->menuBar()->actions().contains(form->Language));
    // Forty keys exist from the start and are hidden, so the loop may use each pointer without
    // checking it.
    for (int n = 1; n <= 40; ++n)
        EXPECT_FALSE(key(n)->isVisible()) << n;
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(MainFormTest, missingSettingsFileIsReported)
{
    ProgramDir empty("");
    QFile::remove(empty.file(QStringLiteral("Keyzel95.ini")));
    // Built directly and not through start, which would show the window and wait for it, while
    // this one has to stay hidden.
    TMainForm orphan(empty.path());
    EXPECT_EQ(orphan.FIniFound, 0);
    EXPECT_FALSE(orphan.isVisible());
    EXPECT_EQ(boxes.boxes(), QStringList{QStringLiteral("Information|Cannot find file Keyzel95.ini\rCannot continue")});
}

TEST_F(MainFormTest, choosingALanguageLoadsItsRecordAndLaysOutItsKeys)
{
    start();
    choose(QStringLiteral("Seven"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Keyzel95 - Seven"));
    EXPECT_EQ(form->FLanguage, QStringLiteral("Seven"));
    EXPECT_EQ(form->FKeyChars, QStringLiteral("éüßàçèñ"));
    EXPECT_EQ(form->FColumns, 5);
    EXPECT_EQ(form->FFontName, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(form->FFontSize, 12);
    EXPECT_EQ(form->FKeySize, 45);
    EXPECT_EQ(form->FPasteFormat, QStringLiteral("richText"));
    EXPECT_TRUE(form->FRichText);
    EXPECT_TRUE(form->Font->isEnabled());
    EXPECT_FALSE(dialog->isVisible());

    // With five columns of 45 pixels, key n stands at column (n - 1) % 5 and row (n - 1) / 5. Key
    // 7 gives column 1 and row 1, hence (45, 45), and the client area is 5 x 45 = 225 wide and 2 x
    // 45 = 90 high.
    const QPoint places[] = {{0, 0}, {45, 0}, {90, 0}, {135, 0}, {180, 0}, {0, 45}, {45, 45}};
    const QString characters = QStringLiteral("éüßàçèñ");
    for (int n = 1; n <= 7; ++n) {
        SCOPED_TRACE(n);
        KeyButton *k = key(n);
        EXPECT_TRUE(k->isVisible());
        EXPECT_EQ(k->geometry(), QRect(places[n - 1], QSize(45, 45)));
        EXPECT_EQ(k->text(), characters.mid(n - 1, 1));
        EXPECT_EQ(k->font().family(), QStringLiteral("DejaVu Sans"));
        EXPECT_EQ(k->font().pointSize(), 12);
        EXPECT_EQ(k->cursor().shape(), Qt::PointingHandCursor);
    }
    EXPECT_FALSE(key(8)->isVisible());
    EXPECT_EQ(key(1)->toolTip(), QStringLiteral("LATIN SMALL LETTER E WITH ACUTE (U+00E9)"));
    EXPECT_EQ(key(1)->accessibleName(), key(1)->toolTip());
    EXPECT_EQ(form->client()->size(), QSize(225, 90));
    EXPECT_EQ(form->size(), QSize(225, 90 + menuHeight()));
    EXPECT_EQ(form->client()->geometry().topLeft(), QPoint(0, menuHeight()));
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(MainFormTest, aShorterLanguageHidesTheKeysLeftOver)
{
    start();
    choose(QStringLiteral("Twelve"));
    for (int n = 1; n <= 12; ++n)
        EXPECT_TRUE(key(n)->isVisible()) << n;
    // Twelve characters in four columns take three rows: 4 x 45 = 180 by 3 x 45 = 135. Four
    // characters then need one row, so the window has to shrink as well as hide keys.
    EXPECT_EQ(form->client()->size(), QSize(180, 135));

    choose(QStringLiteral("Four"));
    const QString four = QStringLiteral("wxyz");
    for (int n = 1; n <= 4; ++n) {
        EXPECT_TRUE(key(n)->isVisible()) << n;
        EXPECT_EQ(key(n)->text(), four.mid(n - 1, 1));
    }
    for (int n = 5; n <= 12; ++n)
        EXPECT_FALSE(key(n)->isVisible()) << n;
    EXPECT_EQ(form->client()->size(), QSize(180, 45));
}

TEST_F(MainFormTest, cancelAndOkWithoutSelectionKeepTheLanguage)
{
    start();
    choose(QStringLiteral("Seven"));
    const QRect lastKey = key(7)->geometry();

    testsupport::onNextModal([](QWidget *modal) { QTest::mouseClick(qobject_cast<TLanguageDlg *>(modal)->CancelBtn, Qt::LeftButton); });
    form->Language->trigger();
    settle();
    EXPECT_EQ(form->FLanguage, QStringLiteral("Seven"));
    EXPECT_TRUE(key(7)->isVisible());

    testsupport::onNextModal([](QWidget *modal) {
        auto *dlg = qobject_cast<TLanguageDlg *>(modal);
        // The dialog opens with nothing selected although Seven was chosen the last time, so OK
        // here means no choice and must not load anything again.
        EXPECT_TRUE(dlg->ListBox1->selectedItems().isEmpty());
        QTest::mouseClick(dlg->OKBtn, Qt::LeftButton);
    });
    form->Language->trigger();
    settle();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Keyzel95 - Seven"));
    EXPECT_EQ(key(7)->geometry(), lastKey);
    EXPECT_TRUE(key(7)->isVisible());
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(MainFormTest, aFailingRecordKeepsTheEarlierStepsAndOkStillCloses)
{
    start();
    choose(QStringLiteral("Seven"));
    choose(QStringLiteral("Unlisted"));
    // Unlisted has no record, so reading it gives the default "not found". The blank separates
    // items: "not" becomes the characters, and "found" fails as the number of columns. What was
    // set before that point stays, which the checks below follow step by step.
    EXPECT_EQ(boxes.boxes(), QStringList{QStringLiteral("Keyzel 95|'found' is not a valid integer value.")});
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Keyzel95 - Unlisted"));
    EXPECT_EQ(form->FLanguageRecord, QStringLiteral("not found"));
    EXPECT_EQ(form->FKeyChars, QStringLiteral("not"));
    // Columns and font stay those of the language before.
    EXPECT_EQ(form->FColumns, 5);
    EXPECT_EQ(form->FFontName, QStringLiteral("DejaVu Sans"));
    // The keys follow the state as it is: three keys for "not".
    EXPECT_EQ(key(1)->text(), QStringLiteral("n"));
    EXPECT_FALSE(key(4)->isVisible());

    // The list of boxes grows over the test, so it is emptied to leave only the next choice's box.
    boxes.clear();
    choose(QStringLiteral("Empty"));
    // A closing parenthesis sorts below the full stop: no full stop is added.
    EXPECT_EQ(boxes.boxes(), QStringList{QStringLiteral("Keyzel 95|List index out of bounds (0)")});
    EXPECT_EQ(form->FLanguage, QStringLiteral("Empty"));
    EXPECT_EQ(form->FLanguageRecord, QString());
    // An empty record splits into no items at all, so fetching the first one fails before the
    // characters are assigned and "not" is still there.
    EXPECT_EQ(form->FKeyChars, QStringLiteral("not"));
}

// A double click differs from OK here: when the record fails, the dialog stays open for another
// choice.
TEST_F(MainFormTest, aFailingDoubleClickLeavesTheDialogOpen)
{
    start();
    testsupport::onNextModal([this](QWidget *modal) {
        auto *dlg = qobject_cast<TLanguageDlg *>(modal);
        QListWidgetItem *item = dlg->ListBox1->findItems(QStringLiteral("Unlisted"), Qt::MatchExactly).front();
        // The rectangle is in the viewport's coordinates, so the mouse events below go to the
        // viewport and not to the list box itself.
        const QPoint centre = dlg->ListBox1->visualItemRect(item).center();
        QTest::mouseClick(dlg->ListBox1->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(dlg->ListBox1->viewport(), Qt::LeftButton, {}, centre);
        EXPECT_EQ(boxes.boxes(), QStringList{QStringLiteral("Keyzel 95|'found' is not a valid integer value.")});
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(form->FLanguage, QStringLiteral("Unlisted"));
        QTest::mouseClick(dlg->CancelBtn, Qt::LeftButton);
    });
    form->Language->trigger();
    EXPECT_FALSE(dialog->isVisible());
    // Still the one box from the double click: cancelling afterwards reports nothing more.
    EXPECT_EQ(boxes.boxes().size(), 1);
}

TEST_F(MainFormTest, languageListKeepsEmptyItemsAndQuotedNames)
{
    // Commas and blanks both separate names. Two commas in a row give an empty entry, and the
    // quotes keep "Swiss German" together, so the line yields four entries.
    start(R"([Keyzel]
Languages=French,,"Swiss German" Welsh
Swiss German=äöü,3,"Liberation Sans",10
)");
    QStringList listed;
    testsupport::onNextModal([&listed](QWidget *modal) {
        auto *dlg = qobject_cast<TLanguageDlg *>(modal);
        for (int i = 0; i < dlg->ListBox1->count(); ++i)
            listed.append(dlg->ListBox1->item(i)->text());
        QTest::mouseClick(dlg->CancelBtn, Qt::LeftButton);
    });
    form->Language->trigger();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("French"), QString(), QStringLiteral("Swiss German"), QStringLiteral("Welsh")}));

    choose(QStringLiteral("Swiss German"));
    EXPECT_EQ(form->FKeyChars, QStringLiteral("äöü"));
    EXPECT_EQ(form->FFontName, QStringLiteral("Liberation Sans"));
    // Three columns of 45 pixels. These settings give no KeySize, so 45 here is the size used when
    // the entry is absent.
    EXPECT_EQ(form->client()->size(), QSize(135, 45));
}

TEST_F(MainFormTest, aPaintWithUnchangedStateChangesNothing)
{
    start();
    choose(QStringLiteral("Seven"));

    // Counts the events that a change of layout causes. Laying out again on every paint would
    // bring on further paints, so a paint with nothing new has to leave each key, the client area
    // and the window alone.
    struct MoveCounter : QObject {
        int moves = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            const auto type = event->type();
            if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide
                || type == QEvent::FontChange)
                ++moves;
            // Returning false lets the event go on to its widget, so counting does not alter the
            // behaviour being counted.
            return false;
        }
    } counter;
    form->installEventFilter(&counter);
    form->client()->installEventFilter(&counter);
    for (int n = 1; n <= 40; ++n)
        key(n)->installEventFilter(&counter);

    // Three ways to a paint are tried: repaint draws at once, update queues a paint for the wait
    // below, and PaintKeys is called directly.
    form->client()->repaint();
    form->update();
    QTest::qWait(50);
    form->PaintKeys();
    QTest::qWait(50);
    EXPECT_EQ(counter.moves, 0);
    EXPECT_TRUE(form->KeysFollowState());
}

TEST_F(MainFormTest, keepOnTopTogglesAndKeepsThePlaceTheKeysAndTheStagedText)
{
    start();
    choose(QStringLiteral("Seven"));
    const QRect frame = form->geometry();
    form->RichEdit1.setText(QStringLiteral("éü"));

    form->KeeponTop->trigger();
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(form->KeeponTop->isChecked());
    // Qt hides a window when its flags change, so the form has to be shown again. The test waits
    // for that before comparing places and visibility.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->geometry(), frame);
    EXPECT_TRUE(key(7)->isVisible());
    EXPECT_EQ(form->RichEdit1.text(), QStringLiteral("éü"));

    form->KeeponTop->trigger();
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(form->KeeponTop->isChecked());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(form->geometry(), frame);
    EXPECT_TRUE(key(1)->isVisible());
}

TEST_F(MainFormTest, clicksPutTheCharactersOnTheClipboard)
{
    start();
    choose(QStringLiteral("Seven")); // é ü ß à ç è ñ
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QString e = QStringLiteral("é"), u = QStringLiteral("ü"), ss = QStringLiteral("ß");

    // Single, plain: only the last character.
    form->FRichText = false;
    form->SingleChar->trigger();
    QTest::mouseClick(key(1), Qt::LeftButton);
    QTest::mouseClick(key(2), Qt::LeftButton);
    EXPECT_EQ(clipboard->text(), u);
    EXPECT_FALSE(clipboard->mimeData()->hasHtml());

    // Multiple, plain: the run lives on the clipboard, so copied text becomes its start.
    form->MultipleChar->trigger();
    EXPECT_EQ(form->FMode, 1);
    EXPECT_TRUE(form->MultipleChar->isChecked());
    EXPECT_FALSE(form->SingleChar->isChecked());
    // Choosing the multiple mode empties the clipboard; otherwise the ü from the single mode would
    // become the start of the run.
    EXPECT_TRUE(clipboard->text().isEmpty());
    for (int n : {1, 2, 3})
        QTest::mouseClick(key(n), Qt::LeftButton);
    EXPECT_EQ(clipboard->text(), e + u + ss);
    clipboard->setText(QStringLiteral("abc"));
    QTest::mouseClick(key(1), Qt::LeftButton);
    EXPECT_EQ(clipboard->text(), QStringLiteral("abc") + e);

    // Multiple, rich: the run is staged in RichEdit1; the clipboard's earlier text plays no part.
    form->FRichText = true;
    // Chosen again after the switch to rich text, so the run checked below starts afresh and holds
    // only é and ü.
    form->MultipleChar->trigger();
    clipboard->setText(QStringLiteral("abc"));
    QTest::mouseClick(key(1), Qt::LeftButton);
    QTest::mouseClick(key(2), Qt::LeftButton);
    // Fetched after the clicks, because the clipboard owns this object and replaces it whenever
    // new contents are set.
    const QMimeData *rich = clipboard->mimeData();
    EXPECT_EQ(rich->text(), e + u);
    EXPECT_TRUE(rich->hasHtml());
    EXPECT_TRUE(rich->html().contains(QStringLiteral("DejaVu Sans")));
    EXPECT_TRUE(rich->hasFormat(QStringLiteral("text/rtf")));
    EXPECT_TRUE(rich->data(QStringLiteral("text/rtf")).contains("DejaVu Sans"));
    // RTF gives font sizes in half points, so 12 points are written as \fs24.
    EXPECT_TRUE(rich->data(QStringLiteral("text/rtf")).contains("\\fs24")); // 12 points

    // Single, rich: one character, in the key font.
    form->SingleChar->trigger();
    EXPECT_EQ(form->FMode, 0);
    QTest::mouseClick(key(3), Qt::LeftButton);
    EXPECT_EQ(clipboard->text(), ss);
    EXPECT_TRUE(clipboard->mimeData()->html().contains(QStringLiteral("DejaVu Sans")));
    // The staged text is replaced and not added to in single mode: é and ü from the run before are
    // gone.
    EXPECT_EQ(form->RichEdit1.text(), ss);
}

TEST_F(MainFormTest, aClickPutsItsCharacterOutBeforeTheKeyIsDrawnAgain)
{
    // Drawing the pressed and the released key waits for the display; the character goes first.
    start();
    choose(QStringLiteral("Seven"));
    form->SingleChar->trigger();
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("x"));
    // Lets the signal for "x" and any waiting paints go by before counting starts, so that neither
    // is taken for an effect of the click.
    QCoreApplication::processEvents();

    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            // The comparison adds 1 for a paint and 0 for anything else.
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    key(2)->installEventFilter(&counter);
    // -1 means no output yet. Only the first change of the clipboard records the count, so later
    // changes cannot overwrite it.
    int paintsBeforeOutput = -1;
    const QMetaObject::Connection output = QObject::connect(clipboard, &QClipboard::dataChanged, [&] {
        if (paintsBeforeOutput < 0)
            paintsBeforeOutput = counter.paints;
    });
    QTest::mousePress(key(2), Qt::LeftButton);
    QTest::mouseRelease(key(2), Qt::LeftButton);
    // The lambda refers to locals of this test, while the clipboard lives on in the application,
    // so the connection is cut here.
    QObject::disconnect(output);
    EXPECT_EQ(clipboard->text(), QStringLiteral("ü"));
    EXPECT_EQ(paintsBeforeOutput, 0);
    // The drawing still comes, and shows the key released.
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }, 2000));
    EXPECT_FALSE(key(2)->isDown());
}

TEST_F(MainFormTest, keysShowTheirCharacterLiterallyAndTheKeyboardMovesBetweenThem)
{
    start();
    choose(QStringLiteral("Amp")); // a lone combining acute, &, a blank, é
    // What a key shows differs from what it puts out. The combining accent is drawn on a dotted
    // circle, "&" is doubled because a single one marks a shortcut in button text, and the blank
    // gets a visible sign. The loop below checks that the clipboard still gets the plain
    // characters.
    EXPECT_EQ(key(1)->text(), QStringLiteral("◌́"));
    EXPECT_EQ(key(2)->text(), QStringLiteral("&&"));
    EXPECT_EQ(key(3)->text(), QStringLiteral("␣"));
    EXPECT_EQ(key(3)->toolTip(), QStringLiteral("SPACE (U+0020)"));
    form->FRichText = false;
    form->SingleChar->trigger();
    const struct {
        int key;
        QString output;
    } clicks[] = {{1, QStringLiteral("́")}, {2, QStringLiteral("&")}, {3, QStringLiteral(" ")}};
    for (const auto &click : clicks) {
        QTest::keyClick(key(click.key), Qt::Key_Space);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), click.output) << click.key;
    }

    choose(QStringLiteral("Seven")); // rows: 1 2 3 4 5 / 6 7
    form->activateWindow();
    key(1)->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return key(1)->hasFocus(); }));
    // Each move starts where the one before ended, so the order matters. Down from 2 goes five on
    // to 7 and then stays, as there is no row below; Left stops at 6 and Up at 1, the edges of the
    // grid; Tab goes on to the next key.
    const struct {
        Qt::Key press;
        int focus;
    } moves[] = {{Qt::Key_Right, 2}, {Qt::Key_Down, 7}, {Qt::Key_Down, 7}, {Qt::Key_Left, 6},
                 {Qt::Key_Left, 6},  {Qt::Key_Up, 1},   {Qt::Key_Up, 1},    {Qt::Key_Tab, 2}};
    for (const auto &move : moves) {
        QTest::keyClick(QApplication::focusWidget(), move.press);
        EXPECT_EQ(QApplication::focusWidget(), key(move.focus)) << move.focus;
    }
}

TEST_F(MainFormTest, directPasteWhereNothingCanBeTypedGivesTheSingleCharacterOutput)
{
    start();
    choose(QStringLiteral("Seven"));
    // Sent by hand, so the menu brings its entries up to date as if it were about to open, without
    // a popup on the screen.
    emit form->ModeMenuItem->aboutToShow();
    EXPECT_FALSE(form->DirectPaste->isVisible());
    EXPECT_FALSE(form->DirectPaste->isEnabled());

    form->FRichText = false;
    QGuiApplication::clipboard()->setText(QStringLiteral("abc"));
    // Called directly because the menu entry is disabled, and triggering a disabled action does
    // nothing in Qt.
    form->DirectPasteClick();
    EXPECT_EQ(form->FMode, 2);
    EXPECT_TRUE(form->DirectPaste->isChecked());
    EXPECT_FALSE(form->SingleChar->isChecked());
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
    QTest::mouseClick(key(1), Qt::LeftButton);
    QTest::mouseClick(key(2), Qt::LeftButton);
    // Two clicks leave only the second character, as in single mode; a run would have given éü.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ü"));
    // Typing nowhere, the palette keeps the focus and its keyboard operation.
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_EQ(key(1)->focusPolicy(), Qt::StrongFocus);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(MainFormTest, helpOpensTheHelpFileAtItsStartOrSaysItIsMissing)
{
    start();
    form->HelpMenuIItem->trigger();
    EXPECT_EQ(boxes.boxes(), QStringList{QStringLiteral("Information|Cannot find file Keyzel95.hlp")});
    EXPECT_EQ(form->helpViewer(), nullptr);

    // Two hundred paragraphs make the text taller than the viewer, so there is something to scroll
    // when the return to the start is checked.
    QByteArray help = "<html><body><h1 id=\"top\">Keyzel95 Help</h1>";
    for (int i = 0; i < 200; ++i)
        help += "<p>Line</p>";
    help += "</body></html>";
    dir->write(QStringLiteral("Keyzel95.hlp"), help);
    form->HelpMenuIItem->trigger();
    platform::HelpViewer *viewer = form->helpViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->source(), QUrl::fromLocalFile(dir->file(QStringLiteral("Keyzel95.hlp"))));
    EXPECT_TRUE(viewer->toPlainText().startsWith(QStringLiteral("Keyzel95 Help")));

    // Scrolls to the end first, so that the value 0 below can only come from opening the help
    // again.
    viewer->verticalScrollBar()->setValue(viewer->verticalScrollBar()->maximum());
    form->HelpMenuIItem->trigger();
    EXPECT_EQ(viewer->verticalScrollBar()->value(), 0);
    // Only the first attempt, made before the help file was written, raised a box.
    EXPECT_EQ(boxes.boxes().size(), 1);
}

TEST_F(MainFormTest, closingShowsTheAboutBoxThenTheWindowCloses)
{
    // Constructing TAbout already shows it modally once, so a callback that closes it must be
    // waiting or the constructor would not return.
    testsupport::onNextModal([](QWidget *modal) { qobject_cast<TAbout *>(modal)->Button1->click(); });
    TAbout about;
    About = &about;
    start();

    int shown = 0;
    const auto closeAbout = [&shown](QWidget *modal) {
        auto *box = qobject_cast<TAbout *>(modal);
        ASSERT_NE(box, nullptr);
        ++shown;
        box->Button1->click();
    };
    // A callback serves one modal window, so it is registered again before each step that opens
    // the box. The count then goes 1 for the menu entry, 2 for Exit and 3 for closing the window.
    testsupport::onNextModal(closeAbout);
    form->AboutMenuItem->trigger();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(form->isVisible());

    testsupport::onNextModal(closeAbout);
    form->Exit->trigger();
    EXPECT_EQ(shown, 2);
    EXPECT_FALSE(form->isVisible());

    // Exit has hidden the window, so it is shown again to try the other way of closing it.
    form->show();
    testsupport::onNextModal(closeAbout);
    form->close();
    EXPECT_EQ(shown, 3);
    EXPECT_FALSE(form->isVisible());
    // The box is a local and is gone before the fixture destroys the form, so the global must not
    // keep pointing at it.
    About = nullptr;
}

// One language "L" per row: the settings' KeySize and the record, and what choosing it gives.
// As the client area of a case: the window keeps the size it was made with.
const QSize sizeAsMade(-2, -2);
// As the client width of a case: a layout of no width leaves the narrowest window that keeps its
// menu bar usable.
const int narrowest = -3;

// A row gives the two inputs, KeySize and the record, and then the state expected after the
// choice, for failing records too. There the values are what the steps before the failure left
// behind.
struct RecordCase {
    const char *name;
    QByteArray keySize;
    QByteArray record;
    int keys;
    // The side expected in the form's state. It can be larger than the KeySize given, since a key
    // grows to fit its font.
    int keySide;
    int columns;
    const char *font;
    int fontSize;
    // In pixels, except for the two constants above and -1, which stands for the largest side a
    // window can have.
    QSize client;
    const char *error; // the error box's text, or nullptr
};

class RecordTable : public MainFormTest, public testing::WithParamInterface<RecordCase>
{
};

TEST_P(RecordTable, choosingTheLanguageGivesItsLayoutOrAClearError)
{
    const RecordCase &c = GetParam();
    start("[Keyzel]\nLanguages=L\nKeySize=" + c.keySize + "\nL=" + c.record + "\n");
    choose(QStringLiteral("L"));
    if (c.error)
        EXPECT_EQ(boxes.boxes(), QStringList{QStringLiteral("Keyzel 95|") + QString::fromUtf8(c.error)});
    else
        EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(form->FKeySize, c.keySide);
    EXPECT_EQ(form->FColumns, c.columns);
    EXPECT_EQ(form->FFontName, QString::fromUtf8(c.font));
    EXPECT_EQ(form->FFontSize, c.fontSize);
    if (c.client == sizeAsMade) {
        EXPECT_EQ(form->size(), QSize(200, 200));
    } else {
        // -1: as large as a window can be.
        EXPECT_EQ(form->client()->width(), c.client.width() == narrowest ? form->narrowestClientWidth()
                                           : c.client.width() < 0            ? maxWindowSide
                                                                             : c.client.width());
        // The limit holds for the window as a whole, and the menu bar takes its share of the
        // height, so here the window is measured and not the client area.
        if (c.client.height() < 0)
            EXPECT_EQ(form->height(), maxWindowSide);
        else
            EXPECT_EQ(form->client()->height(), c.client.height());
    }
    // At least as many, not exactly: forty keys are made at the start and the spare ones stay,
    // hidden.
    EXPECT_GE(form->keyCount(), c.keys);
    for (int n = 1; n <= c.keys; ++n)
        ASSERT_TRUE(key(n)->isVisibleTo(form->client())) << n;
    // The key after the last may not exist at all, as after 1023 characters, so the pointer is
    // tested before it is used.
    EXPECT_FALSE(key(c.keys + 1) && key(c.keys + 1)->isVisibleTo(form->client()));

    // Nothing repeats: further paints raise no further box.
    boxes.clear();
    form->client()->update();
    QTest::qWait(50);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

// Missing items fall back to five columns and Arial at 8 points. Width follows the columns, not
// the keys: "abc" in five columns is 5 x 45 = 225 wide. Zero or negative columns mean one row as
// wide as its keys, so "abcd,-3" gives 4 x 45 = 180. Forty-three characters in ten columns take
// five rows: 280 by 5 x 28 = 140. In the record of 5000 characters the cut at 1023 drops the ",9"
// too, so the default of five columns applies.
const RecordCase recordCases[] = {
    {"complete", "45", "éüßàçèñ,5,\"DejaVu Sans\",12", 7, 45, 5, "DejaVu Sans", 12, {225, 90}, nullptr},
    {"keyGrowsToTheFont", "20", "ab,5,Arial,30", 2, 53, 5, "Arial", 30, {265, 53}, nullptr},
    {"charactersOnly", "45", "abc", 3, 45, 5, "Arial", 8, {225, 45}, nullptr},
    {"defaultFontNeeds28", "10", "abc", 3, 28, 5, "Arial", 8, {140, 28}, nullptr},
    {"emptyColumnsMissingSize", "45", "ab,,Courier", 2, 45, 5, "Courier", 8, {225, 45}, nullptr},
    {"noCharacters", "45", ",5", 0, 45, 5, "Arial", 8, {225, 0}, nullptr},
    {"quotedCharactersWithABlank", "45", "\"a b\",3", 3, 45, 3, "Arial", 8, {135, 45}, nullptr},
    {"zeroColumnsOneRow", "45", "abc,0", 3, 45, 0, "Arial", 8, {135, 45}, nullptr},
    {"negativeColumnsOneRow", "45", "abcd,-3", 4, 45, -3, "Arial", 8, {180, 45}, nullptr},
    {"fortyThreeCharacters", "20", "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQ,10", 43, 28, 10, "Arial", 8,
     {280, 140}, nullptr},
    {"fontSizeZero", "45", "abc,5,Arial,0", 3, 45, 5, "Arial", 0, {225, 45}, nullptr},
    // The key side depends on the font size; 2,000,000,000 x 10 leaves 32 bits. The keys are
    // laid out by the paint that follows, at the saved key size.
    {"fontSizeTooLarge", "45", "abc,5,Arial,2000000000", 3, 45, 5, "Arial", 2000000000, {225, 45},
     "Integer overflow."},
    // After a failed choice the keys follow the state that the steps before the failure left.
    {"columnsNotANumber", "45", "abc,x", 3, 45, 0, "", 0, {135, 45}, "'x' is not a valid integer value."},
    {"sizeNotANumber", "45", "abc,4,Arial,big", 3, 45, 4, "Arial", 0, {180, 45},
     "'big' is not a valid integer value."},
    {"emptyRecord", "45", "", 0, 45, 0, "", 0, {narrowest, 0}, "List index out of bounds (0)"},
    // The end of the row after the second key leaves 32 bits: both keys are placed, the client
    // area keeps its size, and the error is reported once, not at every paint.
    {"keySizeOverflowsTheRow", "2000000000", "ab,5", 2, 2000000000, 5, "Arial", 8, sizeAsMade,
     "Integer overflow."},
    // As large as a window can be.
    {"keySizeBeyondTheScreen", "2000000000", "a,1", 1, 2000000000, 1, "Arial", 8, {-1, -1}, nullptr},
    {"keySizeZero", "0", "abc,5,Arial,-100", 3, 0, 5, "Arial", -100, {narrowest, 0}, nullptr},
    {"noCharactersNoColumns", "45", ",0", 0, 45, 0, "Arial", 8, {narrowest, 0}, nullptr},
    // Values are cut to 1023 characters, the columns with them; 205 rows of 45 pixels are taller
    // than a window can be.
    {"fiveThousandCharacters", "45", QByteArray(5000, 'x') + ",9", 1023, 45, 5, "Arial", 8, {225, -1}, nullptr},
};

// The row's name becomes the test's name, so names must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(MainForm, RecordTable, testing::ValuesIn(recordCases),
                         [](const testing::TestParamInfo<RecordCase> &info) { return info.param.name; });

} // namespace
