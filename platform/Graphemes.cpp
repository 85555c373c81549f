#include "Graphemes.h"

#include "Error.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <algorithm>
#include <memory>

namespace platform {

namespace {

// ICU's character break iterator follows the extended grapheme cluster rules of the Unicode
// version ICU carries. Qt 6.4's own finder splits a regional-indicator pair that follows an
// emoji or a symbol, so a flag would become two wrong keys. Making an iterator loads its rules;
// one per thread is made once and pointed at each text in turn.
icu::BreakIterator &characterBreaks()
{
    thread_local const std::unique_ptr<icu::BreakIterator> breaks = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status) || !made)
            throw Error(QStringLiteral("Cannot load the character break rules: ") + QString::fromLatin1(u_errorName(status)));
        return made;
    }();
    return *breaks;
}

// Calls f(start, length) for each grapheme cluster until f returns false.
template<typename F>
void forEachGrapheme(const QString &text, F f)
{
    if (text.isEmpty())
        return;
    UErrorCode status = U_ZERO_ERROR;
    UText *utext = utext_openUChars(nullptr, reinterpret_cast<const UChar *>(text.utf16()), text.size(), &status);
    const std::unique_ptr<UText, decltype(&utext_close)> closer(utext, utext_close);
    icu::BreakIterator &breaks = characterBreaks();
    breaks.setText(utext, status);
    if (U_FAILURE(status))
        throw Error(QStringLiteral("Cannot split text into characters: ") + QString::fromLatin1(u_errorName(status)));
    qsizetype start = breaks.first();
    for (qsizetype end = breaks.next(); end != icu::BreakIterator::DONE; start = end, end = breaks.next()) {
        if (!f(start, end - start))
            return;
    }
}

} // namespace

QStringList splitGraphemes(const QString &text)
{
    // Below U+0300 only CR LF joins into one cluster: such text (a path, most settings) needs no
    // break rules, which keeps ICU's rule data out of start-up.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x300 && c != u'\r'; })) {
        QStringList result;
        result.reserve(text.size());
        for (QChar c : text)
            result.append(QString(c));
        return result;
    }
    QStringList result;
    forEachGrapheme(text, [&](qsizetype start, qsizetype length) {
        result.append(text.mid(start, length));
        return true;
    });
    return result;
}

int graphemeCount(const QString &text)
{
    int count = 0;
    forEachGrapheme(text, [&](qsizetype, qsizetype) {
        ++count;
        return true;
    });
    return count;
}

QString leftGraphemes(const QString &text, int n)
{
    qsizetype end = 0;
    int taken = 0;
    forEachGrapheme(text, [&](qsizetype start, qsizetype length) {
        if (taken == n)
            return false;
        ++taken;
        end = start + length;
        return true;
    });
    return text.left(end);
}

} // namespace platform
