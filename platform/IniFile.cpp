#include "IniFile.h"

#include "Error.h"
#include "Graphemes.h"
#include "Windows1252.h"

#include <QByteArrayView>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <climits>
#include <optional>

namespace platform {

namespace {

// What a 1024-byte buffer holds besides its terminating NUL.
constexpr int MaxValueLength = 1023;

const QByteArray Utf8Bom("\xEF\xBB\xBF", 3);

enum class Encoding { Utf8, Windows1252 };

// Strict UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        int length;
        unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0)
                low = 0xA0;
            else if (b == 0xED)
                high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0)
                low = 0x90;
            else if (b == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (n - i < length)
            return false;
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        if (second < low || second > high)
            return false;
        for (int k = 2; k < length; ++k) {
            const auto c = static_cast<unsigned char>(bytes[i + k]);
            if (c < 0x80 || c > 0xBF)
                return false;
        }
        i += length;
    }
    return true;
}

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

QString decode(QByteArrayView bytes, Encoding encoding)
{
    if (encoding == Encoding::Utf8) {
        // Only the file's first bytes can be a byte-order mark: a U+FEFF that starts a name or
        // a value is part of it (QString::fromUtf8 would drop it).
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        return utf8(bytes);
    }
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = fromWindows1252(b);
    }
    return text;
}

// The text in the given encoding; nothing when a character has no Windows-1252 code.
std::optional<QByteArray> encode(const QString &text, Encoding encoding)
{
    if (encoding == Encoding::Utf8)
        return text.toUtf8();
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        const int code = toWindows1252(c.unicode());
        if (code < 0)
            return std::nullopt;
        bytes += static_cast<char>(code);
    }
    return bytes;
}

// The blanks the profile functions drop around names and values.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v';
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\v';
}

// Section and key names passed in lose their spaces at either end (tabs stay, as on Windows).
QString trimSpaces(const QString &name)
{
    qsizetype begin = 0, end = name.size();
    while (begin < end && name[begin] == u' ')
        ++begin;
    while (end > begin && name[end - 1] == u' ')
        --end;
    return name.sliced(begin, end - begin);
}

struct Range
{
    qsizetype begin = 0;
    qsizetype end = 0;
};

Range trimmed(QByteArrayView bytes, Range r)
{
    while (r.begin < r.end && isBlank(bytes[r.begin]))
        ++r.begin;
    while (r.end > r.begin && isBlank(bytes[r.end - 1]))
        --r.end;
    return r;
}

// One line of the file: LF, CR LF and a lone CR all end a line.
struct Line
{
    Range text;
    qsizetype next = 0; // where the following line begins; text.end when this line has no break
};

template<typename F>
void forEachLine(QByteArrayView bytes, F f)
{
    const qsizetype n = bytes.size();
    qsizetype begin = 0;
    while (begin < n) {
        qsizetype end = begin;
        while (end < n && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        qsizetype next = end;
        if (next < n)
            next += (bytes[next] == '\r' && next + 1 < n && bytes[next + 1] == '\n') ? 2 : 1;
        if (!f(Line{{begin, end}, next}))
            return;
        begin = next;
    }
}

// What a line is to the profile functions. A section header is '[' and a name that runs to the
// first ']' or the line's end (the rest of the line is ignored); ';' first makes a comment; a key
// needs an '='; any other line counts as an entry of its section but is never a key.
struct Entry
{
    enum Kind { Blank, Comment, Section, Key, Other } kind = Blank;
    Range name;
    Range value;
};

Entry classify(QByteArrayView bytes, Range line)
{
    const Range text = trimmed(bytes, line);
    if (text.begin == text.end)
        return {};
    const QByteArrayView view = bytes.sliced(text.begin, text.end - text.begin);
    if (view.front() == '[') {
        const qsizetype close = view.indexOf(']');
        const qsizetype end = close < 0 ? text.end : text.begin + close;
        return {Entry::Section, trimmed(bytes, {text.begin + 1, end}), {}};
    }
    if (view.front() == ';')
        return {Entry::Comment, {}, {}};
    const qsizetype equals = view.indexOf('=');
    if (equals < 0)
        return {Entry::Other, {}, {}};
    const qsizetype at = text.begin + equals;
    return {Entry::Key, trimmed(bytes, {text.begin, at}), trimmed(bytes, {at + 1, text.end})};
}

// The first 1023 characters. Boundaries are sought in a short head first: whether a character
// starts a new cluster depends only on the text up to and including it, so a cut that ends well
// inside the head is final and a huge value costs no more than a short one.
QString cutToMaxLength(const QString &text)
{
    if (text.size() <= MaxValueLength)
        return text;
    constexpr qsizetype Head = 8 * MaxValueLength;
    if (text.size() > Head) {
        const QString cut = leftGraphemes(text.first(Head), MaxValueLength);
        if (cut.size() < Head - 1)
            return cut;
    }
    return leftGraphemes(text, MaxValueLength);
}

// The file's bytes split into an optional UTF-8 byte-order mark and the body after it.
struct Contents
{
    QByteArray bom;
    QByteArray body;
    Encoding encoding = Encoding::Utf8;
};

Contents contentsOf(const QByteArray &bytes)
{
    Contents c;
    if (bytes.startsWith(Utf8Bom)) {
        c.bom = Utf8Bom;
        c.body = bytes.sliced(Utf8Bom.size());
    } else {
        c.body = bytes;
    }
    c.encoding = isValidUtf8(c.body) ? Encoding::Utf8 : Encoding::Windows1252;
    return c;
}

// Where a section and key are in a body. Only the first section of the name counts; a key is
// its first line of the name. All markup is ASCII, which both encodings keep as single bytes, so
// the search runs over bytes and decodes only the names it compares.
struct Location
{
    bool sectionFound = false;
    bool keyFound = false;
    Range value;               // the key's value, blanks around it excluded
    qsizetype insertAt = 0;    // just after the section's last entry, or its header
    bool insertAtEnd = false;  // that line is the file's last and has no line break
};

Location locate(QByteArrayView body, Encoding encoding, const QString &section, const QString &key)
{
    const auto sameName = [&](Range name, const QString &wanted) {
        const QString found = decode(body.sliced(name.begin, name.end - name.begin), encoding);
        return found.compare(wanted, Qt::CaseInsensitive) == 0;
    };
    Location loc;
    bool inSection = false;
    forEachLine(body, [&](const Line &line) {
        const Entry entry = classify(body, line.text);
        if (entry.kind == Entry::Section) {
            if (inSection)
                return false;
            inSection = sameName(entry.name, section);
            if (!inSection)
                return true;
        } else if (!inSection || entry.kind == Entry::Blank || entry.kind == Entry::Comment) {
            return true;
        } else if (entry.kind == Entry::Key && sameName(entry.name, key)) {
            loc.keyFound = true;
            loc.value = entry.value;
            return false;
        }
        loc.sectionFound = true;
        loc.insertAt = line.next;
        loc.insertAtEnd = line.next == line.text.end;
        return true;
    });
    return loc;
}

// The line break the file already uses; CR LF, as the platform writes, for a file without one.
QString lineBreakOf(QByteArrayView body)
{
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (body[i] == '\n')
            return QStringLiteral("\n");
        if (body[i] == '\r')
            return (i + 1 < body.size() && body[i + 1] == '\n') ? QStringLiteral("\r\n")
                                                                 : QStringLiteral("\r");
    }
    return QStringLiteral("\r\n");
}

// The value as it goes into the file. The reader drops blanks around a value and one pair of
// enclosing quotes; a value that would lose either is written inside double quotes, so that
// it reads back exactly as written. Every other value is written as is, as the platform does.
QString writtenForm(const QString &value)
{
    if (value.isEmpty())
        return value;
    const QChar first = value.front();
    const bool quoted = value.size() >= 2 && (first == u'"' || first == u'\'') && value.back() == first;
    if (isBlank(first) || isBlank(value.back()) || quoted)
        return u'"' + value + u'"';
    return value;
}

// The body with the key's value set; nothing when the new text has no code in the encoding.
std::optional<QByteArray> withValue(const QByteArray &body, Encoding encoding, const QString &section,
                                    const QString &key, const QString &value)
{
    const Location loc = locate(body, encoding, section, key);
    QByteArray result = body;
    if (loc.keyFound) {
        const std::optional<QByteArray> piece = encode(writtenForm(value), encoding);
        if (!piece)
            return std::nullopt;
        return result.replace(loc.value.begin, loc.value.end - loc.value.begin, *piece);
    }
    const QString lineBreak = lineBreakOf(body);
    QString text = key + u'=' + writtenForm(value);
    qsizetype at;
    if (loc.sectionFound) {
        at = loc.insertAt;
        text = loc.insertAtEnd ? lineBreak + text : text + lineBreak;
    } else {
        at = body.size();
        text = u'[' + section + u']' + lineBreak + text + lineBreak;
        if (!body.isEmpty() && !body.endsWith('\n') && !body.endsWith('\r'))
            text.prepend(lineBreak);
    }
    const std::optional<QByteArray> piece = encode(text, encoding);
    if (!piece)
        return std::nullopt;
    return result.insert(at, *piece);
}

bool breaksLines(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c == u'\n' || c == u'\r' || c == QChar(0) || c == QChar(0x0085)
            || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    });
}

bool hasBlankAtEnds(const QString &name)
{
    return !name.isEmpty() && (isBlank(name.front()) || isBlank(name.back()));
}

// Names and values that could not be read back as written, or would add lines to the file.
bool isWritable(const QString &section, const QString &key, const QString &value)
{
    if (breaksLines(section) || breaksLines(key) || breaksLines(value))
        return false;
    // A lone surrogate has no code in either encoding and would read back as something else.
    if (!section.isValidUtf16() || !key.isValidUtf16() || !value.isValidUtf16())
        return false;
    if (section.contains(u']') || hasBlankAtEnds(section))
        return false;
    return !key.contains(u'=') && !key.startsWith(u'[') && !key.startsWith(u';')
        && !hasBlankAtEnds(key);
}

} // namespace

IniFile::IniFile(QString fileName)
    : m_fileName(std::move(fileName))
{
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    QFile file(m_fileName);
    if (file.open(QIODevice::ReadOnly)) {
        const Contents contents = contentsOf(file.readAll());
        const Location loc = locate(contents.body, contents.encoding, trimSpaces(section), trimSpaces(key));
        if (loc.keyFound) {
            QByteArrayView value = QByteArrayView(contents.body).sliced(loc.value.begin, loc.value.end - loc.value.begin);
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
                value = value.sliced(1, value.size() - 2);
            return cutToMaxLength(decode(value, contents.encoding));
        }
    }
    // The platform hands back the default less its trailing spaces.
    qsizetype end = def.size();
    while (end > 0 && def[end - 1] == u' ')
        --end;
    return cutToMaxLength(def.first(end));
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    return textToInt(readString(section, key, QString()), def);
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    const Error refused(QStringLiteral("Unable to write to ") + m_fileName);
    const QString sectionName = trimSpaces(section);
    const QString keyName = trimSpaces(key);
    if (!isWritable(sectionName, keyName, value))
        throw refused;

    QByteArray bytes;
    QFile file(m_fileName);
    if (file.open(QIODevice::ReadOnly)) {
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw refused;
        file.close();
    } else if (file.exists()) {
        // There but unreadable: writing now would replace content we never saw.
        throw refused;
    }

    Contents contents = contentsOf(bytes);
    std::optional<QByteArray> body = withValue(contents.body, contents.encoding, sectionName, keyName, value);
    // A Windows-1252 file takes the whole rewrite to UTF-8 when the new text has no code there,
    // or when the new bytes would make the file read as UTF-8 and change its other text.
    if (contents.encoding == Encoding::Windows1252
        && (!body || (isValidUtf8(*body) && !isAscii(*body)))) {
        contents.body = decode(contents.body, Encoding::Windows1252).toUtf8();
        body = withValue(contents.body, Encoding::Utf8, sectionName, keyName, value);
    }
    const QByteArray result = contents.bom + *body;

    // The new content goes to a temporary file beside the old one and replaces it in one rename,
    // so a failure at any point leaves the old file whole.
    QSaveFile out(m_fileName);
    if (!out.open(QIODevice::WriteOnly) || out.write(result) != result.size() || !out.commit())
        throw refused;
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

bool sameName(const QString &a, const QString &b)
{
    return trimSpaces(a).compare(trimSpaces(b), Qt::CaseInsensitive) == 0;
}

int textToInt(const QString &text, int def)
{
    QStringView s = text;
    bool hex = false;
    if (s.size() > 2 && s[0] == u'0' && (s[1] == u'x' || s[1] == u'X')) {
        s = s.sliced(2);
        hex = true;
    } else if (s.startsWith(u'$')) {
        s = s.sliced(1);
        hex = true;
    }

    if (hex) {
        if (s.isEmpty() || s.size() > 8)
            return def;
        quint32 bits = 0;
        for (QChar c : s) {
            const char16_t u = c.unicode();
            int digit;
            if (u >= u'0' && u <= u'9')
                digit = u - u'0';
            else if (u >= u'a' && u <= u'f')
                digit = u - u'a' + 10;
            else if (u >= u'A' && u <= u'F')
                digit = u - u'A' + 10;
            else
                return def;
            bits = bits << 4 | quint32(digit);
        }
        // Eight digits fill all 32 bits: $FFFFFFFF is -1, as in the platform's own conversion.
        return bits > quint32(INT_MAX) ? int(qint64(bits) - (qint64(1) << 32)) : int(bits);
    }

    bool negative = false;
    if (s.startsWith(u'+') || s.startsWith(u'-')) {
        negative = s[0] == u'-';
        s = s.sliced(1);
    }
    if (s.isEmpty())
        return def;
    const qint64 limit = negative ? -qint64(INT_MIN) : qint64(INT_MAX);
    qint64 value = 0;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u < u'0' || u > u'9')
            return def;
        value = value * 10 + (u - u'0');
        if (value > limit)
            return def;
    }
    return int(negative ? -value : value);
}

} // namespace platform
