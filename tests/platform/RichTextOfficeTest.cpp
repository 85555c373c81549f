// What a word processor makes of our rich text: LibreOffice converts each document to flat
// OpenDocument, and every character must come out in the font and size we wrote, whichever of
// its font slots (Western, Asian, Complex) the character's script uses.
#include "RichText.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <optional>

using namespace platform;

namespace {

const QString family = QStringLiteral("DejaVu Serif");
constexpr int pointSize = 23; // no default of the word processor's
const QString expectedSize = QStringLiteral("23pt");

struct ScriptCase
{
    const char *name;
    const char16_t *text;
};

const ScriptCase scriptCases[] = {
    {"latin", u"Fa\u00E7ade"},
    {"greek", u"\u03A9\u03BC\u03AD\u03B3\u03B1"},
    {"cyrillic", u"\u0416\u0451\u043B\u0442\u044B\u0439"},
    {"hebrew", u"\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD"},
    {"arabic", u"\u0645\u0631\u062D\u0628\u0627"},
    {"cjk", u"\u4E2D\u6587\u5B57"},
    {"emoji", u"\U0001F600\U0001F1EC\U0001F1E7\U0001F468\u200D\U0001F469\u200D\U0001F467"},
    {"mixed", u"a\u05D0\u4E2D\U0001F600\u0416"},
};

enum class Slot { Western, Asian, Complex };

const char *slotName(Slot slot)
{
    switch (slot) {
    case Slot::Western: return "Western";
    case Slot::Asian: return "Asian";
    case Slot::Complex: return "Complex";
    }
    return "";
}

// The font slot a word processor gives a character of this script; nullopt for characters of no
// script of their own (blanks, symbols, emoji, marks), which follow their neighbours.
std::optional<Slot> slotOf(char32_t c)
{
    switch (QChar::script(c)) {
    case QChar::Script_Common:
    case QChar::Script_Inherited:
        return std::nullopt;
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
    case QChar::Script_Bopomofo:
        return Slot::Asian;
    case QChar::Script_Hebrew:
    case QChar::Script_Arabic:
    case QChar::Script_Syriac:
    case QChar::Script_Thaana:
    case QChar::Script_Thai:
    case QChar::Script_Devanagari:
        return Slot::Complex;
    default:
        return Slot::Western;
    }
}

QString attribute(const QXmlStreamAttributes &attributes, const char *name)
{
    return attributes.value(QLatin1String(name)).toString();
}

// One text run of a paragraph with the style names that format it, innermost first.
struct Run
{
    QString text;
    QStringList textStyles;
    QString paragraphStyle;
};

// The parts of a flat OpenDocument text that decide a run's font: font faces, styles with their
// parents, the default paragraph style, and the runs of the body.
class FlatDocument
{
public:
    explicit FlatDocument(const QByteArray &xml)
    {
        QXmlStreamReader reader(xml);
        QString styleFamily;
        QString styleName;
        bool inDefaultParagraph = false;
        QStringList spans;
        QString paragraphStyle;
        bool inParagraph = false;
        while (!reader.atEnd()) {
            reader.readNext();
            const QStringView name = reader.qualifiedName();
            const QXmlStreamAttributes attributes = reader.attributes();
            if (reader.isStartElement()) {
                if (name == u"style:font-face") {
                    QString fontFamily = attribute(attributes, "svg:font-family");
                    if (fontFamily.size() >= 2 && (fontFamily.front() == u'\'' || fontFamily.front() == u'"'))
                        fontFamily = fontFamily.mid(1, fontFamily.size() - 2);
                    m_faces.insert(attribute(attributes, "style:name"), fontFamily);
                } else if (name == u"style:style") {
                    styleFamily = attribute(attributes, "style:family");
                    styleName = attribute(attributes, "style:name");
                    if (attributes.hasAttribute(QLatin1String("style:parent-style-name")))
                        m_parents.insert(key(styleFamily, styleName), attribute(attributes, "style:parent-style-name"));
                } else if (name == u"style:default-style") {
                    inDefaultParagraph = attribute(attributes, "style:family") == QLatin1String("paragraph");
                } else if (name == u"style:text-properties") {
                    for (const QXmlStreamAttribute &a : attributes) {
                        if (inDefaultParagraph)
                            m_defaults.insert(a.qualifiedName().toString(), a.value().toString());
                        else if (!styleName.isEmpty())
                            m_properties[key(styleFamily, styleName)].insert(a.qualifiedName().toString(), a.value().toString());
                    }
                } else if (name == u"text:p" || name == u"text:h") {
                    inParagraph = true;
                    paragraphStyle = attribute(attributes, "text:style-name");
                    m_paragraphs.append(QList<Run>());
                } else if (name == u"text:span") {
                    spans.prepend(attribute(attributes, "text:style-name"));
                } else if (name == u"text:s" && inParagraph) {
                    const int count = attributes.hasAttribute(QLatin1String("text:c")) ? attribute(attributes, "text:c").toInt() : 1;
                    m_paragraphs.back().append(Run{QString(count, u' '), spans, paragraphStyle});
                }
            } else if (reader.isEndElement()) {
                if (name == u"style:style") {
                    styleName.clear();
                } else if (name == u"style:default-style") {
                    inDefaultParagraph = false;
                } else if (name == u"text:p" || name == u"text:h") {
                    inParagraph = false;
                } else if (name == u"text:span") {
                    spans.removeFirst();
                }
            } else if (reader.isCharacters() && inParagraph) {
                m_paragraphs.back().append(Run{reader.text().toString(), spans, paragraphStyle});
            }
        }
        m_error = reader.hasError() ? reader.errorString() : QString();
    }

    QString error() const { return m_error; }
    const QList<QList<Run>> &paragraphs() const { return m_paragraphs; }

    // The font family and size a run has in a slot, looked up through its text styles, its
    // paragraph style and their parents, then the default paragraph style.
    std::pair<QString, QString> font(const Run &run, Slot slot) const
    {
        static const QHash<Slot, std::pair<QString, QString>> attributes = {
            {Slot::Western, {QStringLiteral("style:font-name"), QStringLiteral("fo:font-size")}},
            {Slot::Asian, {QStringLiteral("style:font-name-asian"), QStringLiteral("style:font-size-asian")}},
            {Slot::Complex, {QStringLiteral("style:font-name-complex"), QStringLiteral("style:font-size-complex")}},
        };
        const auto [fontAttribute, sizeAttribute] = attributes.value(slot);
        const QString face = lookUp(run, fontAttribute);
        return {m_faces.value(face, face), lookUp(run, sizeAttribute)};
    }

private:
    static QString key(const QString &styleFamily, const QString &name) { return styleFamily + u'/' + name; }

    QString lookUp(const Run &run, const QString &attribute) const
    {
        QStringList chain;
        for (const QString &style : run.textStyles)
            chain.append(key(QStringLiteral("text"), style));
        if (!run.paragraphStyle.isEmpty())
            chain.append(key(QStringLiteral("paragraph"), run.paragraphStyle));
        for (QString styleKey : chain) {
            for (int depth = 0; depth < 20 && !styleKey.isEmpty(); ++depth) {
                const QHash<QString, QString> properties = m_properties.value(styleKey);
                if (properties.contains(attribute))
                    return properties.value(attribute);
                const QString parent = m_parents.value(styleKey);
                styleKey = parent.isEmpty() ? QString() : key(styleKey.section(u'/', 0, 0), parent);
            }
        }
        return m_defaults.value(attribute);
    }

    QHash<QString, QString> m_faces; // face name -> font family
    QHash<QString, QString> m_parents;
    QHash<QString, QHash<QString, QString>> m_properties;
    QHash<QString, QString> m_defaults;
    QList<QList<Run>> m_paragraphs;
    QString m_error;
};

// Runs LibreOffice on the inputs; empty when it succeeded, else what went wrong.
QString convertToFlatOdf(const QString &soffice, const QString &profile, const QStringList &inputs,
                         const QStringList &extraArguments, const QString &outDir)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(soffice, QStringList{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                                       QStringLiteral("--headless"), QStringLiteral("--norestore")}
                          + extraArguments
                          + QStringList{QStringLiteral("--convert-to"), QStringLiteral("fodt"), QStringLiteral("--outdir"), outDir}
                          + inputs);
    if (!process.waitForStarted(30000))
        return QStringLiteral("soffice did not start: ") + process.errorString();
    if (!process.waitForFinished(180000)) {
        process.kill();
        process.waitForFinished(5000);
        return QStringLiteral("soffice did not finish within three minutes");
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("soffice failed: ") + QString::fromLocal8Bit(process.readAll());
    return {};
}

enum class Format { Rtf, Html };

// Checks that every character of the document's text has the expected font and size in the slot
// its script uses; characters of no script take the slot of the one before, or else after.
//
// LibreOffice's HTML reader gives a style's font only to text of some script and to what follows
// it: characters of no script before any other (an emoji-only paste) keep the document's font,
// whatever element or attribute carries the style. Those are not checked in HTML.
void expectKeyFontEverywhere(const FlatDocument &document, const QString &text, Format format)
{
    const char *formatName = format == Format::Rtf ? "rtf" : "html";
    ASSERT_TRUE(document.error().isEmpty()) << formatName << ": " << document.error().toStdString();
    ASSERT_EQ(document.paragraphs().size(), 1) << formatName;
    const QList<Run> &runs = document.paragraphs().front();

    struct Character
    {
        char32_t c;
        const Run *run;
    };
    QList<Character> characters;
    QString readBack;
    for (const Run &run : runs) {
        readBack += run.text;
        for (char32_t c : run.text.toUcs4())
            characters.append({c, &run});
    }
    EXPECT_EQ(readBack.toStdString(), text.toStdString()) << formatName;

    bool scriptSeen = false;
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const char32_t c = characters[i].c;
        std::optional<Slot> slot = slotOf(c);
        scriptSeen = scriptSeen || slot.has_value();
        if (format == Format::Html && !scriptSeen)
            continue;
        for (qsizetype j = i - 1; !slot && j >= 0; --j)
            slot = slotOf(characters[j].c);
        for (qsizetype j = i + 1; !slot && j < characters.size(); ++j)
            slot = slotOf(characters[j].c);
        const Slot used = slot.value_or(Slot::Western);
        const auto [fontFamily, size] = document.font(*characters[i].run, used);
        const std::string where = std::string(formatName) + ": U+" + QString::number(uint(c), 16).toStdString()
                + " in the " + slotName(used) + " slot";
        EXPECT_EQ(fontFamily.toStdString(), family.toStdString()) << where;
        EXPECT_EQ(size.toStdString(), expectedSize.toStdString()) << where;
    }
}

} // namespace

TEST(RichTextInWordProcessor, everyScriptArrivesInTheKeyFontAndSize)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed; Debian: libreoffice-writer-nogui";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("out"));
    QStringList rtfFiles;
    QStringList htmlFiles;
    for (const ScriptCase &c : scriptCases) {
        const QString text = QString::fromUtf16(c.text);
        const QString name = QString::fromLatin1(c.name);
        QFile rtf(dir.filePath(name + QStringLiteral("-rtf.rtf")));
        QFile html(dir.filePath(name + QStringLiteral("-html.html")));
        ASSERT_TRUE(rtf.open(QIODevice::WriteOnly) && html.open(QIODevice::WriteOnly));
        rtf.write(rtfDocument(text, family, pointSize));
        html.write(htmlFragment(text, family, pointSize).toUtf8());
        rtfFiles.append(rtf.fileName());
        htmlFiles.append(html.fileName());
    }

    const QString profile = dir.filePath(QStringLiteral("profile"));
    QString failure = convertToFlatOdf(soffice, profile, rtfFiles, {}, out);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    // The filter Writer uses for HTML pasted into a text document.
    failure = convertToFlatOdf(soffice, profile, htmlFiles, {QStringLiteral("--infilter=HTML (StarWriter)")}, out);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

    for (const ScriptCase &c : scriptCases) {
        SCOPED_TRACE(c.name);
        for (Format format : {Format::Rtf, Format::Html}) {
            const QString suffix = format == Format::Rtf ? QStringLiteral("-rtf.fodt") : QStringLiteral("-html.fodt");
            QFile converted(out + QLatin1Char('/') + QString::fromLatin1(c.name) + suffix);
            ASSERT_TRUE(converted.open(QIODevice::ReadOnly)) << converted.fileName().toStdString() << ": not converted";
            expectKeyFontEverywhere(FlatDocument(converted.readAll()), QString::fromUtf16(c.text), format);
        }
    }
}
