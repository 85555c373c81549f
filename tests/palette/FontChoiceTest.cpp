/*
 * Tests the font choice from the menu action to the keys' font and size, the client area and the
 * settings file. The choice blocks in modal dialogs, so a User object answers them from a timer; a
 * test sets what it will pick and answer before calling chooseFont(). The new font is used on the
 * keys whatever the answer to the question, while only Yes may write it to the language's record.
 * Expected files are built with settingsWith() or by editing the bytes read before, so an unwanted
 * change elsewhere in the file is noticed.
 */
#include "FontSize.h"
#include "PreferencesTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>

using testsupport::Refusal;
using testsupport::RefusedWrites;

namespace {

const QString question = QStringLiteral("Would you like this to be the default font for this language?");

// Escape and the close box leave the question without pressing a button, so they are tried apart
// from No, though all three must leave the file alone.
enum class Answer { Yes, No, Escape, CloseBox };

// Plays the user's part in the font choice: picks or cancels in the font dialog, answers the
// question, and closes every other message box with OK. Each box is recorded as "title|text".
class User
{
public:
    User()
    {
        // A timer of 0 ms fires whenever the event loop is idle, also in the nested loops that
        // modal dialogs run, so act() gets its turn while the choice is blocked. The connection
        // ends with m_timer, a member, and so cannot outlive the object it captures.
        QObject::connect(&m_timer, &QTimer::timeout, [this] { act(); });
        m_timer.start(0);
    }

    // Run on the font dialog each time it shows; it must close the dialog.
    std::function<void(platform::FontDialog *)> inFontDialog = cancel;
    Answer answer = Answer::Yes;
    QStringList boxes;
    int fontDialogShowings = 0;

    static void cancel(platform::FontDialog *dialog)
    {
        QTest::keyClick(dialog, Qt::Key_Escape);
    }

    // The font is captured by value, because the function runs later, when the caller's temporary
    // font is gone.
    static std::function<void(platform::FontDialog *)> pick(const QFont &font)
    {
        return [font](platform::FontDialog *dialog) {
            dialog->setCurrentFont(font);
            QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        };
    }

private:
    // Compares the whole label with its ampersand, as in "&No"; gives null if no button matches.
    static QAbstractButton *button(QMessageBox *box, const QString &text)
    {
        for (QAbstractButton *b : box->buttons()) {
            if (b->text() == text)
                return b;
        }
        return nullptr;
    }

    void act()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *dialog = qobject_cast<platform::FontDialog *>(modal)) {
            ++fontDialogShowings;
            inFontDialog(dialog);
            // A dialog left open would keep the nested loop running and bring act() back again and
            // again. It is reported and closed by force, so the test fails rather than hangs.
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the font dialog stayed open";
                dialog->reject();
            }
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            // Recorded before any button is pressed, so the order of the list is the order in
            // which the boxes appeared. The title "Confirm" is what tells the question from a
            // plain message.
            boxes.append(box->windowTitle() + QLatin1Char('|') + box->text());
            if (box->windowTitle() != QStringLiteral("Confirm")) {
                box->buttons().front()->click();
                return;
            }
            switch (answer) {
            case Answer::Yes:
                QTest::keyClick(box, Qt::Key_Return); // Yes is the default
                break;
            case Answer::No:
                QTest::mouseClick(button(box, QStringLiteral("&No")), Qt::LeftButton);
                break;
            case Answer::Escape:
                QTest::keyClick(box, Qt::Key_Escape);
                break;
            case Answer::CloseBox:
                box->close();
                break;
            }
            if (box->isVisible()) {
                ADD_FAILURE() << "the question stayed open";
                button(box, QStringLiteral("&No"))->click();
            }
        }
    }

    QTimer m_timer;
};

// Sorted settings for one language, "Small", with its font item left for the test to give.
QByteArray settingsWith(const QByteArray &smallRecord, const QByteArray &extra = {})
{
    // The last section has a Small entry of its own, which must be neither read as the language
    // nor changed by a save. Lines end in CR LF, and a save has to keep that too.
    return "[Keyzel]\r\nLanguages=Small,Other\r\nKeySize=45\r\nPasteFormat=richText\r\nSmall=" + smallRecord
        + "\r\nOther=xyz,3,\"DejaVu Sans\",10\r\n" + extra + "[Elsewhere]\r\nSmall=untouched\r\n";
}

class FontChoiceTest : public testsupport::PreferencesTest
{
protected:
    // With a family missing, Qt would substitute another font, and the checks on names and sizes
    // would say nothing about the program. Skipping here also keeps the test body from running.
    void SetUp() override
    {
        const QStringList families = QFontDatabase::families();
        for (const char *family : {"DejaVu Sans", "DejaVu Serif", "Liberation Serif"}) {
            if (!families.contains(QString::fromUtf8(family)))
                GTEST_SKIP() << family << " is not installed";
        }
    }

    // Chooses Font from the menu as an event, so that an error reaches the application's error
    // box, and waits until the choice has run its course.
    void chooseFont()
    {
        ASSERT_TRUE(form->Font->isEnabled());
        bool finished = false;
        QMetaObject::invokeMethod(form.get(), [&] {
            // The guard sets the flag even if trigger() leaves by an exception, so the wait below
            // does not run to its limit after an error.
            const auto done = qScopeGuard([&] { finished = true; });
            form->Font->trigger();
        }, Qt::QueuedConnection);
        EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }, 10000));
        settle();
    }

    int dpi() const { return qRound(form->screen()->logicalDotsPerInchY()); }
    // fontHeightFromSize() gives a negative height, so the sign is turned to get pixels. Eight
    // points at 96 dpi are 8 * 96 / 72, about 10.7, which comes to 11.
    int heightOf(int points) const { return -platform::fontHeightFromSize(points, dpi()); }

    User user;
};

TEST_F(FontChoiceTest, cancelStillLaysTheKeysOutForTheFontInUseAndYesSavesIt)
{
    // The record gives neither columns nor a font size. They are taken as 5 and 8, and the save at
    // the end writes both out.
    start(settingsWith("abc,,\"DejaVu Sans\""));
    choose(QStringLiteral("Small"));
    // Keys of 10 pixels from the options, below what the 8-point font needs.
    form->FKeySize = 10;
    form->PaintKeys();
    ASSERT_EQ(key(1)->size(), QSize(10, 10));
    const QByteArray before = settings();

    user.inFontDialog = [](platform::FontDialog *dialog) {
        EXPECT_EQ(dialog->currentFont().family(), QStringLiteral("DejaVu Sans"));
        EXPECT_EQ(dialog->currentFont().pointSize(), 8);
        for (QCheckBox *effect : dialog->findChildren<QCheckBox *>())
            EXPECT_FALSE(effect->isVisible()) << effect->text().toStdString();
        User::cancel(dialog);
    };
    // The answer is Yes by default, so although the font dialog is cancelled, the question still
    // comes and the font in use is saved.
    chooseFont();

    EXPECT_EQ(user.fontDialogShowings, 1);
    EXPECT_EQ(user.boxes, QStringList{QStringLiteral("Confirm|") + question});
    EXPECT_EQ(form->FFontName, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(form->FFontSize, 8);
    const int side = heightOf(8) + 20;
    if (dpi() == 96) {
        EXPECT_EQ(side, 31);
    }
    EXPECT_EQ(form->FKeySize, side);
    EXPECT_EQ(key(1)->size(), QSize(side, side));
    // Three characters need one row, but the width is that of all five columns.
    EXPECT_EQ(form->client()->size(), QSize(5 * side, side));
    // Only the language's own line changes.
    QByteArray expected = before;
    expected.replace("Small=abc,,\"DejaVu Sans\"\r\n", "Small=abc,5,\"DejaVu Sans\",8\r\n");
    EXPECT_EQ(settings(), expected);
}

TEST_F(FontChoiceTest, aLargeFontGrowsTheKeysAndAnythingButYesLeavesTheFileAlone)
{
    for (Answer answer : {Answer::No, Answer::Escape, Answer::CloseBox}) {
        SCOPED_TRACE(int(answer));
        start(settingsWith("abcdefg,5,\"DejaVu Sans\",8"));
        choose(QStringLiteral("Small"));
        const QByteArray before = settings();
        // The same User serves all three rounds, so boxes from the round before must be dropped.
        user.boxes.clear();
        user.answer = answer;
        user.inFontDialog = User::pick(QFont(QStringLiteral("DejaVu Serif"), 72));
        chooseFont();

        EXPECT_EQ(user.boxes, QStringList{QStringLiteral("Confirm|") + question});
        EXPECT_EQ(form->FFontName, QStringLiteral("DejaVu Serif"));
        EXPECT_EQ(form->FFontSize, 72);
        const int side = heightOf(72) + 20;
        EXPECT_EQ(form->FKeySize, side);
        // At 96 dpi 72 points are 96 pixels, and with the margin of 20 the side is 116.
        EXPECT_GE(side, 116);
        EXPECT_EQ(key(1)->size(), QSize(side, side));
        EXPECT_EQ(key(1)->font().family(), QStringLiteral("DejaVu Serif"));
        EXPECT_EQ(key(1)->font().pointSize(), 72);
        // Seven characters in five columns make two rows.
        EXPECT_EQ(form->client()->size(), QSize(5 * side, 2 * side));
        EXPECT_EQ(settings(), before);

        // The saved font comes back with the language.
        choose(QStringLiteral("Small"));
        EXPECT_EQ(form->FFontName, QStringLiteral("DejaVu Sans"));
        EXPECT_EQ(form->FFontSize, 8);
        EXPECT_EQ(key(1)->font().family(), QStringLiteral("DejaVu Sans"));
    }
}

TEST_F(FontChoiceTest, aNameWithBlanksAndAwkwardCharactersReadBackWhole)
{
    // Characters with a blank, a comma and a leading quote must be quoted to read back.
    start(settingsWith("\"\"\"é ,ü\",4,\"DejaVu Sans\",9"));
    choose(QStringLiteral("Small"));
    // In the record the outer quotes enclose the field and a doubled quote stands for one. That
    // leaves five characters: a quote, é, a blank, a comma and ü.
    ASSERT_EQ(form->FKeyChars, QStringLiteral("\"é ,ü"));
    user.inFontDialog = User::pick(QFont(QStringLiteral("Liberation Serif"), 12));
    chooseFont();
    EXPECT_EQ(user.boxes, QStringList{QStringLiteral("Confirm|") + question});
    EXPECT_EQ(settings(), settingsWith("\"\"\"é ,ü\",4,\"Liberation Serif\",12"));

    // Emptied so that the values checked next can only have come from the file.
    form->FFontName.clear();
    form->FKeyChars.clear();
    choose(QStringLiteral("Small"));
    EXPECT_EQ(form->FKeyChars, QStringLiteral("\"é ,ü"));
    EXPECT_EQ(form->FColumns, 4);
    EXPECT_EQ(form->FFontName, QStringLiteral("Liberation Serif"));
    EXPECT_EQ(form->FFontSize, 12);
    EXPECT_EQ(key(5)->text(), QStringLiteral("ü"));

    // Saving again without a change writes the same record.
    const QByteArray saved = settings();
    chooseFont();
    EXPECT_EQ(settings(), saved);
}

TEST_F(FontChoiceTest, aStyleStaysInTheDialogButReachesNeitherKeysNorFile)
{
    start(settingsWith("abc,5,\"DejaVu Sans\",8"));
    choose(QStringLiteral("Small"));
    QFont bold(QStringLiteral("DejaVu Sans"), 14);
    bold.setBold(true);
    user.inFontDialog = User::pick(bold);
    chooseFont();
    EXPECT_EQ(settings(), settingsWith("abc,5,\"DejaVu Sans\",14"));
    // The file has no place for a style, so the keys are drawn without it as well; only family and
    // size are taken over from the chosen font.
    EXPECT_FALSE(key(1)->font().bold());
    EXPECT_EQ(key(1)->font().pointSize(), 14);

    // The dialog must open with the bold style of the previous choice although the keys do not
    // show it. The flag proves that the handler really ran.
    bool shownBold = false;
    user.inFontDialog = [&](platform::FontDialog *dialog) {
        shownBold = dialog->currentFont().bold();
        EXPECT_EQ(dialog->currentFont().pointSize(), 14);
        User::cancel(dialog);
    };
    user.answer = Answer::No;
    chooseFont();
    EXPECT_TRUE(shownBold);
}

TEST_F(FontChoiceTest, aLanguageNamedLikeAFixedKeyIsNotSaved)
{
    // The spellings show that names are compared without regard to case or surrounding blanks,
    // just as the settings file looks up its keys.
    for (const char *name : {"KeySize", "languages", " PasteFormat "}) {
        SCOPED_TRACE(name);
        // Each name reads the value of its fixed key as the language's record.
        start("[Keyzel]\r\nLanguages=abc\r\nKeySize=45\r\nPasteFormat=richText\r\n[Elsewhere]\r\nKeySize=1\r\n");
        const QByteArray before = settings();
        choose(QString::fromUtf8(name));
        user.boxes.clear();
        user.inFontDialog = User::pick(QFont(QStringLiteral("DejaVu Serif"), 20));
        chooseFont();
        // The question is asked as usual and the refusal follows only after Yes. The message
        // repeats the name as given, blanks included.
        EXPECT_EQ(user.boxes, (QStringList{QStringLiteral("Confirm|") + question,
                                           QStringLiteral("Information|Cannot save a font for a language named ")
                                               + QString::fromUtf8(name)}));
        EXPECT_EQ(settings(), before);
        EXPECT_EQ(form->FFontName, QStringLiteral("DejaVu Serif"));
        EXPECT_EQ(key(1)->font().family(), QStringLiteral("DejaVu Serif"));
    }
}

class RefusedSave : public FontChoiceTest, public testing::WithParamInterface<Refusal>
{
};

TEST_P(RefusedSave, isReportedAndTheNewFontStaysInUse)
{
    start(settingsWith("abc,5,\"DejaVu Sans\",8"));
    choose(QStringLiteral("Small"));
    // Writing is blocked only after the language has been read, so the failure concerns the save
    // alone.
    RefusedWrites refused(GetParam(), *form, *dir);
    if (!refused.available())
        GTEST_SKIP() << "cannot make the files immutable here";
    const QByteArray before = refused.guarded();
    // The list of files is compared too, so a failed save may not leave a partly written file
    // behind.
    const QStringList entries = refused.folderEntries();
    user.inFontDialog = User::pick(QFont(QStringLiteral("DejaVu Serif"), 20));
    chooseFont();
    EXPECT_EQ(user.boxes, (QStringList{QStringLiteral("Confirm|") + question,
                                       QStringLiteral("Keyzel 95|Unable to write to ") + refused.path() + QLatin1Char('.')}));
    EXPECT_EQ(refused.guarded(), before);
    EXPECT_EQ(refused.folderEntries(), entries);
    EXPECT_EQ(form->FFontName, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(form->FFontSize, 20);
    EXPECT_EQ(key(1)->font().family(), QStringLiteral("DejaVu Serif"));
    // Keys grow for a large font but do not shrink below the size set. At 96 dpi 20 points are 27
    // pixels, so the side is 47 and exceeds 45.
    EXPECT_EQ(form->FKeySize, qMax(45, heightOf(20) + 20));
}

INSTANTIATE_TEST_SUITE_P(FontChoice, RefusedSave, testing::Values(Refusal::Immutable, Refusal::FolderIsAFile, Refusal::FullDisk),
                         [](const testing::TestParamInfo<Refusal> &info) { return testsupport::refusalName(info.param); });

} // namespace
