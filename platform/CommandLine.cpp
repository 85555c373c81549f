#include "CommandLine.h"

#include "VersionResource.h"

#include <QCoreApplication>
#include <QtEndian>

#include <cstdio>
#include <memory>

namespace platform {

namespace {

// What QGuiApplication and QApplication take from the command line themselves.
const char *const qtValueOptions[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                      "qwindowgeometry", "qwindowicon", "qwindowtitle", "session",
                                      "display", "geometry", "style", "stylesheet"};
const char *const qtFlagOptions[] = {"reverse", "widgetcount"};

QString noPositional(const QCommandLineParser &parser)
{
    if (parser.positionalArguments().isEmpty())
        return {};
    return QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().constFirst());
}

} // namespace

CommandLine::CommandLine(const QString &name, const QString &description)
    : m_name(name)
    , m_help({QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")}, QStringLiteral("Displays this help."))
    , m_versionOption(m_parser.addVersionOption())
{
    // Not addHelpOption(): its --help-all is answered only by QCommandLineParser::process(),
    // which ends the program from inside.
    m_parser.addOption(m_help);
    m_parser.setApplicationDescription(description);
    // "-platform offscreen", as every Qt program takes it.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const char *name : qtValueOptions) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        m_parser.addOption(option);
    }
    for (const char *name : qtFlagOptions) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        m_parser.addOption(option);
    }
}

std::optional<int> CommandLine::process(const QStringList &arguments, const QString &version,
                                        QString *out, QString *err, const Check &check)
{
    const auto fail = [&](const QString &error) {
        *err = QStringLiteral("%1: %2\nTry '%3 --help' for more information.\n")
                   .arg(arguments.value(0, m_name), error, arguments.value(0, m_name));
        return 2;
    };
    if (!m_parser.parse(arguments))
        return fail(m_parser.errorText());
    if (m_parser.isSet(m_help)) {
        *out = m_parser.helpText();
        return 0;
    }
    if (m_parser.isSet(m_versionOption)) {
        *out = m_name + QLatin1Char(' ') + version + QLatin1Char('\n');
        return 0;
    }
    const QString error = check ? check(m_parser) : noPositional(m_parser);
    if (!error.isEmpty())
        return fail(error);
    return std::nullopt;
}

std::optional<int> CommandLine::processMain(int argc, char **argv, const Check &check)
{
    if (argc <= 1)
        return std::nullopt;
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QString version = programFileVersion(QStringLiteral("/proc/self/exe"));
    QString out;
    QString err;
    // No application object while the program may go on: once one has been destroyed, Qt's
    // nested event loops, and with them every modal window, return at once.
    std::optional<int> status = process(arguments, version, &out, &err, check);
    if (!status)
        return std::nullopt;
    // Ending here: a core application object lets the help name the program as it was started.
    const QCoreApplication core(argc, argv);
    status = process(arguments, version, &out, &err, check);
    std::fputs(out.toLocal8Bit().constData(), stdout);
    std::fputs(err.toLocal8Bit().constData(), stderr);
    return status;
}

QString programFileVersion(const QString &programFile)
{
    const quint32 size = fileVersionInfoSize(programFile);
    if (size == 0)
        return {};
    const auto block = std::make_unique<char[]>(size);
    if (!fileVersionInfo(programFile, size, block.get()))
        return {};
    QByteArrayView fixed;
    quint32 length = 0;
    // VS_FIXEDFILEINFO: signature, structure version, then the file version's high and low words.
    if (!verQueryValue(QByteArrayView(block.get(), size), u"\\", &fixed, &length) || fixed.size() < 16
        || qFromLittleEndian<quint32>(fixed.data()) != 0xFEEF04BDu)
        return {};
    const quint32 high = qFromLittleEndian<quint32>(fixed.data() + 8);
    const quint32 low = qFromLittleEndian<quint32>(fixed.data() + 12);
    return QStringLiteral("%1.%2.%3.%4").arg(high >> 16).arg(high & 0xFFFF).arg(low >> 16).arg(low & 0xFFFF);
}

} // namespace platform
