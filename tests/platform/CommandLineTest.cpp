/*
 * Checks how platform::CommandLine turns an argument list into an exit status and the text for the
 * two output streams. No status means that the program should go on, 0 means that help or version
 * text was produced, and 2 means that the line was refused. The tests cover the built-in options,
 * Qt's own options, a caller's extra option with its own check, and the version lookup in program
 * files. Output goes into strings, so no process has to be started.
 */
#include "CommandLine.h"
#include "Text.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using testsupport::u8;

namespace {

struct Case
{
    QStringList arguments; // after the program
    // Empty when process leaves the decision to the program, which then starts normally.
    std::optional<int> status;
    const char *out;   // what standard output holds (a part of it), or nothing
    const char *err;   // likewise for standard error
};

} // namespace

TEST(CommandLine, helpVersionErrorsAndQtOptions)
{
    // Every refused row expects nothing on standard output, and every row with status 0 expects
    // nothing on standard error. The row with --help and --bogus shows that parsing faults win
    // over a help request.
    const Case cases[] = {
        {{}, std::nullopt, "", ""},
        {{u8("--help")}, 0, " [options]\nPalette of characters.\n", ""},
        {{u8("-h")}, 0, "Palette of characters.", ""},
        {{u8("--version")}, 0, "Keyzel95 2.0.1.0\n", ""},
        {{u8("-v")}, 0, "Keyzel95 2.0.1.0\n", ""},
        // A line with a fault is refused whole, --help or not.
        {{u8("--help"), u8("--bogus")}, 2, "", "prog: Unknown option 'bogus'.\nTry 'prog --help' for more information.\n"},
        {{u8("--bogus")}, 2, "", "prog: Unknown option 'bogus'.\nTry 'prog --help' for more information.\n"},
        {{u8("-x")}, 2, "", "Unknown option 'x'."},
        {{u8("file.txt")}, 2, "", "prog: Unexpected argument: file.txt\n"},
        {{u8("--help-all")}, 2, "", "Unknown option 'help-all'."},
        // Qt's own options pass through to the application object.
        {{u8("-platform"), u8("offscreen")}, std::nullopt, "", ""},
        {{u8("-style=fusion"), u8("-reverse")}, std::nullopt, "", ""},
        {{u8("--display"), u8(":9")}, std::nullopt, "", ""},
        {{u8("-platform")}, 2, "", "Missing value after '-platform'."},
    };
    for (const Case &c : cases) {
        // A new object for every row keeps options parsed for one line from affecting the next.
        platform::CommandLine commandLine(u8("Keyzel95"), u8("Palette of characters."));
        QString out;
        QString err;
        const std::optional<int> status =
            commandLine.process(QStringList{u8("prog")} + c.arguments, u8("2.0.1.0"), &out, &err);
        const std::string line = c.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(status, c.status) << line;
        // An empty expectation is stricter than it looks: the stream must then hold nothing at
        // all. It needs its own branch because every string contains the empty one.
        if (*c.out)
            EXPECT_TRUE(out.contains(u8(c.out))) << line << ": " << out.toStdString();
        else
            EXPECT_TRUE(out.isEmpty()) << line << ": " << out.toStdString();
        if (*c.err)
            EXPECT_TRUE(err.contains(u8(c.err))) << line << ": " << err.toStdString();
        else
            EXPECT_TRUE(err.isEmpty()) << line << ": " << err.toStdString();
    }
}

TEST(CommandLine, helpHidesQtOptions_checkDecidesOnArguments)
{
    platform::CommandLine commandLine(u8("Keyzel95 Install"), u8("Copies Keyzel95."));
    const QCommandLineOption uninstall(u8("uninstall"), u8("Remove it."));
    commandLine.parser().addOption(uninstall);
    // An empty answer accepts the line; any other text refuses it and becomes the error message. A
    // folder is tolerated when --uninstall is given, and refused otherwise.
    const auto check = [&](const QCommandLineParser &parser) {
        return parser.isSet(uninstall) || parser.positionalArguments().isEmpty() ? QString() : u8("no folder wanted");
    };
    QString out;
    QString err;
    EXPECT_EQ(commandLine.process({u8("Install"), u8("--help")}, u8("1"), &out, &err, check), 0);
    EXPECT_TRUE(out.contains(u8("--uninstall"))) << out.toStdString();
    // Qt's options are accepted but must stay out of the help text, so even the word "platform"
    // may not occur in it.
    EXPECT_FALSE(out.contains(u8("platform"))) << out.toStdString();
    // The same folder is accepted here and refused with status 2 in the next call; the only
    // difference is --uninstall.
    EXPECT_EQ(commandLine.process({u8("Install"), u8("--uninstall"), u8("/some/where")}, u8("1"), &out, &err, check),
              std::nullopt);
    EXPECT_EQ(commandLine.process({u8("Install"), u8("/some/where")}, u8("1"), &out, &err, check), 2);
    EXPECT_TRUE(err.contains(u8("no folder wanted"))) << err.toStdString();
}

TEST(CommandLine, programFileVersionComesFromTheFixedPart)
{
    const QString data = qEnvironmentVariable("KEYZEL_TEST_DATA") + u8("/versionres/");
    // The same version must come out of an ELF object and a Windows program, so the lookup cannot
    // depend on one file format.
    EXPECT_EQ(platform::programFileVersion(data + u8("elf64.o")), u8("3.1.4.1"));
    EXPECT_EQ(platform::programFileVersion(data + u8("pe64-app.exe")), u8("3.1.4.1"));
    // When no version can be read, the result is an empty string and not an error.
    EXPECT_EQ(platform::programFileVersion(data + u8("missing")), QString());
    EXPECT_EQ(platform::programFileVersion(data + u8("fixture.rc")), QString());
}
