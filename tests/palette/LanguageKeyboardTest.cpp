// The language dialog driven by the keyboard, as a list box is: the first arrow or Home selects
// the first entry, Enter chooses the selection, and the list opens scrolled to its top.
#include "Keyzel.h"
#include "Language.h"
#include "PaletteTestSupport.h"

#include <QApplication>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using testsupport::ProgramDir;

namespace {

// Thirty languages "L01" ... "L30": more than the list shows at once.
QByteArray thirtyLanguages()
{
    QByteArray names;
    QByteArray records;
    for (int n = 1; n <= 30; ++n) {
        // Padding to two digits gives "L01" for 1 and "L30" for 30, so the names have equal length
        // and an exact match cannot be confused with a prefix.
        const QByteArray name = "L" + QByteArray::number(n).rightJustified(2, '0');
        names += (n > 1 ? "," : "") + name;
        records += name + "=abc\n";
    }
    return "[Keyzel]\nLanguages=" + names + "\n" + records;
}

class LanguageKeyboardTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters: the form reads from the directory, and the dialog is given the form.
        // The two globals are set before the window is shown.
        dir = std::make_unique<ProgramDir>(thirtyLanguages());
        form = std::make_unique<TMainForm>(dir->path());
        dialog = std::make_unique<TLanguageDlg>(form.get());
        MainForm = form.get();
        LanguageDlg = dialog.get();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    void TearDown() override
    {
        // The globals are cleared while the objects still exist; the fixture's members are
        // destroyed only after TearDown.
        MainForm = nullptr;
        LanguageDlg = nullptr;
    }

    // Opens the dialog, gives the list the focus, runs inDialog, then presses the keys on the list.
    void openAndPress(const QList<Qt::Key> &keys, const std::function<void(TLanguageDlg *)> &inDialog = {})
    {
        // Registered before the trigger below, which does not return until the dialog has closed.
        // That is also why the lambda may capture the parameters by reference.
        testsupport::onNextModal([&](QWidget *modal) {
            auto *dlg = qobject_cast<TLanguageDlg *>(modal);
            ASSERT_NE(dlg, nullptr);
            dlg->ListBox1->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(QTest::qWaitFor([dlg] { return dlg->ListBox1->hasFocus(); }, 2000));
            if (inDialog)
                inDialog(dlg);
            // Each key goes to whatever has the focus at that moment, as a real keyboard's would,
            // so a key that moves the focus affects where the next one lands.
            for (Qt::Key key : keys)
                QTest::keyClick(QApplication::focusWidget(), key);
            // Key lists that do not end in a choice, such as the empty one, leave the dialog open.
            // Without this click the trigger would not return.
            if (dlg->isVisible())
                dlg->CancelBtn->click();
        });
        form->Language->trigger();
    }

    // Members are destroyed in reverse order: the dialog first, then the form it was given, then
    // the directory the form works in.
    std::unique_ptr<ProgramDir> dir;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TLanguageDlg> dialog;
};

struct KeysCase {
    const char *name;
    QList<Qt::Key> keys;
    // Compared with the form's language, which starts empty, so "" means that nothing was chosen.
    const char *chosen;
};

class LanguageKeysTable : public LanguageKeyboardTest, public testing::WithParamInterface<KeysCase>
{
};

TEST_P(LanguageKeysTable, keysSelectAndEnterChooses)
{
    const KeysCase &c = GetParam();
    openAndPress(c.keys);
    EXPECT_EQ(form->FLanguage, QString::fromUtf8(c.chosen));
    EXPECT_FALSE(dialog->isVisible());
}

const KeysCase keysCases[] = {
    {"downSelectsTheFirst", {Qt::Key_Down, Qt::Key_Return}, "L01"},
    {"homeSelectsTheFirst", {Qt::Key_Home, Qt::Key_Return}, "L01"},
    {"upSelectsTheFirst", {Qt::Key_Up, Qt::Key_Return}, "L01"},
    {"pageDownSelectsTheFirst", {Qt::Key_PageDown, Qt::Key_Return}, "L01"},
    {"secondDownMovesOn", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, "L02"},
    {"endSelectsTheLast", {Qt::Key_End, Qt::Key_Return}, "L30"},
    {"homeAfterMovingReturns", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Home, Qt::Key_Return}, "L01"},
    // Enter with nothing selected closes the dialog and chooses nothing.
    {"enterAlone", {Qt::Key_Return}, ""},
};

// The case names become part of the test names, so they must be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(LanguageDialog, LanguageKeysTable, testing::ValuesIn(keysCases),
                         [](const testing::TestParamInfo<KeysCase> &info) { return info.param.name; });

TEST_F(LanguageKeyboardTest, reopensScrolledToTheTopWithNothingSelected)
{
    // End moves the list to its last row, so the second opening has a scrolled list and a
    // selection to get rid of.
    openAndPress({Qt::Key_End, Qt::Key_Return});
    ASSERT_EQ(form->FLanguage, QStringLiteral("L30"));

    // The expected values are all 0, so starting at -1 makes the test fail if the callback does
    // not run.
    int scrolled = -1;
    int topRow = -1;
    int selected = -1;
    openAndPress({}, [&](TLanguageDlg *dlg) {
        QListWidget *list = dlg->ListBox1;
        QTest::qWait(50);
        scrolled = list->verticalScrollBar()->value();
        // The row at the top left corner of the viewport; it would be -1 if no entry were there.
        // This checks what is really drawn at the top, not just the scroll bar's value.
        topRow = list->indexAt(QPoint(2, 2)).row();
        selected = int(list->selectedItems().size());
    });
    EXPECT_EQ(scrolled, 0);
    EXPECT_EQ(topRow, 0);
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(form->FLanguage, QStringLiteral("L30"));
}

} // namespace
