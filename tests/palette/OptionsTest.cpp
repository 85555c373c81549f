/*
 * Drives the options dialog through its menu action with simulated mouse, key, input-method and
 * drag events, then checks the widgets, the form's fields, the on-screen keys and the bytes of the
 * settings file. A test passes text from settingsWith to start, may choose a language, then hands
 * its steps to withOptions, which runs them inside the modal dialog. Checks on the open dialog
 * therefore sit in the lambda, and the outcome is checked after the call. OptionsTest is the
 * shared fixture; two parameterized classes rerun one scenario over opening states and over kinds
 * of write refusal.
 */
#include "PreferencesTestSupport.h"
#include "SpinEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionSpinBox>
#include <QTest>

#include <functional>

using testsupport::MessageBoxCloser;
using testsupport::Refusal;
using testsupport::RefusedWrites;

namespace {

// "Big" has a 30-point font: with KeySize 20 its keys are 30 + 3 + 20 = 53 pixels.
QByteArray settingsWith(const QByteArray &keySize, const char *pasteFormat)
{
    // The 5 after the letters sets the number of key columns: Small has three letters, yet at key
    // size 30 its client area is 5 * 30 = 150 pixels wide.
    QByteArray text = "; Keyzel95 settings\r\n[Keyzel]\r\nLanguages=Big,Small\r\nBig=abcdefg,5,\"DejaVu Sans\",30\r\n"
                      "Small=abc,5,\"DejaVu Sans\",8\r\nKeySize=" + keySize + "\r\n";
    // A null format leaves the line out, which the cases expect to read as rich text; an empty
    // string would write the key without a value.
    if (pasteFormat)
        text += QByteArray("PasteFormat=") + pasteFormat + "\r\n";
    // The second KeySize is a decoy in another section. Tests compare the whole file, so a save
    // that changed this 99 would show, as would a read that picked it up.
    return text + "[Other]\r\nKeySize=99\r\n";
}

// Fixture for one dialog session or several in a row: a test calls start with the settings text
// first, then withOptions once per opening.
class OptionsTest : public testsupport::PreferencesTest
{
protected:
    // Opens the dialog through the menu and runs action on it; returns once the dialog has closed.
    void withOptions(const std::function<void(TOptionsForm *)> &action)
    {
        bool ran = false;
        // Registered before the trigger, since the menu action blocks until the dialog closes and
        // nothing placed after it could reach the open dialog. The ran flag proves that a modal
        // window did appear; otherwise the checks in action could be skipped unnoticed.
        testsupport::onNextModal([&](QWidget *modal) {
            ran = true;
            auto *dlg = qobject_cast<TOptionsForm *>(modal);
            ASSERT_EQ(dlg, options.get());
            EXPECT_TRUE(QTest::qWaitForWindowActive(dlg));
            // Tests send keys to the focus widget, so action has to wait until focus has landed
            // inside the dialog. While nothing has focus, isAncestorOf gets null and returns
            // false, and the wait goes on.
            EXPECT_TRUE(QTest::qWaitFor([dlg] { return dlg->isAncestorOf(QApplication::focusWidget()); }));
            action(dlg);
            // An action that leaves the dialog open would keep the modal loop running and hang the
            // test; this records a failure and ends the loop.
            if (dlg->isVisible()) {
                ADD_FAILURE() << "the dialog is still open";
                dlg->done(QDialog::Rejected);
            }
        });
        form->Options1->trigger();
        EXPECT_TRUE(ran);
        EXPECT_FALSE(options->isVisible());
    }

    platform::SpinEdit *spin() const { return options->SpinEdit1; }
    // The spin edit's text field; the spin edit itself takes the focus and the keys.
    QLineEdit *spinText() const { return spin()->findChild<QLineEdit *>(); }

    // Collects the message boxes shown during a test. Entries stay until clear is called, so a
    // test that expects a box must clear it before checking that later steps raise none.
    MessageBoxCloser boxes;
};

// Ways to leave the dialog: Ok saves, the other three must leave both the file and the key size
// alone.
enum class Close { Ok, CancelButton, Escape, CloseBox };

struct OpeningCase
{
    const char *name;
    QByteArray keySize;
    const char *pasteFormat; // nullptr: no such key
    const char *language;    // nullptr: none chosen
    // The size in use limited to 10 to 50, so 60 shows as 50 and 5 shows as 10.
    int shownSize;
    // Also the expected FRichText after closing, since no row touches the radio buttons.
    bool shownRich;
    Close close;
    // Equals shownSize after Ok; after the other ways out it is the unclamped size in use, such as
    // 60 or 53.
    int keySizeAfter;          // FKeySize once the dialog has closed
    QByteArray savedKeySize;   // empty: the file stays as it was
    // Read only when savedKeySize is not empty.
    const char *savedPaste;
};

class OpeningTable : public OptionsTest, public testing::WithParamInterface<OpeningCase>
{
};

TEST_P(OpeningTable, showsTheStateClampedAndSavesOnlyOnOk)
{
    const OpeningCase &c = GetParam();
    start(settingsWith(c.keySize, c.pasteFormat));
    if (c.language)
        choose(QString::fromUtf8(c.language));
    // Taken after choosing the language, so the comparison covers just what the dialog does to the
    // file.
    const QByteArray before = settings();
    const QSize clientBefore = form->client()->size();

    withOptions([&](TOptionsForm *dlg) {
        EXPECT_EQ(spin()->value(), c.shownSize);
        EXPECT_EQ(spin()->text(), QString::number(c.shownSize));
        EXPECT_EQ(dlg->RichTextRadioButton->isChecked(), c.shownRich);
        EXPECT_NE(dlg->PlainTextRadioButton->isChecked(), c.shownRich);
        switch (c.close) {
        case Close::Ok:
            QTest::mouseClick(dlg->OptionsOkButton, Qt::LeftButton);
            break;
        case Close::CancelButton:
            QTest::mouseClick(dlg->OptionsCancelButton, Qt::LeftButton);
            break;
        case Close::Escape:
            // The key goes to the child with focus and reaches the dialog only because that child
            // passes Escape up to its parent.
            QTest::keyClick(dlg->focusWidget(), Qt::Key_Escape);
            break;
        case Close::CloseBox:
            dlg->close();
            break;
        }
    });

    EXPECT_EQ(form->FKeySize, c.keySizeAfter);
    EXPECT_EQ(form->FRichText, c.shownRich);
    if (c.savedKeySize.isEmpty()) {
        EXPECT_EQ(settings(), before);
    } else {
        // Compares every byte: the comment line, the line order and the other section must
        // survive, and a missing PasteFormat must be added straight after KeySize.
        EXPECT_EQ(settings(), settingsWith(c.savedKeySize, c.savedPaste));
    }
    if (c.language) {
        settle();
        // Ok brings Big's keys from 53 down to the 50 shown, for a width of 5 * 50 = 250; Cancel
        // leaves 53 and 265.
        EXPECT_EQ(key(1)->size(), QSize(c.keySizeAfter, c.keySizeAfter));
        EXPECT_EQ(form->client()->width(), 5 * c.keySizeAfter);
    } else {
        // Without a language no key is on screen, so a new size must not resize the client area.
        EXPECT_FALSE(key(1)->isVisible());
        EXPECT_EQ(form->client()->size(), clientBefore);
    }
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

// In languageSize53Ok the file says 20, Big's font raises the size in use to 53, the dialog shows
// 50, and Ok stores 50 in both file and form. Its Cancel twin keeps 20 in the file and 53 in use,
// so clamping for display alone changes nothing. The format is matched by case: RichText reads as
// plain, and Ok then writes plainText.
const OpeningCase openingCases[] = {
    {"noLanguageSize60Cancel", "60", "richText", nullptr, 50, true, Close::CancelButton, 60, {}, nullptr},
    {"noLanguageSize60Ok", "60", "richText", nullptr, 50, true, Close::Ok, 50, "50", "richText"},
    {"noLanguageSize5Ok", "5", "richText", nullptr, 10, true, Close::Ok, 10, "10", "richText"},
    {"notANumberReadsAs45", "1.5", "plainText", nullptr, 45, false, Close::Ok, 45, "45", "plainText"},
    {"languageSize53Ok", "20", "richText", "Big", 50, true, Close::Ok, 50, "50", "richText"},
    {"languageSize53Cancel", "20", "richText", "Big", 50, true, Close::CancelButton, 53, {}, nullptr},
    {"languageKeepsSizeInUse", "60", "richText", "Small", 50, true, Close::Escape, 60, {}, nullptr},
    {"pasteFormatMissingOk", "45", nullptr, nullptr, 45, true, Close::Ok, 45, "45", "richText"},
    {"capitalRichTextMeansPlain", "45", "RichText", "Small", 45, false, Close::Ok, 45, "45", "plainText"},
    {"escapeLeavesAll", "45", "plainText", "Small", 45, false, Close::Escape, 45, {}, nullptr},
    {"closeBoxLeavesAll", "45", "richText", nullptr, 45, true, Close::CloseBox, 45, {}, nullptr},
};

// The name field becomes part of the test name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Options, OpeningTable, testing::ValuesIn(openingCases),
                         [](const testing::TestParamInfo<OpeningCase> &info) { return std::string(info.param.name); });

TEST_F(OptionsTest, looksAsDesignedAndTabsInOrder)
{
    start(settingsWith("45", "richText"));
    withOptions([&](TOptionsForm *dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Keyzel Options"));
        EXPECT_EQ(dlg->pos(), QPoint(612, 271));
        EXPECT_TRUE(dlg->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_TRUE(dlg->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        // Differing minimum and maximum sizes mean that the dialog can be resized.
        EXPECT_NE(dlg->minimumSize(), dlg->maximumSize());
        EXPECT_TRUE(dlg->isModal());
        EXPECT_EQ(dlg->GroupBox1->title(), QStringLiteral("Paste control"));
        EXPECT_EQ(dlg->GroupBox1->geometry(), QRect(24, 16, 185, 81));
        EXPECT_EQ(dlg->PlainTextRadioButton->parentWidget(), dlg->GroupBox1);
        EXPECT_EQ(dlg->PlainTextRadioButton->pos(), QPoint(16, 24));
        EXPECT_EQ(dlg->PlainTextRadioButton->height(), 17);
        EXPECT_GE(dlg->PlainTextRadioButton->width(), qMax(113, dlg->PlainTextRadioButton->sizeHint().width())); // the text is whole
        EXPECT_EQ(dlg->PlainTextRadioButton->text(), QStringLiteral("Paste as plain text"));
        EXPECT_EQ(dlg->RichTextRadioButton->pos(), QPoint(16, 48));
        EXPECT_EQ(dlg->RichTextRadioButton->height(), 17);
        EXPECT_GE(dlg->RichTextRadioButton->width(), qMax(113, dlg->RichTextRadioButton->sizeHint().width())); // the text is whole
        EXPECT_EQ(dlg->RichTextRadioButton->text(), QStringLiteral("Paste as rich text"));
        EXPECT_EQ(dlg->OptionsOkButton->geometry(), QRect(256, 40, 75, 25));
        EXPECT_EQ(dlg->OptionsOkButton->text(), QStringLiteral("Ok"));
        EXPECT_EQ(dlg->OptionsCancelButton->geometry(), QRect(256, 88, 75, 25));
        EXPECT_EQ(dlg->OptionsCancelButton->text(), QStringLiteral("Cancel"));
        EXPECT_EQ(spin()->geometry(), QRect(48, 136, 41, 22));
        EXPECT_EQ(spin()->minimum(), 10);
        EXPECT_EQ(spin()->maximum(), 50);
        EXPECT_EQ(dlg->Label1->pos(), QPoint(96, 140));
        EXPECT_EQ(dlg->Label1->height(), 13);
        EXPECT_GE(dlg->Label1->width(), qMax(39, dlg->Label1->sizeHint().width())); // the text is whole
        EXPECT_EQ(dlg->Label1->text(), QStringLiteral("Key size"));
        // The buttons may grow past 113 pixels to fit their text, so this makes sure that they
        // still end inside the group box.
        EXPECT_TRUE(dlg->GroupBox1->contentsRect().contains(dlg->PlainTextRadioButton->geometry()));
        EXPECT_TRUE(dlg->GroupBox1->contentsRect().contains(dlg->RichTextRadioButton->geometry()));
        EXPECT_TRUE(dlg->rect().contains(dlg->Label1->geometry()));
        // Push buttons in a QDialog are autoDefault unless told otherwise, and such a button would
        // let Enter press it from another widget.
        for (QPushButton *button : dlg->findChildren<QPushButton *>())
            EXPECT_FALSE(button->isDefault() || button->autoDefault()) << button->objectName().toStdString();

        // Focus starts on the selected radio button and Tab runs through the rest in order.
        EXPECT_EQ(QApplication::focusWidget(), dlg->RichTextRadioButton);
        // The unselected radio button is no Tab stop, so it is missing here. The last entry shows
        // that the cycle closes where it began.
        QWidget *const order[] = {dlg->OptionsOkButton, dlg->OptionsCancelButton, spin(), dlg->RichTextRadioButton};
        for (QWidget *next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
        }
        QTest::mouseClick(dlg->OptionsCancelButton, Qt::LeftButton);
    });
}

TEST_F(OptionsTest, enterConfirmsOnlyWhileOkHasTheFocus)
{
    start(settingsWith("45", "richText"));
    const QByteArray before = settings();
    withOptions([&](TOptionsForm *dlg) {
        // Return and the keypad's Enter are separate key codes, so both are tried. The casts give
        // the braced list one element type, which can't be deduced from two different pointer
        // types.
        for (QWidget *focus : {static_cast<QWidget *>(dlg->RichTextRadioButton), static_cast<QWidget *>(spin())}) {
            focus->setFocus();
            QTest::keyClick(focus, Qt::Key_Return);
            QTest::keyClick(focus, Qt::Key_Enter, Qt::KeypadModifier);
            EXPECT_TRUE(dlg->isVisible()) << focus->objectName().toStdString();
        }
        EXPECT_EQ(settings(), before);
        spin()->setValue(33);
        dlg->OptionsOkButton->setFocus();
        QTest::keyClick(dlg->OptionsOkButton, Qt::Key_Return);
    });
    EXPECT_EQ(settings(), settingsWith("33", "richText"));
    EXPECT_EQ(form->FKeySize, 33);

    // On Cancel, Return must reject: 20 is entered but 33 stays.
    withOptions([&](TOptionsForm *dlg) {
        spin()->setValue(20);
        dlg->OptionsCancelButton->setFocus();
        QTest::keyClick(dlg->OptionsCancelButton, Qt::Key_Return);
    });
    EXPECT_EQ(form->FKeySize, 33);
}

TEST_F(OptionsTest, choicesReachTheFileAndKeysOnlyOnOkAndEveryOpeningStartsAfresh)
{
    start(settingsWith("45", "richText"));
    choose(QStringLiteral("Small"));
    const QByteArray before = settings();

    withOptions([&](TOptionsForm *dlg) {
        QTest::mouseClick(dlg->PlainTextRadioButton, Qt::LeftButton);
        // Three steps down from 45 give 42.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(spin(), Qt::Key_Down);
        EXPECT_EQ(spin()->value(), 42);
        QTest::mouseClick(dlg->OptionsCancelButton, Qt::LeftButton);
    });
    EXPECT_EQ(settings(), before);
    EXPECT_TRUE(form->FRichText);
    EXPECT_EQ(form->FKeySize, 45);

    withOptions([&](TOptionsForm *dlg) {
        // The first opening left the widgets at plain text and 42. The form's values must replace
        // them, or cancelled choices would come back and be saved by the next Ok.
        EXPECT_TRUE(dlg->RichTextRadioButton->isChecked());
        EXPECT_EQ(spin()->value(), 45);
        QTest::mouseClick(dlg->PlainTextRadioButton, Qt::LeftButton);
        EXPECT_FALSE(dlg->RichTextRadioButton->isChecked());
        spin()->setValue(30);
        QTest::mouseClick(dlg->OptionsOkButton, Qt::LeftButton);
    });
    EXPECT_EQ(settings(), settingsWith("30", "plainText"));
    EXPECT_FALSE(form->FRichText);
    // FRichText carries the new choice; FPasteFormat does not follow Ok, so the two differ here.
    EXPECT_EQ(form->FPasteFormat, QStringLiteral("richText")); // as read at the opening
    EXPECT_EQ(form->FKeySize, 30);
    // Applied at once, below what the font would ask for.
    EXPECT_EQ(key(1)->geometry(), QRect(0, 0, 30, 30));
    // Keys are numbered from 1, so the third one starts at (3 - 1) * 30 = 60.
    EXPECT_EQ(key(3)->geometry(), QRect(60, 0, 30, 30));
    EXPECT_EQ(form->client()->size(), QSize(150, 30));
}

TEST_F(OptionsTest, theSpinEditTakesNoTextAndStepsOnlyByOneWithinItsRange)
{
    // One below the maximum: a single step up reaches 50 and the next one tests the limit, while a
    // stray step in either direction would show.
    start(settingsWith("49", "richText"));
    withOptions([&](TOptionsForm *dlg) {
        QLineEdit *text = spinText();
        spin()->setFocus();
        EXPECT_EQ(QApplication::focusWidget(), spin());
        // Checks the field's text as well as the value, because an edit can change what is
        // displayed before the value follows. Later steps also use it to check an expected new
        // value.
        const auto unchanged = [&](int value, const char *what) {
            EXPECT_EQ(spin()->value(), value) << what;
            EXPECT_EQ(text->text(), QString::number(value)) << what;
        };

        QTest::keyClicks(spin(), QStringLiteral("7"));
        unchanged(49, "typing a digit");
        // With everything selected, typing would replace 49 by 12, which is within the range, so
        // clamping could not hide an accepted edit.
        text->selectAll();
        QTest::keyClicks(spin(), QStringLiteral("12"));
        unchanged(49, "typing over the selection");
        QTest::keyClick(spin(), Qt::Key_Backspace);
        // Home drops the selection and moves the cursor to the front, so that Delete has a
        // character to its right to remove.
        QTest::keyClick(spin(), Qt::Key_Home);
        QTest::keyClick(spin(), Qt::Key_Delete);
        unchanged(49, "deleting");

        QApplication::clipboard()->setText(QStringLiteral("33"));
        text->selectAll();
        QTest::keyClick(spin(), Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(spin(), Qt::Key_Insert, Qt::ShiftModifier);
        unchanged(49, "pasting");
        // A marker for the clipboard: a cut that merely copied would leave the value at 49 but
        // replace this text.
        QApplication::clipboard()->setText(QStringLiteral("untouched"));
        text->selectAll();
        QTest::keyClick(spin(), Qt::Key_X, Qt::ControlModifier);
        QTest::keyClick(spin(), Qt::Key_Delete, Qt::ShiftModifier);
        unchanged(49, "cutting");
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("untouched"));
        QTest::keyClick(spin(), Qt::Key_Z, Qt::ControlModifier);
        unchanged(49, "undoing");

        // Input methods commit text without key presses, so blocking keys is not enough. The event
        // goes to the spin edit and to its inner field, since either could take it.
        QInputMethodEvent compose;
        compose.setCommitString(QStringLiteral("2"));
        QApplication::sendEvent(spin(), &compose);
        QApplication::sendEvent(text, &compose);
        unchanged(49, "composing");

        QMimeData dropped;
        dropped.setText(QStringLiteral("20"));
        QDragEnterEvent enter(text->rect().center(), Qt::CopyAction | Qt::MoveAction, &dropped, Qt::LeftButton, {});
        QApplication::sendEvent(text, &enter);
        EXPECT_FALSE(enter.isAccepted());
        // Sent even though the drag was refused on entry, so that the drop handlers are tested by
        // themselves.
        QDropEvent drop(text->rect().center(), Qt::CopyAction, &dropped, Qt::LeftButton, {});
        QApplication::sendEvent(text, &drop);
        QApplication::sendEvent(spin(), &drop);
        unchanged(49, "dropping");

        // One wheel notch upward. If these inputs worked as in a plain QSpinBox, the wheel would
        // give 50, Page Up would stay there and Page Down would end at 40.
        QWheelEvent wheel(QPointF(10, 10), spin()->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(spin(), &wheel);
        QTest::keyClick(spin(), Qt::Key_PageUp);
        QTest::keyClick(spin(), Qt::Key_PageDown);
        unchanged(49, "wheel and page keys");

        // The context menu offers nothing that edits or steps.
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), spin()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(spin(), &menuEvent);
        QMenu *menu = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); }, 1000));
        if (menu) {
            QStringList offered;
            for (QAction *action : menu->actions()) {
                // Reduces each enabled entry to its bare label by dropping the mnemonic ampersand
                // and the shortcut after the tab. Select All and Copy are then taken out because
                // they change nothing.
                if (action->isEnabled() && !action->isSeparator())
                    offered.append(action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0));
            }
            offered.removeAll(QStringLiteral("Select All"));
            offered.removeAll(QStringLiteral("Copy"));
            EXPECT_TRUE(offered.isEmpty()) << offered.join(QLatin1Char(',')).toStdString();
            menu->close();
        }
        unchanged(49, "context menu");

        // Up and Down keys: one step each, no further than the range.
        QTest::keyClick(spin(), Qt::Key_Up);
        unchanged(50, "Up");
        QTest::keyClick(spin(), Qt::Key_Up);
        unchanged(50, "Up at the top");
        QTest::keyClick(spin(), Qt::Key_Down);
        unchanged(49, "Down");

        // The arrow buttons, likewise.
        QStyleOptionSpinBox opt;
        opt.initFrom(spin());
        opt.subControls = QStyle::SC_All;
        opt.frame = true;
        opt.buttonSymbols = spin()->buttonSymbols();
        const QPoint up = spin()->style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxUp, spin()).center();
        const QPoint down = spin()->style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxDown, spin()).center();
        QTest::mouseClick(spin(), Qt::LeftButton, {}, up);
        unchanged(50, "up arrow");
        QTest::mouseClick(spin(), Qt::LeftButton, {}, up);
        unchanged(50, "up arrow at the top");
        // One step above the minimum, so the first click reaches 10 and the second click and the
        // Down key must stay there.
        spin()->setValue(11);
        QTest::mouseClick(spin(), Qt::LeftButton, {}, down);
        unchanged(10, "down arrow");
        QTest::mouseClick(spin(), Qt::LeftButton, {}, down);
        QTest::keyClick(spin(), Qt::Key_Down);
        unchanged(10, "down at the bottom");

        // Values given are clamped.
        spin()->setValue(7);
        unchanged(10, "set below");
        spin()->setValue(1000);
        unchanged(50, "set above");

        QTest::mouseClick(dlg->OptionsCancelButton, Qt::LeftButton);
    });
}

class RefusedOk : public OptionsTest, public testing::WithParamInterface<Refusal>
{
};

TEST_P(RefusedOk, leavesTheDialogOpenWithTheFileAndKeySizeAsTheyWere)
{
    start(settingsWith("45", "richText"));
    choose(QStringLiteral("Small"));
    withOptions([&](TOptionsForm *dlg) {
        QTest::mouseClick(dlg->PlainTextRadioButton, Qt::LeftButton);
        spin()->setValue(30);
        {
            // The refusal lasts as long as this object, so the enclosing block decides when
            // writing works again.
            RefusedWrites refused(GetParam(), *form, *dir);
            if (!refused.available()) {
                QTest::mouseClick(dlg->OptionsCancelButton, Qt::LeftButton);
                GTEST_SKIP() << "cannot make the files immutable here";
            }
            const QByteArray before = refused.guarded();
            // Comparing the folder listing catches a temporary file left behind by a failed save.
            const QStringList entries = refused.folderEntries();
            QTest::mouseClick(dlg->OptionsOkButton, Qt::LeftButton);
            EXPECT_EQ(boxes.boxes(), QStringList{QStringLiteral("Keyzel 95|Unable to write to ") + refused.path() + QLatin1Char('.')});
            EXPECT_EQ(refused.guarded(), before);
            EXPECT_EQ(refused.folderEntries(), entries);
            EXPECT_TRUE(dlg->isVisible());
            EXPECT_FALSE(form->FRichText); // taken before the write
            // The key size is taken over only after a successful write, so the form and the keys
            // stay at 45 while the spin edit holds 30.
            EXPECT_EQ(form->FKeySize, 45);
            EXPECT_EQ(key(1)->size(), QSize(45, 45));
        }
        // Writable again: Ok goes through.
        boxes.clear();
        // Nothing is entered again: the dialog still holds plain text and 30 from before the
        // failed attempt, and this click saves them.
        QTest::mouseClick(dlg->OptionsOkButton, Qt::LeftButton);
        EXPECT_TRUE(boxes.boxes().isEmpty());
    });
    EXPECT_EQ(settings(), settingsWith("30", "plainText"));
    EXPECT_EQ(form->FKeySize, 30);
    EXPECT_EQ(key(1)->size(), QSize(30, 30));
}

// The kinds of refusal share one expected outcome: a single box naming the path, an unchanged
// folder and a dialog that stays open for another try.
INSTANTIATE_TEST_SUITE_P(Options, RefusedOk, testing::Values(Refusal::Immutable, Refusal::FolderIsAFile, Refusal::FullDisk),
                         [](const testing::TestParamInfo<Refusal> &info) { return testsupport::refusalName(info.param); });

} // namespace
