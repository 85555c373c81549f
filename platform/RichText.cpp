#include "RichText.h"

#include "Windows1252.h"

#include <QStringView>

#include <algorithm>

namespace platform {

namespace {

constexpr int maxPointSize = 1638;

enum class Piece { Character, LineBreak, Tab, Dropped };

// Walks text by code point, folding CR LF into one line break, and calls f(piece, codePoint).
template<typename F>
void forEachPiece(QStringView text, F f)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(c)) {
            c = QChar::ReplacementCharacter;
        }
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        if (c == '\r' || c == '\n' || c == 0x2028 || c == 0x2029)
            f(Piece::LineBreak, c);
        else if (c == '\t')
            f(Piece::Tab, c);
        else if (c < 0x20 || (c >= 0x7F && c < 0xA0))
            f(Piece::Dropped, c);
        else
            f(Piece::Character, c);
    }
}

void appendRtfCharacter(QByteArray &out, char32_t c)
{
    if (c < 0x80) {
        if (c == '\\' || c == '{' || c == '}')
            out += '\\';
        out += char(c);
        return;
    }
    const auto appendUnit = [&out](char16_t unit, int fallback) {
        // RTF numbers are signed 16-bit.
        out += "\\u" + QByteArray::number(qint16(unit));
        if (fallback > 0)
            out += "\\'" + QByteArray::number(fallback, 16).rightJustified(2, '0');
        else
            out += '?';
    };
    if (QChar::requiresSurrogates(c)) {
        appendUnit(QChar::highSurrogate(c), -1);
        appendUnit(QChar::lowSurrogate(c), -1);
    } else {
        appendUnit(char16_t(c), toWindows1252(c));
    }
}

// Character data for the document body.
void appendRtfText(QByteArray &out, QStringView text)
{
    forEachPiece(text, [&out](Piece piece, char32_t c) {
        switch (piece) {
        case Piece::Character:
            appendRtfCharacter(out, c);
            break;
        case Piece::LineBreak:
            out += "\\par ";
            break;
        case Piece::Tab:
            out += "\\tab ";
            break;
        case Piece::Dropped:
            break;
        }
    });
}

// A font name ends at ";": readers take an escaped one (\'3b) for the terminator as well, so
// the name keeps everything but that.
void appendRtfFontName(QByteArray &out, QStringView name)
{
    forEachPiece(name, [&out](Piece piece, char32_t c) {
        if (piece == Piece::Character && c != ';')
            appendRtfCharacter(out, c);
    });
}

QString htmlEscaped(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&': out += u"&amp;"; break;
        case '<': out += u"&lt;"; break;
        case '>': out += u"&gt;"; break;
        case '"': out += u"&quot;"; break;
        case '\'': out += u"&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// The family as the inside of a single-quoted CSS string, holding no quote, markup or character
// that ends a declaration. ASCII outside a small safe set becomes a six-digit hex escape, which
// standard readers and Qt's read alike (Qt keeps the space that ends a shorter escape, so a
// space right after an escape is escaped as well). The quote takes the short form, the only one
// Qt reads. Qt reads no form of the backslash and then drops the whole style, so it is left out.
QString cssStringContent(QStringView family)
{
    QString out;
    bool afterHexEscape = false;
    forEachPiece(family, [&](Piece piece, char32_t c) {
        if (piece != Piece::Character || c == '\\')
            return;
        const bool safe = c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
                || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.'
                || (c == ' ' && !afterHexEscape);
        afterHexEscape = false;
        if (safe) {
            out += QChar::fromUcs4(c);
        } else if (c == '\'') {
            out += QStringLiteral("\\'");
        } else {
            out += u'\\' + QString::number(uint(c), 16).rightJustified(6, u'0');
            afterHexEscape = true;
        }
    });
    return out;
}

} // namespace

QByteArray rtfDocument(const QString &text, const QString &fontFamily, int pointSize)
{
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fnil\\fcharset0 ";
    appendRtfFontName(out, fontFamily);
    out += ";}}\\pard\\plain\\f0";
    if (pointSize > 0)
        out += "\\fs" + QByteArray::number(2 * std::min(pointSize, maxPointSize));
    out += ' ';
    appendRtfText(out, text);
    out += '}';
    return out;
}

QString htmlFragment(const QString &text, const QString &fontFamily, int pointSize)
{
    QString style = QStringLiteral("font-family:'") + cssStringContent(fontFamily) + u'\'' + u';';
    if (pointSize > 0) {
        style += QStringLiteral(" font-size:") + QString::number(std::min(pointSize, maxPointSize))
                + QStringLiteral("pt;");
    }
    style += QStringLiteral(" white-space:pre;");

    QString body;
    forEachPiece(text, [&body](Piece piece, char32_t c) {
        switch (piece) {
        case Piece::Character:
            body += htmlEscaped(QChar::fromUcs4(c));
            break;
        case Piece::LineBreak:
            body += u"<br>";
            break;
        case Piece::Tab:
            body += u'\t';
            break;
        case Piece::Dropped:
            break;
        }
    });
    // The style holds nothing that needs escaping in an attribute: see cssStringContent.
    return QStringLiteral("<meta charset=\"utf-8\"><span style=\"") + style
            + QStringLiteral("\">") + body + QStringLiteral("</span>");
}

} // namespace platform
