#include "IniFile.h"

#include "Error.h"
#include "FileServices.h"
#include "Graphemes.h"
#include "Windows1252.h"

#include <QByteArrayView>
#include <QStringDecoder>

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

namespace {

// What a 1024-byte buffer holds besides its terminating NUL.
constexpr int MaxValueLength = 1023;

const QByteArray Utf8Bom("\xEF\xBB\xBF", 3);
const QByteArray Utf16LeBom("\xFF\xFE", 2);
const QByteArray Utf16BeBom("\xFE\xFF", 2);

enum class Encoding { Utf8, Windows1252, Utf16Le, Utf16Be };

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

// The body of a file in code units: bytes for UTF-8 and Windows-1252, UTF-16 code units in
// the machine's order for UTF-16. All markup is ASCII, one unit in every encoding, so the
// search runs over units and decodes only the names it compares and the value it returns.
template<typename Char>
using Text = std::basic_string_view<Char>;

// An 8-bit body: UTF-8 or Windows-1252.
struct ByteCodec
{
    using String = std::string;
    Encoding encoding;

    QString decode(Text<char> bytes) const
    {
        if (encoding == Encoding::Utf8) {
            // A U+FEFF that starts a name or value is a character like any other there.
            QStringDecoder decoder(QStringDecoder::Utf8,
                                   QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
            return decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
        }
        QString text(qsizetype(bytes.size()), Qt::Uninitialized);
        QChar *out = text.data();
        for (char c : bytes)
            *out++ = fromWindows1252(static_cast<unsigned char>(c));
        return text;
    }

    // The text in the encoding; nothing when a character has no Windows-1252 code.
    std::optional<String> encode(const QString &text) const
    {
        if (encoding == Encoding::Utf8) {
            const QByteArray bytes = text.toUtf8();
            return String(bytes.constData(), size_t(bytes.size()));
        }
        String bytes;
        bytes.reserve(size_t(text.size()));
        for (QChar c : text) {
            const int code = toWindows1252(c.unicode());
            if (code < 0)
                return std::nullopt;
            bytes += static_cast<char>(code);
        }
        return bytes;
    }
};

// A UTF-16 body: every text has its code units.
struct Utf16Codec
{
    using String = std::u16string;

    QString decode(Text<char16_t> units) const
    {
        return QString(reinterpret_cast<const QChar *>(units.data()), qsizetype(units.size()));
    }

    std::optional<String> encode(const QString &text) const
    {
        return String(reinterpret_cast<const char16_t *>(text.constData()), size_t(text.size()));
    }
};

// The blanks the profile functions drop around names and values.
template<typename Char>
bool isBlank(Char c)
{
    return c == Char(' ') || c == Char('\t') || c == Char('\v');
}

bool isBlank(QChar c)
{
    return isBlank(c.unicode());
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
    size_t begin = 0;
    size_t end = 0;
};

template<typename Char>
Range trimmed(Text<Char> text, Range r)
{
    while (r.begin < r.end && isBlank(text[r.begin]))
        ++r.begin;
    while (r.end > r.begin && isBlank(text[r.end - 1]))
        --r.end;
    return r;
}

// As the profile functions keep names and values: a NUL ends them.
template<typename Char>
Range upToNul(Text<Char> text, Range r)
{
    const size_t nul = text.substr(r.begin, r.end - r.begin).find(Char(0));
    if (nul != Text<Char>::npos)
        r.end = r.begin + nul;
    return r;
}

// One line of the file: LF, CR LF and a lone CR all end a line.
struct Line
{
    Range text;
    size_t next = 0; // where the following line begins; text.end when this line has no break
};

template<typename Char, typename F>
void forEachLine(Text<Char> text, F f)
{
    const size_t n = text.size();
    size_t begin = 0;
    while (begin < n) {
        size_t end = begin;
        while (end < n && text[end] != Char('\n') && text[end] != Char('\r'))
            ++end;
        size_t next = end;
        if (next < n)
            next += (text[next] == Char('\r') && next + 1 < n && text[next + 1] == Char('\n')) ? 2 : 1;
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

template<typename Char>
Entry classify(Text<Char> text, Range line)
{
    const Range r = trimmed(text, line);
    if (r.begin == r.end)
        return {};
    const Text<Char> view = text.substr(r.begin, r.end - r.begin);
    if (view.front() == Char('[')) {
        const size_t close = view.find(Char(']'));
        const size_t end = close == Text<Char>::npos ? r.end : r.begin + close;
        return {Entry::Section, trimmed(text, Range{r.begin + 1, end}), {}};
    }
    if (view.front() == Char(';'))
        return {Entry::Comment, {}, {}};
    const size_t equals = view.find(Char('='));
    if (equals == Text<Char>::npos)
        return {Entry::Other, {}, {}};
    const size_t at = r.begin + equals;
    return {Entry::Key, trimmed(text, Range{r.begin, at}), trimmed(text, Range{at + 1, r.end})};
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

// Where a section and key are in a body. Only the first section of the name counts; a key is
// its first line of the name.
struct Location
{
    bool sectionFound = false;
    bool keyFound = false;
    Range value;               // the key's value, blanks around it excluded
    size_t insertAt = 0;       // just after the section's last entry, or its header
    bool insertAtEnd = false;  // that line is the file's last and has no line break
};

template<typename Char, typename Codec>
Location locate(Text<Char> body, const Codec &codec, const QString &section, const QString &key)
{
    const auto sameName = [&](Range name, const QString &wanted) {
        const Range kept = upToNul(body, name);
        return codec.decode(body.substr(kept.begin, kept.end - kept.begin)).compare(wanted, Qt::CaseInsensitive) == 0;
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

// The value of the key as the profile functions hand it out, before the cut to the buffer size.
template<typename Char, typename Codec>
std::optional<QString> valueIn(Text<Char> body, const Codec &codec, const QString &section, const QString &key)
{
    const Location loc = locate(body, codec, section, key);
    if (!loc.keyFound)
        return std::nullopt;
    const Range kept = upToNul(body, loc.value);
    Text<Char> value = body.substr(kept.begin, kept.end - kept.begin);
    if (value.size() >= 2 && (value.front() == Char('"') || value.front() == Char('\'')) && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return codec.decode(value);
}

// The line break the file already uses; CR LF, as the platform writes, for a file without one.
template<typename Char>
QString lineBreakOf(Text<Char> body)
{
    for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] == Char('\n'))
            return QStringLiteral("\n");
        if (body[i] == Char('\r'))
            return (i + 1 < body.size() && body[i + 1] == Char('\n')) ? QStringLiteral("\r\n")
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
template<typename Codec>
std::optional<typename Codec::String> withValue(const typename Codec::String &body, const Codec &codec,
                                                const QString &section, const QString &key, const QString &value)
{
    using Char = typename Codec::String::value_type;
    const Text<Char> text(body);
    const Location loc = locate(text, codec, section, key);
    typename Codec::String result = body;
    if (loc.keyFound) {
        const auto piece = codec.encode(writtenForm(value));
        if (!piece)
            return std::nullopt;
        return result.replace(loc.value.begin, loc.value.end - loc.value.begin, *piece);
    }
    const QString lineBreak = lineBreakOf(text);
    QString line = key + u'=' + writtenForm(value);
    size_t at;
    if (loc.sectionFound) {
        at = loc.insertAt;
        line = loc.insertAtEnd ? lineBreak + line : line + lineBreak;
    } else {
        at = body.size();
        line = u'[' + section + u']' + lineBreak + line + lineBreak;
        if (!text.empty() && text.back() != Char('\n') && text.back() != Char('\r'))
            line.prepend(lineBreak);
    }
    const auto piece = codec.encode(line);
    if (!piece)
        return std::nullopt;
    return result.insert(at, *piece);
}

// A file's bytes as the profile functions take them: a byte-order mark for UTF-8, UTF-16LE or
// UTF-16BE at the very start says what follows; without one the file is UTF-8 when it is valid
// UTF-8 and Windows-1252 otherwise (also after a UTF-8 mark).
struct Layout
{
    Encoding encoding = Encoding::Utf8;
    qsizetype bomSize = 0;
};

Layout layoutOf(const QByteArray &file)
{
    if (file.startsWith(Utf16LeBom))
        return {Encoding::Utf16Le, Utf16LeBom.size()};
    if (file.startsWith(Utf16BeBom))
        return {Encoding::Utf16Be, Utf16BeBom.size()};
    const qsizetype bomSize = file.startsWith(Utf8Bom) ? Utf8Bom.size() : 0;
    const bool utf8 = isValidUtf8(QByteArrayView(file).sliced(bomSize));
    return {utf8 ? Encoding::Utf8 : Encoding::Windows1252, bomSize};
}

// The code units of UTF-16 bytes; an odd last byte is left out.
std::u16string unitsOf(QByteArrayView bytes, Encoding encoding)
{
    const int high = encoding == Encoding::Utf16Be ? 0 : 1;
    std::u16string units(size_t(bytes.size() / 2), u'\0');
    for (size_t i = 0; i < units.size(); ++i) {
        const auto hi = static_cast<unsigned char>(bytes[qsizetype(2 * i) + high]);
        const auto lo = static_cast<unsigned char>(bytes[qsizetype(2 * i) + 1 - high]);
        units[i] = char16_t(hi << 8 | lo);
    }
    return units;
}

QByteArray bytesOf(const std::u16string &units, Encoding encoding)
{
    const int high = encoding == Encoding::Utf16Be ? 0 : 1;
    QByteArray bytes(qsizetype(2 * units.size()), Qt::Uninitialized);
    for (size_t i = 0; i < units.size(); ++i) {
        bytes[qsizetype(2 * i) + high] = static_cast<char>(units[i] >> 8);
        bytes[qsizetype(2 * i) + 1 - high] = static_cast<char>(units[i] & 0xFF);
    }
    return bytes;
}

bool isUtf16(Encoding encoding)
{
    return encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be;
}

std::optional<QString> valueIn(const QByteArray &file, const QString &section, const QString &key)
{
    const Layout layout = layoutOf(file);
    const QByteArrayView body = QByteArrayView(file).sliced(layout.bomSize);
    if (isUtf16(layout.encoding)) {
        const std::u16string units = unitsOf(body, layout.encoding);
        return valueIn(Text<char16_t>(units), Utf16Codec{}, section, key);
    }
    return valueIn(Text<char>(body.data(), size_t(body.size())), ByteCodec{layout.encoding}, section, key);
}

// The whole file with the key's value set, in the file's own encoding and with its mark.
QByteArray withValue(const QByteArray &file, const QString &section, const QString &key, const QString &value)
{
    const Layout layout = layoutOf(file);
    const QByteArray bom = file.first(layout.bomSize);
    const QByteArrayView body = QByteArrayView(file).sliced(layout.bomSize);
    if (isUtf16(layout.encoding)) {
        // Every text has UTF-16 code units, and an odd byte at the end stays where it is.
        const auto units = withValue(unitsOf(body, layout.encoding), Utf16Codec{}, section, key, value);
        return bom + bytesOf(*units, layout.encoding) + body.sliced(body.size() & ~qsizetype(1)).toByteArray();
    }
    const std::string bytes(body.data(), size_t(body.size()));
    ByteCodec codec{layout.encoding};
    std::optional<std::string> result = withValue(bytes, codec, section, key, value);
    // A Windows-1252 file takes the whole rewrite to UTF-8 when the new text has no code there,
    // or when the new bytes would make the file read as UTF-8 and change its other text.
    if (codec.encoding == Encoding::Windows1252
        && (!result || (isValidUtf8(QByteArrayView(*result)) && !isAscii(QByteArrayView(*result))))) {
        const QByteArray upgraded = codec.decode(bytes).toUtf8();
        codec.encoding = Encoding::Utf8;
        result = withValue(std::string(upgraded.constData(), size_t(upgraded.size())), codec, section, key, value);
    }
    return bom + QByteArray(result->data(), qsizetype(result->size()));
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
    const SmallFile file = readSmallFile(m_fileName);
    if (file.status == SmallFile::Read) {
        if (const std::optional<QString> value = valueIn(file.bytes, trimSpaces(section), trimSpaces(key)))
            return cutToMaxLength(*value);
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

    // A file there but not read (a FIFO, a device, a huge file) is never replaced by content
    // made without it.
    const SmallFile old = readSmallFile(m_fileName);
    if (old.status == SmallFile::Unreadable
        || !rewriteSmallFile(m_fileName, old, withValue(old.bytes, sectionName, keyName, value), nullptr))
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
