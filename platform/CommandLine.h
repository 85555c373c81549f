#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace platform {

// The command line of both programs: Qt's parser with --help and --version, which also accepts
// Qt's own window-system options (-platform, -display, -style ...) and leaves them to the
// application object. Options are added to parser() before process().
class CommandLine
{
public:
    // name begins the --version line ("Keyzel95 2.0.1.0").
    CommandLine(const QString &name, const QString &description);

    QCommandLineParser &parser() { return m_parser; }

    // What the program asks of the parsed line beyond the options: an error text, or an empty
    // one when the line will do. By default no positional argument is taken.
    using Check = std::function<QString(const QCommandLineParser &parser)>;

    // Parses arguments (the first is the program). Returns the exit status when the program is
    // to end at once: 0 once help or the version is in *out, 2 once an error and a pointer to
    // --help are in *err. Nothing when the program goes on.
    std::optional<int> process(const QStringList &arguments, const QString &version, QString *out,
                               QString *err, const Check &check = {});

    // For main(): processes argv with the version of the running program's version resource,
    // and prints, before any window system is needed. Without arguments it costs nothing.
    std::optional<int> processMain(int argc, char **argv, const Check &check = {});

private:
    QString m_name;
    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    QCommandLineOption m_versionOption;
};

// The file version in the fixed part of the program file's version resource ("2.0.1.0"), or
// an empty text when it has none.
QString programFileVersion(const QString &programFile);

} // namespace platform
