/*
 * Exercises the plain-text clipboard functions and RichEdit's copy against the real application
 * clipboard. Text is put into a RichEdit, selected, given a font and copied; the tests then
 * inspect the formats offered and read the HTML back through a QTextDocument. Selection lengths
 * count whole characters plus one for the closing paragraph mark, which is why the copying helper
 * shortens the selection first. The clipboard is shared by all tests here, so each one sets the
 * content it depends on.
 */
#include "Clipboard.h"
#include "RichText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace platform;

namespace {

// A clipboard that offers no data object counts as having no formats, so callers need no null
// check.
QStringList clipboardFormats()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data ? data->formats() : QStringList();
}

// The clipboard's content after a copy of ours.
const QMimeData &clipboardData()
{
    // The object belongs to the clipboard, so the returned reference must not be used after the
    // next copy or clear.
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        throw std::runtime_error("the clipboard is empty");
    return *data;
}

// The clicks of rich multiple mode: stage the run, select it without the paragraph mark, set the
// font, copy.
void copyRun(RichEdit &edit, const QString &run, const QString &family, int pointSize)
{
    edit.setText(run);
    edit.selectAll();
    // selectAll counts the paragraph mark too: for "x" the length is 2, and taking one off leaves
    // just the letter.
    edit.setSelLength(edit.selLength() - 1);
    edit.setFont(family, pointSize);
    edit.copyToClipboard();
}

} // namespace

TEST(Clipboard, plainTextReplacesEveryFormatAndClears)
{
    RichEdit edit;
    // Puts rich formats on the clipboard first. Otherwise the check for text/plain alone could not
    // show that they were replaced.
    copyRun(edit, QStringLiteral("x"), QStringLiteral("Arial"), 12);

    setClipboardText(QStringLiteral("\u00E9\u00FC\u00DF"));
    EXPECT_EQ(clipboardText(), QStringLiteral("\u00E9\u00FC\u00DF"));
    EXPECT_EQ(clipboardFormats(), QStringList{QStringLiteral("text/plain")});

    clearClipboard();
    EXPECT_EQ(clipboardText(), QString());
    EXPECT_TRUE(clipboardFormats().isEmpty());
}

TEST(Clipboard, richCopyOffersPlainHtmlAndRtfInTheKeyFont)
{
    // Leaves older plain text behind, which the rich copy has to displace.
    setClipboardText(QStringLiteral("earlier"));
    RichEdit edit;
    const QString run = QStringLiteral("\u00E9\u00FC");
    copyRun(edit, run, QStringLiteral("DejaVu Serif"), 18);

    const QMimeData &data = clipboardData();
    EXPECT_EQ(clipboardText(), run);
    EXPECT_EQ(data.text(), run);
    EXPECT_EQ(data.data(QStringLiteral("text/rtf")), rtfDocument(run, QStringLiteral("DejaVu Serif"), 18));
    // The same RTF bytes are offered under two type names, so a reader asking for either gets the
    // same document.
    EXPECT_EQ(data.data(QStringLiteral("text/richtext")), data.data(QStringLiteral("text/rtf")));
    EXPECT_EQ(data.data(QStringLiteral("text/html")),
              htmlFragment(run, QStringLiteral("DejaVu Serif"), 18).toUtf8());

    // Read the HTML back the way a Qt program pasting it would.
    QTextDocument document;
    document.setHtml(data.html());
    EXPECT_EQ(document.toPlainText(), run);
    // This is the first run of the first paragraph; its format shows what survived the trip
    // through HTML.
    const QTextCharFormat format = document.begin().begin().fragment().charFormat();
    EXPECT_EQ(format.fontFamilies().toStringList(), QStringList{QStringLiteral("DejaVu Serif")});
    EXPECT_EQ(format.fontPointSize(), 18);
}

TEST(Clipboard, hostileFamiliesSurviveAQtHtmlReader)
{
    // These names contain characters with a meaning in CSS, HTML or RTF: quotes, semicolons, tags,
    // braces and an entity. Each must come back as one literal family name.
    const QString families[] = {
        QStringLiteral("x'; color:red; \"</span><b>"),
        QStringLiteral("a; b"),
        QStringLiteral("Evil;}}{&amp; \u00C9cole"),
    };
    for (const QString &family : families) {
        RichEdit edit;
        copyRun(edit, QStringLiteral("a"), family, 11);

        QTextDocument document;
        document.setHtml(clipboardData().html());
        EXPECT_EQ(document.toPlainText(), QStringLiteral("a"));
        const QTextCharFormat format = document.begin().begin().fragment().charFormat();
        EXPECT_EQ(format.fontFamilies().toStringList(), QStringList{family});
        EXPECT_EQ(format.fontPointSize(), 11);
        // If the tag in the first name were read as markup, the letter would turn bold.
        EXPECT_NE(format.fontWeight(), QFont::Bold);
    }
}

TEST(Clipboard, fontChangeGivesTheWholeRunTheNewFont)
{
    RichEdit edit;
    copyRun(edit, QStringLiteral("\u00E9"), QStringLiteral("Arial"), 10);
    // Stages the old text plus one letter under a new font, as happens when the user changes fonts
    // midway. The expected RTF has a single font for both letters, with no trace of the 10-point
    // Arial.
    copyRun(edit, edit.text() + QStringLiteral("\u00FC"), QStringLiteral("Courier New"), 16);
    EXPECT_EQ(clipboardData().data(QStringLiteral("text/rtf")),
              rtfDocument(QStringLiteral("\u00E9\u00FC"), QStringLiteral("Courier New"), 16));
}

namespace {

// characters leaves out the paragraph mark, so a full selection is one longer: 4 for "abc".
struct SelectionCase
{
    const char *name;
    const char16_t *text;
    int characters;
    const char16_t *first; // the first character
};

// The later rows have more UTF-16 units than characters. The flag alone takes four units, and
// counting units would cut it apart.
const SelectionCase selectionCases[] = {
    {"ascii", u"abc", 3, u"a"},
    {"combiningAccent", u"e\u0301\u00FC", 2, u"e\u0301"},
    {"flag", u"\U0001F1EC\U0001F1E7x", 2, u"\U0001F1EC\U0001F1E7"},
    {"familyEmoji", u"\U0001F468\u200D\U0001F469\u200D\U0001F467", 1,
     u"\U0001F468\u200D\U0001F469\u200D\U0001F467"},
};

class RichEditSelection : public testing::TestWithParam<SelectionCase>
{
};

} // namespace

TEST_P(RichEditSelection, countsCharactersAndCopiesExactlyTheSelection)
{
    const SelectionCase &c = GetParam();
    const QString text = QString::fromUtf16(c.text);
    RichEdit edit;
    edit.setText(text);
    // Setting the text selects nothing by itself.
    EXPECT_EQ(edit.selLength(), 0);
    edit.selectAll();
    EXPECT_EQ(edit.selLength(), c.characters + 1);

    edit.setSelLength(edit.selLength() - 1);
    edit.copyToClipboard();
    EXPECT_EQ(clipboardText(), text);

    // The selection keeps its start when its length changes, so a length of 1 means the first
    // whole character.
    edit.setSelLength(1);
    edit.copyToClipboard();
    EXPECT_EQ(clipboardText(), QString::fromUtf16(c.first));

    // The paragraph mark itself is never copied.
    edit.setSelLength(c.characters + 1);
    edit.copyToClipboard();
    EXPECT_EQ(clipboardText(), text);

    // Lengths out of range are clamped, not refused: -5 becomes 0, and 1000 becomes 4 for "abc".
    edit.setSelLength(-5);
    EXPECT_EQ(edit.selLength(), 0);
    edit.setSelLength(1000);
    EXPECT_EQ(edit.selLength(), c.characters + 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, RichEditSelection, testing::ValuesIn(selectionCases),
                         [](const testing::TestParamInfo<SelectionCase> &info) { return info.param.name; });

TEST(RichEdit, emptySelectionLeavesTheClipboardAlone)
{
    setClipboardText(QStringLiteral("kept"));
    RichEdit edit;
    edit.setText(QStringLiteral("abc"));
    // Nothing is selected here, so the copy is a no-op and does not empty the clipboard.
    edit.copyToClipboard();
    EXPECT_EQ(clipboardText(), QStringLiteral("kept"));

    edit.selectAll();
    // Clearing drops the selection along with the text; a selection left over from selectAll would
    // make the next copy act.
    edit.clear();
    EXPECT_EQ(edit.text(), QString());
    EXPECT_EQ(edit.selLength(), 0);
    edit.copyToClipboard();
    EXPECT_EQ(clipboardText(), QStringLiteral("kept"));
}
