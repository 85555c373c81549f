#include "Graphemes.h"

#include <QTextBoundaryFinder>

namespace platform {

namespace {

// Calls f(start, length) for each grapheme cluster until f returns false.
template<typename F>
void forEachGrapheme(const QString &text, F f)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = finder.toNextBoundary();
        if (end <= start)
            end = text.size();
        if (!f(start, end - start))
            return;
        start = end;
    }
}

} // namespace

QStringList splitGraphemes(const QString &text)
{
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
