/*
 * Drives the real main window, language dialog and find window with simulated clicks, keys and
 * menus, then checks the palette keys, clipboard, settings file and message boxes. The fixture
 * makes a program folder for each test, opens the windows over it and publishes them through the
 * MainForm and LanguageDlg globals. Modal dialogs block the action that opens them, so a test
 * registers its answer with onNextModal before it triggers that action. After a change to the
 * palette the tests let the keys settle, then compare the settings file byte for byte with an
 * edited copy of the starting text.
 */
#include "FindCharacter.h"
#include "Keyzel.h"
#include "Language.h"
#include "PaletteTestSupport.h"
#include "PaletteTools.h"
#include "PreferencesTestSupport.h"
#include "Text.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <QSet>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using testsupport::MessageBoxCloser;
using testsupport::ProgramDir;
using testsupport::u8;

namespace {

// Seven has more characters than its five columns, so its keys fill one row and begin a second;
// Four names no font. The leading remark line must survive a save unchanged. Characters are
// written as UTF-8 bytes because the tests compare the file as bytes, not as decoded text.
const QByteArray standardSettings = "; kept as it is\n"
                                    "[Keyzel]\n"
                                    "Languages=Seven,Four\n"
                                    "KeySize=45\n"
                                    "PasteFormat=plainText\n"
                                    "Seven=\xC3\xA9\xC3\xBC\xC3\x9F\xC3\xA0\xC3\xA7\xC3\xA8\xC3\xB1,5,\"DejaVu Sans\",12\n"
                                    "Four=wxyz,4\n";
// Must equal the line in standardSettings byte for byte, since replaced() looks it up there. The
// name, the equals sign and seven two-byte characters take the first 20 bytes.
const QByteArray sevenLine = "Seven=\xC3\xA9\xC3\xBC\xC3\x9F\xC3\xA0\xC3\xA7\xC3\xA8\xC3\xB1,5,\"DejaVu Sans\",12";

// A line that is not found gives a text no settings file contains, so the comparison fails instead
// of passing against an unedited copy. The replacement may be longer or shorter than the line.
QByteArray replaced(QByteArray text, const QByteArray &line, const QByteArray &by)
{
    const qsizetype at = text.indexOf(line);
    return at < 0 ? QByteArray("(line not found)") : text.replace(at, line.size(), by);
}

// Every format on the clipboard with its data.
QMap<QString, QByteArray> clipboardContent()
{
    QMap<QString, QByteArray> content;
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // The bytes are copied out because the clipboard's mime data is replaced by the next output.
    // Taking all formats makes a difference in rich text alone show up too.
    for (const QString &format : data->formats())
        content.insert(format, data->data(format));
    return content;
}

class FindCharacterTest : public testing::Test
{
protected:
    void TearDown() override
    {
        // Runs before the fixture's members are destroyed, so the globals never point to deleted
        // windows.
        MainForm = nullptr;
        LanguageDlg = nullptr;
    }

    // Makes a new folder, while open() alone reuses the present one. A test that needs a restart
    // calls open() a second time and finds the files the first run left.
    void start(const QByteArray &settings = standardSettings)
    {
        dir = std::make_unique<ProgramDir>(settings);
        open();
    }

    // As the program starts: a new main window and language dialog over the same folders.
    void open()
    {
        // The old windows are destroyed explicitly first. Assigning the result of make_unique
        // would build the new form while the old one still lived, and the two would overlap over
        // the same folder.
        dialog.reset();
        form.reset();
        form = std::make_unique<TMainForm>(dir->path());
        dialog = std::make_unique<TLanguageDlg>();
        MainForm = form.get();
        LanguageDlg = dialog.get();
        form->show();
        // A failed ASSERT returns from this function only; the calling test goes on with its next
        // line.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    // Chooses the language listed in the language dialog's row, as the user does.
    void chooseRow(std::function<int(QListWidget *)> row)
    {
        // Registered before the trigger, which does not return until the dialog has closed. The
        // row comes from a function because the list can be read only once the dialog is up; a
        // negative row means that no entry was found.
        testsupport::onNextModal<TLanguageDlg>([row](TLanguageDlg *dlg) {
            const int r = row(dlg->ListBox1);
            ASSERT_GE(r, 0);
            dlg->ListBox1->item(r)->setSelected(true);
            QTest::mouseClick(dlg->OKBtn, Qt::LeftButton);
        });
        form->Language->trigger();
        settle();
    }

    // Takes the last of several entries with the same name. The recently used entry stands at row
    // 0 when there is one, so a language of that name would be chosen in preference to it.
    void choose(const QString &name)
    {
        chooseRow([name](QListWidget *list) {
            const QList<QListWidgetItem *> items = list->findItems(name, Qt::MatchExactly);
            return items.isEmpty() ? -1 : list->row(items.back());
        });
    }

    // Waits up to two seconds for the form to report that the keys match its state, then runs the
    // event loop 20 ms more for events still queued. A timeout is recorded as a failure, but the
    // test continues.
    void settle()
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return form->KeysFollowState(); }, 2000));
        QTest::qWait(20);
    }

    // The window is not modal, so trigger() returns and the test can work with the window
    // directly. The null check comes first in the condition, so a missing window is a recorded
    // failure and a null result.
    FindCharacterDialog *openFind()
    {
        form->FindCharacter->trigger();
        FindCharacterDialog *find = form->FTools->findWindow();
        EXPECT_TRUE(find && QTest::qWaitForWindowExposed(find));
        return find;
    }

    // Clears the field first, or the new text would be added to the previous search. The text is
    // typed key by key, so the window gets the same sequence of edits as from a user.
    void search(FindCharacterDialog *find, const QString &text)
    {
        find->SearchEdit->clear();
        QTest::keyClicks(find->SearchEdit, text);
    }

    // The click goes to the viewport because an item view takes its mouse events there, and
    // visualRect() is in viewport coordinates.
    void clickResult(FindCharacterDialog *find, int row)
    {
        QListView *list = find->ResultList;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
    }

    // The menu a right click on a palette key opens, or nothing.
    QMenu *keyMenu(int n)
    {
        KeyButton *k = key(n);
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), k->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(k, &event);
        QMenu *menu = nullptr;
        // The popup may come up after the event has been handled, so it is awaited. Null after 500
        // ms is also a meaningful answer: the test for recently used characters expects it.
        return QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); }, 500)
            ? menu
            : nullptr;
    }

    // Marks disabled items in the text, so that one list comparison checks wording, order and
    // state together. The first key, for example, gives "Move left (off)".
    static QStringList offered(QMenu *menu)
    {
        QStringList items;
        for (QAction *a : menu->actions())
            items.append(a->text() + (a->isEnabled() ? QString() : u8(" (off)")));
        return items;
    }

    // The menu must not be null. The item is clicked at its place in the menu rather than
    // triggered, so a disabled item would have no effect. Returning straight after the click keeps
    // the loop away from a menu that has just closed.
    static void choose(QMenu *menu, const QString &text)
    {
        for (QAction *a : menu->actions()) {
            if (a->text() == text) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                return;
            }
        }
        ADD_FAILURE() << "no item " << text.toStdString();
    }

    // Keys are found by object name and numbered from 1, so key(2) is the second character. Keys
    // no longer needed are hidden but still found, which lets the tests ask them for isVisible().
    KeyButton *key(int n) { return form->findChild<KeyButton *>(QStringLiteral("Button%1").arg(n)); }
    QByteArray settings() const { return testsupport::fileBytes(dir->file(u8("Keyzel95.ini"))); }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // dialog and the form go before the folder they work in, and the box closer outlasts them all.
    MessageBoxCloser boxes;
    std::unique_ptr<ProgramDir> dir;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TLanguageDlg> dialog;
};

} // namespace

TEST_F(FindCharacterTest, findOpensAWindowThatIsNotModalAndStaysAboveThePalette)
{
    start();
    choose(u8("Seven"));
    EXPECT_EQ(form->FindCharacter->text(), u8("Fi&nd Character..."));
    EXPECT_EQ(form->FindCharacter->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_TRUE(form->ModeMenuItem->actions().contains(form->FindCharacter));
    // Alt+M and a letter must still reach every item of the menu, "&Font" among them.
    QSet<QChar> mnemonics;
    // Items without a mnemonic, such as separators, are skipped. "Fi&nd Character..." yields n and
    // "&Font" yields f; letters are lowered first because Alt combinations ignore case, so "&N"
    // and "&n" would clash.
    for (const QAction *item : form->ModeMenuItem->actions()) {
        const qsizetype amp = item->text().indexOf(u'&');
        if (amp < 0 || amp + 1 >= item->text().size())
            continue;
        const QChar letter = item->text()[amp + 1].toLower();
        EXPECT_FALSE(mnemonics.contains(letter)) << item->text().toStdString();
        mnemonics.insert(letter);
    }

    // Shortcuts are matched only in the active window, so Ctrl+F would be lost without this wait.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
    FindCharacterDialog *find = form->FTools->findWindow();
    ASSERT_NE(find, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(find));
    EXPECT_EQ(find->windowTitle(), u8("Find Character"));
    EXPECT_FALSE(find->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(find->parentWidget(), form.get());
    // The transient parent of the native window is what asks the window system to keep the find
    // window above the palette; the widget parent checked before it is a separate relation.
    EXPECT_EQ(find->windowHandle()->transientParent(), form->windowHandle());
    EXPECT_TRUE(QTest::qWaitFor([find] { return find->SearchEdit->hasFocus(); }, 1000));

    // The palette goes on working beside it.
    QTest::mouseClick(key(2), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u8("ü"));

    // "Keep on Top" makes the palette's window anew, either way: the find window follows it.
    for (int toggle = 0; toggle < 2; ++toggle) {
        form->KeeponTop->trigger();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // Both handles are fetched again on each poll, because a pointer kept from before the
        // toggle could belong to the discarded window.
        EXPECT_TRUE(QTest::qWaitFor([&] { return find->windowHandle()->transientParent() == form->windowHandle(); }, 1000));
        EXPECT_TRUE(find->isVisible());
    }
    // A second Find shows the same window.
    form->FindCharacter->trigger();
    EXPECT_EQ(form->FTools->findWindow(), find);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(FindCharacterTest, resultsAreKeysInTheKeyFontWithNameAndCodePoint)
{
    start();
    choose(u8("Seven"));
    FindCharacterDialog *find = openFind();
    EXPECT_TRUE(find->StatusLabel->text().isEmpty());
    search(find, u8("e acute"));
    // Stops the test here if there are too few results, since the next lines index the first two.
    // The small letter must rank before the capital although its code point is higher.
    ASSERT_GE(find->results().size(), 2u);
    EXPECT_EQ(find->results()[0], U'\u00E9');
    EXPECT_EQ(find->results()[1], U'\u00C9');
    EXPECT_EQ(find->StatusLabel->text(), u8("6 characters"));
    EXPECT_EQ(find->currentCharacter(), u8("é"));
    const QModelIndex first = find->ResultList->model()->index(0, 0);
    EXPECT_EQ(first.data(Qt::DisplayRole).toString(), u8("LATIN SMALL LETTER E WITH ACUTE"));
    EXPECT_EQ(first.data(Qt::ToolTipRole).toString(), u8("LATIN SMALL LETTER E WITH ACUTE (U+00E9)"));
    // A row is as high as a palette key, with a margin.
    EXPECT_EQ(find->ResultList->sizeHintForRow(0), form->FKeySize + 4);

    // A row drawn in the key font differs from one drawn in another font.
    const QRect row = find->ResultList->visualRect(first);
    // The font is changed below by writing the form's fields directly, without telling the find
    // window. The second picture can differ only if rows read those fields while painting rather
    // than keep the font they had when the list was filled.
    const QImage inDejaVu = find->ResultList->viewport()->grab(row).toImage();
    form->FFontName = u8("Liberation Serif");
    form->FFontSize = 20;
    find->ResultList->viewport()->repaint();
    EXPECT_NE(find->ResultList->viewport()->grab(row).toImage(), inDejaVu);

    search(find, u8("zzzzq"));
    EXPECT_TRUE(find->results().empty());
    EXPECT_EQ(find->StatusLabel->text(), u8("No character found"));
    // One letter matches more characters than the list may hold, so the results stop at maxListed
    // and the label says that they are the best ones. The total is left out of the comparison.
    search(find, u8("c"));
    EXPECT_EQ(find->results().size(), std::size_t(FindCharacterDialog::maxListed));
    EXPECT_TRUE(find->StatusLabel->text().startsWith(u8("The best 500 of "))) << find->StatusLabel->text().toStdString();
}

// A click on a result, or Enter, does what a click on a palette key of that character does, in
// every mode and paste format.
TEST_F(FindCharacterTest, aResultIsPutOutExactlyAsAPaletteKeyPutsItOut)
{
    start();
    choose(u8("Seven")); // é ü ß ...
    FindCharacterDialog *find = openFind();
    search(find, u8("e acute")); // é first
    // The mode is set through its menu action, the paste format by writing FRichText. The table is
    // local because it holds the form's actions, which exist only after start().
    const struct {
        const char *what;
        QAction *mode;
        bool rich;
    } cases[] = {
        {"single, plain", form->SingleChar, false},
        {"single, rich", form->SingleChar, true},
        {"multiple, plain", form->MultipleChar, false},
        {"multiple, rich", form->MultipleChar, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        form->FRichText = c.rich;
        c.mode->trigger();
        // Both rounds take ü from key 2, so only the source of é differs: key 1 here, the first
        // result below.
        QTest::mouseClick(key(2), Qt::LeftButton);
        QTest::mouseClick(key(1), Qt::LeftButton);
        const QMap<QString, QByteArray> byKeys = clipboardContent();

        // Triggering the mode again, though it is already set, starts a new text. Otherwise the
        // second round in multiple mode would add to the first and give "üéüé" instead of "üé".
        c.mode->trigger();
        QTest::mouseClick(key(2), Qt::LeftButton);
        clickResult(find, 0);
        EXPECT_EQ(clipboardContent(), byKeys);
        // Two equal outputs could still both be wrong, so the text itself is checked as well.
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.mode == form->MultipleChar ? u8("üé") : u8("é"));
    }

    // Enter in the search field puts out the current result; the arrow keys move it.
    form->FRichText = false;
    // The loop ended in multiple mode, where the euro sign would be added to the text already
    // collected.
    form->SingleChar->trigger();
    search(find, u8("euro"));
    QTest::keyClick(find->SearchEdit, Qt::Key_Return);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u8("€"));
    // The arrow key goes to the search field, yet moves the current row of the list. Return and
    // Enter are different key codes, so each is tried once.
    QTest::keyClick(find->SearchEdit, Qt::Key_Down);
    EXPECT_EQ(find->currentCharacter(), u8("₠"));
    QTest::keyClick(find->SearchEdit, Qt::Key_Enter);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u8("₠"));
    find->ResultList->setFocus();
    QTest::keyClick(find->ResultList, Qt::Key_Up);
    QTest::keyClick(find->ResultList, Qt::Key_Return);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u8("€"));
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(FindCharacterTest, addToLanguageAppendsToThePaletteAndLaysItOutAgain)
{
    start();
    // Opened before a language is chosen: there is no palette to add to, so the button is off and
    // has a general label. Choosing a language must then update the window while it is open.
    FindCharacterDialog *find = openFind();
    search(find, u8("euro"));
    EXPECT_EQ(find->AddButton->text(), u8("Add to palette"));
    EXPECT_FALSE(find->AddButton->isEnabled());

    choose(u8("Seven"));
    EXPECT_TRUE(QTest::qWaitFor([find] { return find->AddButton->text() == u8("Add to Seven"); }, 1000));
    EXPECT_TRUE(find->AddButton->isEnabled());
    QTest::mouseClick(find->AddButton, Qt::LeftButton);
    settle();
    // The new character goes in after byte 20, behind the seven characters and before ",5". The
    // remark line, the other settings and the other language stay byte for byte the same.
    EXPECT_EQ(settings(), replaced(standardSettings, sevenLine, sevenLine.left(20) + "\xE2\x82\xAC" + sevenLine.mid(20)));
    EXPECT_EQ(form->FKeyChars, u8("éüßàçèñ€"));
    EXPECT_TRUE(key(8)->isVisible());
    EXPECT_EQ(key(8)->text(), u8("€"));
    // The eighth key has index 7, which in five columns is row 1, column 2: x is 2 * 45 = 90 and y
    // is 45.
    EXPECT_EQ(key(8)->geometry(), QRect(90, 45, 45, 45));

    // Through the result's menu: the palette has it already, and says so; nothing is written.
    const QByteArray before = settings();
    const QRect row = find->ResultList->visualRect(find->ResultList->model()->index(0, 0));
    QContextMenuEvent event(QContextMenuEvent::Mouse, row.center(), find->ResultList->viewport()->mapToGlobal(row.center()));
    QApplication::sendEvent(find->ResultList->viewport(), &event);
    QMenu *menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); }, 1000));
    EXPECT_EQ(offered(menu), QStringList{u8("Add to Seven")});
    choose(menu, u8("Add to Seven"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return !boxes.boxes().isEmpty(); }, 1000));
    EXPECT_EQ(boxes.boxes(), QStringList{u8("Information|EURO SIGN (U+20AC) is on the palette of Seven already.")});
    EXPECT_EQ(settings(), before);
}

TEST_F(FindCharacterTest, theKeyMenuMovesAndRemovesKeys)
{
    start();
    choose(u8("Seven")); // é ü ß à ç è ñ, five to a row

    QMenu *menu = keyMenu(1);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(offered(menu), (QStringList{u8("Remove from Seven"), u8("Move left (off)"), u8("Move right")}));
    // Closed first, or the next keyMenu() could take this menu for the new one.
    menu->close();
    menu = keyMenu(7);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(offered(menu), (QStringList{u8("Remove from Seven"), u8("Move left"), u8("Move right (off)")}));
    menu->close();

    choose(keyMenu(2), u8("Move left"));
    settle();
    EXPECT_EQ(form->FKeyChars, u8("üéßàçèñ"));
    EXPECT_EQ(key(1)->text(), u8("ü"));
    EXPECT_EQ(key(2)->text(), u8("é"));
    EXPECT_EQ(settings(), replaced(standardSettings, sevenLine,
                                   "Seven=\xC3\xBC\xC3\xA9\xC3\x9F\xC3\xA0\xC3\xA7\xC3\xA8\xC3\xB1,5,\"DejaVu Sans\",12"));

    // The last key goes first, so key 6 still has the same character when its turn comes. The keys
    // must settle in between, because each removal lays the palette out again.
    choose(keyMenu(7), u8("Remove from Seven"));
    settle();
    choose(keyMenu(6), u8("Remove from Seven"));
    settle();
    EXPECT_EQ(form->FKeyChars, u8("üéßàç"));
    EXPECT_FALSE(key(6)->isVisible());
    EXPECT_FALSE(key(7)->isVisible());
    // Five characters fill exactly one row of five: 5 * 45 = 225 wide, 45 high.
    EXPECT_EQ(form->client()->size(), QSize(225, 45)); // one row now
    EXPECT_EQ(settings(), replaced(standardSettings, sevenLine,
                                   "Seven=\xC3\xBC\xC3\xA9\xC3\x9F\xC3\xA0\xC3\xA7,5,\"DejaVu Sans\",12"));
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(FindCharacterTest, newLanguageAsksItsNameAndChoosesIt)
{
    start();
    choose(u8("Seven"));
    QStringList asked;
    testsupport::onNextModal<TLanguageDlg>([&](TLanguageDlg *dlg) {
        EXPECT_EQ(dlg->NewLanguageBtn->text(), u8("New language..."));
        EXPECT_TRUE(dlg->rect().contains(dlg->NewLanguageBtn->geometry()));
        // First a name the settings file keeps a setting under, then a good one.
        testsupport::onNextModal<QInputDialog>([&](QInputDialog *input) {
            asked.append(input->labelText());
            input->setTextValue(u8("KeySize"));
            // The handler for the second prompt must be in place before the first is accepted,
            // because the refused name brings the prompt up again. It records the text it finds
            // there, which shows that the refused name is still in the field to be corrected.
            testsupport::onNextModal<QInputDialog>([&](QInputDialog *again) {
                asked.append(again->textValue());
                again->setTextValue(u8("Old Norse"));
                again->accept();
            });
            input->accept();
        });
        QTest::mouseClick(dlg->NewLanguageBtn, Qt::LeftButton);
    });
    form->Language->trigger();
    settle();
    EXPECT_EQ(asked, (QStringList{u8("Name of the new language:"), u8("KeySize")}));
    EXPECT_EQ(boxes.boxes(),
              QStringList{u8("Information|A language cannot be named KeySize: the settings file keeps a setting of its own under that name.")});
    // Nobody clicked OK: creating the language also chooses it and closes the dialog.
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(form->windowTitle(), u8("Keyzel95 - Old Norse"));
    EXPECT_EQ(form->FKeyChars, QString());
    EXPECT_EQ(form->FFontName, u8("DejaVu Sans")); // the key font in use when it was made
    EXPECT_FALSE(key(1)->isVisible());
    // The name has a blank, so it is quoted in the Languages list but not where it serves as a
    // key. The new record has no characters, five columns and the current font, and is added at
    // the end of the section.
    QByteArray expected = replaced(standardSettings, "Languages=Seven,Four", "Languages=Seven,Four,\"Old Norse\"");
    expected += "Old Norse=,5,\"DejaVu Sans\",12\n";
    EXPECT_EQ(settings(), expected);

    // Cancel asks nothing more and changes nothing.
    testsupport::onNextModal<TLanguageDlg>([&](TLanguageDlg *dlg) {
        testsupport::onNextModal<QInputDialog>([&](QInputDialog *input) { input->reject(); });
        QTest::mouseClick(dlg->NewLanguageBtn, Qt::LeftButton);
        // Cancelling the name prompt leads back to the language dialog, which stays open until it
        // is cancelled itself.
        EXPECT_TRUE(dlg->isVisible());
        QTest::mouseClick(dlg->CancelBtn, Qt::LeftButton);
    });
    form->Language->trigger();
    EXPECT_EQ(settings(), expected);
}

TEST_F(FindCharacterTest, recentlyUsedCharactersSurviveARestart)
{
    start();
    // No character put out yet: the list holds the languages only.
    QStringList listed;
    testsupport::onNextModal<TLanguageDlg>([&](TLanguageDlg *dlg) {
        for (int i = 0; i < dlg->ListBox1->count(); ++i)
            listed.append(dlg->ListBox1->item(i)->text());
        dlg->CancelBtn->click();
    });
    form->Language->trigger();
    EXPECT_EQ(listed, (QStringList{u8("Seven"), u8("Four")}));

    choose(u8("Seven"));
    QTest::mouseClick(key(1), Qt::LeftButton); // é
    QTest::mouseClick(key(2), Qt::LeftButton); // ü
    QTest::mouseClick(key(1), Qt::LeftButton); // é again: once, and newest
    FindCharacterDialog *find = openFind();
    search(find, u8("euro"));
    clickResult(find, 0); // €

    // Destroys the first form and with it its find window, so the pointer from before must not be
    // used any more; the test fetches a new one below.
    open(); // the program again
    listed.clear();
    chooseRow([&](QListWidget *list) {
        for (int i = 0; i < list->count(); ++i)
            listed.append(list->item(i)->text());
        EXPECT_TRUE(PaletteTools::isRecentEntry(list->item(0)));
        return 0;
    });
    EXPECT_EQ(listed, (QStringList{u8("Recently used"), u8("Seven"), u8("Four")}));
    EXPECT_EQ(form->windowTitle(), u8("Keyzel95 - Recently used"));
    // Newest first: é, ü, é, € leaves €, é, ü, as the second é moves the first one up instead of
    // adding another.
    EXPECT_EQ(form->FKeyChars, u8("€éü"));
    EXPECT_TRUE(form->FRecentShown);
    EXPECT_EQ(key(1)->text(), u8("€"));
    EXPECT_TRUE(key(3)->isVisible());
    // Kept in a file of its own, not in the settings file.
    EXPECT_EQ(settings(), standardSettings);
    EXPECT_TRUE(QFile::exists(qEnvironmentVariable("XDG_CONFIG_HOME") + u8("/Keyzel95/RecentlyUsed.txt")));

    // The recently used characters are no language: nothing can be added, moved or removed.
    EXPECT_EQ(keyMenu(1), nullptr);
    FindCharacterDialog *again = openFind();
    search(again, u8("euro"));
    EXPECT_FALSE(again->AddButton->isEnabled());

    choose(u8("Four"));
    EXPECT_FALSE(form->FRecentShown);
    EXPECT_TRUE(QTest::qWaitFor([again] { return again->AddButton->text() == u8("Add to Four"); }, 1000));
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(FindCharacterTest, aRecentListThatCannotBeSavedIsReportedOnce)
{
    ProgramDir blocked("");
    // Set before start(), so the program sees it from the beginning. No folder can be created
    // beneath a plain file, so every attempt to save the list fails.
    qputenv("XDG_CONFIG_HOME", blocked.file(u8("Keyzel95.ini")).toLocal8Bit()); // a file, not a folder
    start();
    // Without a delay each click leads to its own attempt to save, and the short wait after it
    // lets that attempt run. Three failures must still give a single message.
    form->FTools->setWriteDelay(0);
    choose(u8("Four"));
    for (int n : {1, 2, 3}) {
        QTest::mouseClick(key(n), Qt::LeftButton);
        QTest::qWait(50);
    }
    // The failed saves do not disturb the output: the third key of "wxyz" still puts out y.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u8("y"));
    ASSERT_EQ(boxes.boxes().size(), 1) << boxes.boxes().join(u8("\n")).toStdString();
    EXPECT_TRUE(boxes.boxes().front().startsWith(u8("Keyzel 95|Unable to write to ") + blocked.file(u8("Keyzel95.ini"))))
        << boxes.boxes().front().toStdString();
    // Still pending: they are offered all the same.
    EXPECT_EQ(form->FTools->recentCharacters(), (QStringList{u8("y"), u8("x"), u8("w")}));
}
