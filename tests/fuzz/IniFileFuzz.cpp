// libFuzzer target for the settings file: the input is the file's bytes. Every section and key
// the file seems to hold is read; one write follows, its names and value chosen by a hash of
// the input among the file's own names and values and a set of awkward ones; then every name is
// read again. The written key must read back its value, every other name as before, and a
// refused write must leave the file byte for byte. No write may leave a temporary behind.

#include "FuzzCheck.h"

#include "Error.h"
#include "Graphemes.h"
#include "IniFile.h"
#include "Windows1252.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

constexpr int maxNames = 24;
constexpr int maxValueLength = 1023;

struct Name
{
    QString section;
    QString key;

    bool operator==(const Name &other) const { return section == other.section && key == other.key; }
};

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\v';
}

QString withoutBlanks(QStringView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text.toString();
}

// The names of one reading of the file, line by line: a header is '[' and a name up to ']', a
// key the text before '='. A name that is not really there reads the default before and after.
void collectNames(const QString &text, QList<Name> &names)
{
    QString section;
    qsizetype begin = 0;
    while (begin < text.size() && names.size() < maxNames) {
        qsizetype end = begin;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        const QString line = withoutBlanks(QStringView(text).sliced(begin, end - begin));
        begin = end + 1;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            section = withoutBlanks(QStringView(line).sliced(1, (close < 0 ? line.size() : close) - 1));
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        const Name name{section, withoutBlanks(QStringView(line).first(std::max<qsizetype>(equals, 0)))};
        if (equals >= 0 && !names.contains(name))
            names.append(name);
    }
}

// Names from every reading the file may have: UTF-8, Windows-1252 and, after a mark, UTF-16.
QList<Name> namesIn(const QByteArray &bytes)
{
    QList<Name> names;
    QStringDecoder utf8(QStringDecoder::Utf8);
    collectNames(utf8(bytes), names);
    if (utf8.hasError()) {
        QString text;
        for (char c : bytes)
            text += platform::fromWindows1252(static_cast<unsigned char>(c));
        collectNames(text, names);
    }
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                            : QStringDecoder::Utf16BE);
        collectNames(utf16(bytes), names);
    }
    return names;
}

// Values that have tripped settings writers: blanks and quotes at the ends, markup, text with
// and without a Windows-1252 code, byte-order marks, line breaks and NUL (refused), a lone
// surrogate, and values beyond the read limit, in code units and in clusters.
QStringList awkwardValues()
{
    QStringList values = {
        QString(), QStringLiteral("v"), QStringLiteral(" lead"), QStringLiteral("trail "),
        QStringLiteral("\"q\""), QStringLiteral("'q'"), QStringLiteral("\""), QStringLiteral("a=b;[c]"),
        QStringLiteral("x\ty"), QStringLiteral("\t"), QStringLiteral("\u00E9"), QStringLiteral("\u20AC"),
        QStringLiteral("\u30A2"), QStringLiteral("\U0001F600"), QStringLiteral("\uFEFF"),
        QStringLiteral("\uFEFFv"), QStringLiteral("a\rb"), QStringLiteral("a\u2028b"),
        QStringLiteral("a\u0085b"), QStringLiteral("a") + QChar(0) + u'b', QString(QChar(0xD800)),
        QString(maxValueLength + 1, u'x'),
    };
    QString clusters;
    for (int i = 0; i <= maxValueLength; ++i)
        clusters += QStringLiteral("e\u0301");
    values += clusters;
    return values;
}

quint32 fnv1a(QByteArrayView bytes)
{
    quint32 h = 2166136261u;
    for (char c : bytes)
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

bool isPlainAscii(const QString &text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() < 0x80 && c.isLetterOrNumber(); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Named so that what a crashed run leaves behind is easy to find.
    static const QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/keyzel-inifile-fuzz-XXXXXX"));
    static const QStringList values = awkwardValues();
    FUZZ_CHECK(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Keyzel95.ini"));
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(bytes) == bytes.size());
    }

    platform::IniFile ini(path);
    const QString none = QStringLiteral("\u0001none");
    const QList<Name> names = namesIn(bytes);
    QStringList before;
    for (const Name &name : names)
        before += ini.readString(name.section, name.key, none);

    // The write: one of the file's names, a new key, a new section, or names crossed over;
    // its value one of the awkward ones or one the file holds.
    const quint32 h = fnv1a(bytes);
    const Name some = names.value(int(h / 8 % quint32(std::max<qsizetype>(names.size(), 1))));
    const Name other = names.value(int(h / 256 % quint32(std::max<qsizetype>(names.size(), 1))));
    Name target;
    switch (h % 5) {
    case 0: target = some; break;
    case 1: target = {some.section, QStringLiteral("NewKey")}; break;
    case 2: target = {QStringLiteral("New Section"), QStringLiteral("k")}; break;
    case 3: target = {some.section, other.key}; break;
    case 4: target = {some.key, other.section}; break;
    }
    const QStringList choices = values + before;
    const QString value = choices.at(qsizetype(h / 65536 % quint32(choices.size())));

    QString description;
    QDebug(&description) << "write" << target.section << target.key << value;
    fuzz::context = description.toStdString();

    bool written = true;
    try {
        ini.writeString(target.section, target.key, value);
    } catch (const platform::Error &e) {
        written = false;
        FUZZ_CHECK(e.message() == QStringLiteral("Unable to write to ") + path);
        FUZZ_CHECK(contentOf(path) == bytes);
    }
    FUZZ_CHECK(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
               == QStringList{QStringLiteral("Keyzel95.ini")});
    // Plain names and a plain value always go into a UTF-8 file without NUL or mark.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (!utf8.hasError() && !text.contains(QChar(0)) && !bytes.startsWith("\xEF\xBB\xBF")
        && !target.section.trimmed().isEmpty() && !target.key.isEmpty() && isPlainAscii(target.key)
        && isPlainAscii(QString(target.section).remove(u' ')) && isPlainAscii(value))
        FUZZ_CHECK(written);

    if (written) {
        FUZZ_CHECK(ini.readString(target.section, target.key, none)
                   == platform::leftGraphemes(value, maxValueLength));
    }
    for (qsizetype i = 0; i < names.size(); ++i) {
        const bool isTarget = platform::sameName(names[i].section, target.section)
            && platform::sameName(names[i].key, target.key);
        if (!written || !isTarget)
            FUZZ_CHECK(ini.readString(names[i].section, names[i].key, none) == before[i]);
    }
    return 0;
}
