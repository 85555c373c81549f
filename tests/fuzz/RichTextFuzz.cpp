// libFuzzer target for the rich-text writers. The input is three lines: the point size, the
// font family and the text (the rest of the input), in UTF-8, or in UTF-16LE after an FF FE
// mark, so that lone surrogates reach the writers. Both documents must hold together whatever
// the input, and every character must read back where the writers promise to carry it.

#include "FuzzCheck.h"

#include "RichText.h"
#include "RichTextReaders.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

constexpr int maxPointSize = 1638;

// Characters both writers carry as they are: no control character, no line break and no lone
// surrogate. Tabs and LF are carried in the text, not in a font name.
bool isCarried(const QString &text, bool inText)
{
    return text.isValidUtf16() && std::all_of(text.begin(), text.end(), [inText](QChar c) {
        if (inText && (c == u'\t' || c == u'\n'))
            return true;
        return c >= u'\x20' && (c < u'\x7F' || c >= u'\xA0') && c != QChar::LineSeparator
            && c != QChar::ParagraphSeparator;
    });
}

// What a reader gets from any text: nothing the writers drop, and never more than was given.
void checkReadBack(const QString &read, const QString &written)
{
    if (isCarried(written, true))
        FUZZ_CHECK(read == written);
    FUZZ_CHECK(isCarried(read, true));
    FUZZ_CHECK(read.size() <= written.size());
}

void checkRtf(const QString &text, const QString &family, int pointSize)
{
    const QByteArray rtf = platform::rtfDocument(text, family, pointSize);
    FUZZ_CHECK(rtf.startsWith("{\\rtf1"));
    FUZZ_CHECK(std::all_of(rtf.begin(), rtf.end(), [](char c) { return c >= 0x20 && c < 0x7F; }));
    bool ok = false;
    const RtfContent read = readRtf(rtf, &ok);
    FUZZ_CHECK(ok);
    checkReadBack(read.text, text);

    // A font name ends at ';', so no name can carry one.
    FUZZ_CHECK(!read.fontName.contains(u';'));
    if (isCarried(family, false) && !family.contains(u';'))
        FUZZ_CHECK(read.fontName == family);
    FUZZ_CHECK(read.halfPoints == (pointSize > 0 ? 2 * std::min(pointSize, maxPointSize) : 0));
}

void checkHtml(const QString &text, const QString &family, int pointSize)
{
    const QString html = platform::htmlFragment(text, family, pointSize);
    bool ok = false;
    const HtmlContent read = readHtml(html, &ok);
    FUZZ_CHECK(ok);
    checkReadBack(read.text, text);

    FUZZ_CHECK(read.styles.size() == 1);
    const QList<CssDeclaration> declarations = readCssDeclarations(read.styles.value(0), &ok);
    FUZZ_CHECK(ok);
    QStringList families;
    QStringList sizes;
    for (const CssDeclaration &d : declarations) {
        if (d.property == u"font-family")
            families += d.value;
        else if (d.property == u"font-size")
            sizes += d.value;
    }
    FUZZ_CHECK(families.size() == 1);
    const QString readFamily = readCssString(families.value(0), &ok);
    FUZZ_CHECK(ok);
    // Qt's HTML reader drops a style that holds a backslash in any form.
    if (isCarried(family, false) && !family.contains(u'\\'))
        FUZZ_CHECK(readFamily == family);
    const QString size = QString::number(std::min(pointSize, maxPointSize)) + QStringLiteral("pt");
    FUZZ_CHECK(sizes == (pointSize > 0 ? QStringList{size} : QStringList()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString input;
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
        for (size_t i = 2; i + 1 < size; i += 2)
            input += QChar(char16_t(data[i] | data[i + 1] << 8));
    } else {
        input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    }
    const int pointSize = input.section(u'\n', 0, 0).toInt();
    const QString family = input.section(u'\n', 1, 1);
    const QString text = input.section(u'\n', 2);
    checkRtf(text, family, pointSize);
    checkHtml(text, family, pointSize);
    return 0;
}
