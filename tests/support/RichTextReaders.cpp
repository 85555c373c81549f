/*
 * Turns RTF, HTML and CSS source into plain values, giving up at the first thing a strict reading
 * does not allow. Functions with an ok pointer clear it on entry, so an early return of an empty
 * value means failure. readRtf and readHtml decide ok after their loops and may then hand back
 * content with ok false, so callers must test ok first. The HTML side feeds the CSS side: readHtml
 * yields style attributes with their references decoded, readCssDeclarations splits such a text,
 * and readCssString takes a quoted value and leaves its escapes to cssUnescape.
 */
#include "RichTextReaders.h"

#include <cctype>

// Characters go to whichever string sink points at, and nowhere while it is null. In
// {\rtf1{\fonttbl{\f0 Arial;}}\fs20 Hi} the table opens at depth 2, \f0 directs "Arial" to
// fontName, and the brace that returns to depth 1 directs "Hi" to text.
RtfContent readRtf(const QByteArray &rtf, bool *ok)
{
    *ok = false;
    RtfContent content;
    QString *sink = nullptr;
    int depth = 0;
    int fontTableDepth = 0;
    int skip = 0; // fallback characters still to skip after \u
    int ucCount = 1;
    bool nameDone = false;
    char16_t pendingHigh = 0;
    // Every decoded character passes through here, so fallback skipping counts an escape such as
    // \'e9 as one character.
    auto put = [&](QChar c) {
        if (skip > 0) {
            --skip;
            return;
        }
        if (sink == &content.fontName && nameDone)
            return;
        // The semicolon ends the font's table entry and is not part of the name; nameDone keeps
        // out whatever follows it in the table.
        if (sink == &content.fontName && c == u';') {
            nameDone = true;
            return;
        }
        if (sink)
            sink->append(c);
    };
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (uchar(c) >= 0x80)
            return {};
        if (depth == 0 && i > 0)
            return {}; // something after the document's closing brace
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth < 0)
                return {};
            // Only the brace that closes the table's own group ends it. Groups nested inside, such
            // as one font's entry, leave depth at or above fontTableDepth.
            if (fontTableDepth && depth < fontTableDepth) {
                fontTableDepth = 0;
                sink = &content.text;
            }
        } else if (c == '\\') {
            const char next = i + 1 < rtf.size() ? rtf[i + 1] : '\0';
            if (next == '\\' || next == '{' || next == '}') {
                put(QLatin1Char(next));
                ++i;
            } else if (next == '\'') {
                put(QChar(char16_t(rtf.mid(i + 2, 2).toInt(nullptr, 16))));
                // The loop adds one more, which moves past the backslash, the quote and two hex
                // digits.
                i += 3;
            } else {
                qsizetype j = i + 1;
                while (j < rtf.size() && std::isalpha(uchar(rtf[j])))
                    ++j;
                const QByteArray word = rtf.mid(i + 1, j - i - 1);
                qsizetype k = j;
                // A minus sign can only open the number, and a word without digits gets the
                // parameter 0.
                if (k < rtf.size() && (rtf[k] == '-' || std::isdigit(uchar(rtf[k]))))
                    ++k;
                while (k < rtf.size() && std::isdigit(uchar(rtf[k])))
                    ++k;
                const int param = rtf.mid(j, k - j).toInt();
                // One space after a control word is its delimiter, not text; a second space would
                // be kept.
                if (k < rtf.size() && rtf[k] == ' ')
                    ++k;
                i = k - 1;
                if (word == "fonttbl") {
                    fontTableDepth = depth;
                } else if (word == "f" && fontTableDepth) {
                    // Outside the font table \f only selects a font, so it must not redirect the
                    // text.
                    sink = &content.fontName;
                } else if (word == "fs") {
                    content.halfPoints = param;
                } else if (word == "uc") {
                    ucCount = param;
                } else if (word == "u") {
                    const char16_t unit = char16_t(qint16(param));
                    skip = 0;
                    if (QChar::isHighSurrogate(unit)) {
                        pendingHigh = unit;
                    } else if (pendingHigh) {
                        put(QChar(pendingHigh));
                        put(QChar(unit));
                        pendingHigh = 0;
                    } else {
                        put(QChar(unit));
                    }
                    // Set after put, since the count applies to the characters that follow.
                    skip = ucCount;
                } else if (word == "tab") {
                    put(u'\t');
                } else if (word == "par") {
                    put(u'\n');
                }
            }
        } else if (c != '\r' && c != '\n') {
            put(QLatin1Char(c));
        }
    }
    *ok = depth == 0 && !pendingHigh;
    return content;
}

namespace {

bool isAsciiLetterOrDigit(QChar c)
{
    // The range check comes first because isalnum is defined only for unsigned char values and
    // EOF.
    return c.unicode() < 0x80 && std::isalnum(c.unicode());
}

// A character reference without its '&' and ';', as HTML's basic set and numeric forms have it.
bool appendReference(QString &out, const QString &name)
{
    static const QList<std::pair<QString, QChar>> named = {
        {QStringLiteral("amp"), u'&'}, {QStringLiteral("lt"), u'<'}, {QStringLiteral("gt"), u'>'},
        {QStringLiteral("quot"), u'"'}, {QStringLiteral("apos"), u'\''},
    };
    for (const auto &[entity, c] : named) {
        if (name == entity) {
            out += c;
            return true;
        }
    }
    if (!name.startsWith(u'#') || name.size() < 2)
        return false;
    bool ok = false;
    const bool hex = name[1] == u'x' || name[1] == u'X';
    const uint code = hex ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
    // Zero, surrogates and codes past Unicode's end are refused, leaving out unchanged. Both #65
    // and #x41 pass and give A.
    if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return false;
    const char32_t c = code;
    out += QChar::fromUcs4(c);
    return true;
}

// Text with its character references decoded; false on a bare '&' or an unknown reference.
bool appendDecoded(QString &out, QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            out += text[i];
            continue;
        }
        const qsizetype end = text.indexOf(u';', i);
        // For a&amp;b the ampersand is at 1 and the semicolon at 5, so the name is the 3
        // characters from 2. On failure out keeps what was decoded so far.
        if (end < 0 || !appendReference(out, text.sliced(i + 1, end - i - 1).toString()))
            return false;
        i = end;
    }
    return true;
}

} // namespace

HtmlContent readHtml(const QString &html, bool *ok)
{
    *ok = false;
    HtmlContent content;
    // Names of the elements still open, innermost last.
    QStringList open;
    qsizetype i = 0;
    while (i < html.size()) {
        const qsizetype tagStart = html.indexOf(u'<', i);
        const QStringView text = QStringView(html).sliced(i, (tagStart < 0 ? html.size() : tagStart) - i);
        if (text.contains(u'>') || !appendDecoded(content.text, text))
            return {};
        if (tagStart < 0)
            break;
        const qsizetype tagEnd = html.indexOf(u'>', tagStart);
        if (tagEnd < 0)
            return {};
        QStringView tag = QStringView(html).sliced(tagStart + 1, tagEnd - tagStart - 1);
        i = tagEnd + 1;
        if (tag.contains(u'<'))
            return {};
        const bool closing = tag.startsWith(u'/');
        if (closing)
            tag = tag.sliced(1);
        qsizetype at = 0;
        while (at < tag.size() && isAsciiLetterOrDigit(tag[at]))
            ++at;
        const QString name = tag.first(at).toString().toLower();
        if (name.isEmpty())
            return {};
        if (closing) {
            // A closing tag must hold nothing but its name and match the innermost open element,
            // so <b><i></b></i> fails at </b>.
            if (at != tag.size() || open.isEmpty() || open.takeLast() != name)
                return {};
            continue;
        }
        while (at < tag.size()) {
            if (tag[at] == u' ') {
                ++at;
                continue;
            }
            const qsizetype nameStart = at;
            while (at < tag.size() && (isAsciiLetterOrDigit(tag[at]) || tag[at] == u'-'))
                ++at;
            // The length test precedes both lookups, so a tag ending after an attribute name or
            // its equals sign is refused without reading past the end.
            if (at == nameStart || at + 1 >= tag.size() || tag[at] != u'=' || tag[at + 1] != u'"')
                return {};
            const QString attribute = tag.sliced(nameStart, at - nameStart).toString().toLower();
            const qsizetype valueEnd = tag.indexOf(u'"', at + 2);
            if (valueEnd < 0)
                return {};
            QString value;
            if (!appendDecoded(value, tag.sliced(at + 2, valueEnd - at - 2)))
                return {};
            if (attribute == u"style")
                content.styles += value;
            at = valueEnd + 1;
        }
        // br and meta never enter the stack, so they need no closing tag and a </br> is refused.
        if (name == u"br")
            content.text += u'\n';
        else if (name != u"meta")
            open += name;
    }
    *ok = open.isEmpty();
    return content;
}

// Works in two steps: cut the style into pieces at semicolons outside quotes, then split each
// piece at its first colon. font-family:"a;b";color:red gives two declarations, the first with the
// value "a;b", quotes included.
QList<CssDeclaration> readCssDeclarations(const QString &style, bool *ok)
{
    *ok = false;
    QList<CssDeclaration> declarations;
    QStringList pieces;
    QString piece;
    QChar quote; // null outside a string
    for (qsizetype i = 0; i < style.size(); ++i) {
        const QChar c = style[i];
        if (!quote.isNull()) {
            if (c == u'\n' || c == u'\r' || c == u'\f')
                return {};
            piece += c;
            // The character after a backslash is taken along unexamined, so an escaped quote does
            // not end the string.
            if (c == u'\\' && i + 1 < style.size())
                piece += style[++i];
            else if (c == quote)
                quote = QChar();
        } else if (c == u';') {
            pieces += piece;
            piece.clear();
        } else {
            if (c == u'\'' || c == u'"')
                quote = c;
            piece += c;
        }
    }
    if (!quote.isNull())
        return {};
    pieces += piece;
    for (const QString &p : pieces) {
        // Blank pieces come from a trailing or doubled semicolon and are no error.
        if (p.trimmed().isEmpty())
            continue;
        const qsizetype colon = p.indexOf(u':');
        if (colon < 0)
            return {};
        declarations.append({p.first(colon).trimmed().toLower(), p.sliced(colon + 1).trimmed()});
    }
    *ok = true;
    return declarations;
}

QString readCssString(const QString &value, bool *ok)
{
    *ok = false;
    const QChar quote = value.isEmpty() ? QChar() : value.front();
    // The length test refuses a lone quote, which would otherwise serve as both the opening and
    // the closing one.
    if (value.size() < 2 || (quote != u'\'' && quote != u'"') || value.back() != quote)
        return {};
    const QString inside = value.sliced(1, value.size() - 2);
    for (qsizetype i = 0; i < inside.size(); ++i) {
        // A backslash at the end would escape the closing quote and leave the string open.
        if (inside[i] == u'\\') {
            if (++i == inside.size())
                return {};
        } else if (inside[i] == quote) {
            // A bare quote inside means the value holds more than one string, as in "a", "b".
            return {};
        }
    }
    *ok = true;
    return cssUnescape(inside);
}

QString cssUnescape(const QString &css)
{
    QString out;
    for (qsizetype i = 0; i < css.size(); ++i) {
        // A backslash with nothing after it is kept as an ordinary character.
        if (css[i] != u'\\' || i + 1 == css.size()) {
            out += css[i];
            continue;
        }
        qsizetype j = i + 1;
        // The bound i + 7 allows six digits after the backslash, so the value is at most 0xFFFFFF
        // and cannot overflow.
        while (j < css.size() && j < i + 7 && std::isxdigit(css[j].unicode()))
            ++j;
        if (j == i + 1) {
            out += css[++i];
            continue;
        }
        const char32_t c = css.mid(i + 1, j - i - 1).toUInt(nullptr, 16);
        // As CSS reads them: no NUL, surrogate or code beyond Unicode.
        const bool valid = c != 0 && c <= 0x10FFFF && !QChar::isSurrogate(c);
        out += QChar::fromUcs4(valid ? c : char32_t(QChar::ReplacementCharacter));
        // Leaves i on the last character used, for the loop to step past. In \41 B the digits end
        // at index 3, the space there is consumed, and the result is AB.
        i = (j < css.size() && css[j] == u' ') ? j : j - 1;
    }
    return out;
}
