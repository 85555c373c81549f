/*
 * Starts the installer: parses the command line, then either removes an installation and exits
 * with that status, or creates the main form and the paths dialog and enters the event loop.
 */
#include "Application.h"
#include "CommandLine.h"
#include "FileServices.h"
#include "InstallSteps.h"
#include "Main.h"
#include "PathScreen.h"
#include "UninstallFlow.h"

#include <QDir>

int main(int argc, char *argv[])
{
    platform::CommandLine commandLine(
        QStringLiteral("Keyzel95 Install"),
        QStringLiteral("Copies Keyzel95 from the folder Install is in to a folder of your choice and adds it "
                       "to the applications menu."));
    const QCommandLineOption uninstallOption(
        QStringLiteral("uninstall"),
        QStringLiteral("Remove Keyzel95 from FOLDER (by default %1): the files Install put there, its entry in "
                       "the applications menu and its icon.")
            .arg(installer::defaultDestination()));
    commandLine.parser().addOption(uninstallOption);
    commandLine.parser().addPositionalArgument(QStringLiteral("FOLDER"),
                                               QStringLiteral("With --uninstall: where Keyzel95 was installed."),
                                               QStringLiteral("[--uninstall [FOLDER]]"));
    // Filled in by check as a side effect of parsing, so it has a meaning only after processMain;
    // empty means a normal installation.
    std::optional<QString> uninstallFrom;
    const auto check = [&](const QCommandLineParser &parser) -> QString {
        const QStringList folders = parser.positionalArguments();
        if (!parser.isSet(uninstallOption))
            return folders.isEmpty() ? QString() : QStringLiteral("Unexpected argument: ") + folders.constFirst();
        if (folders.size() > 1)
            return QStringLiteral("Only one FOLDER is taken: ") + folders.join(QLatin1Char(' '));
        // The removal code needs an absolute path ending in a slash. From /home/u, the argument
        // ../apps/k/ is cleaned to /home/apps/k and then gets its slash back.
        uninstallFrom = folders.isEmpty()
            ? installer::defaultDestination()
            : platform::withTrailingSlash(QDir::cleanPath(QDir::current().absoluteFilePath(folders.constFirst())));
        return {};
    };
    if (const std::optional<int> status = commandLine.processMain(argc, argv, check))
        return *status;

    platform::Application app(argc, argv, QStringLiteral("Keyzel95 Install"));
    // applicationDirPath() needs the application object, so this branch has to follow app.
    if (uninstallFrom)
        return runUninstall(*uninstallFrom, QCoreApplication::applicationDirPath() + QStringLiteral("/Keyzel95.ini"));
    TForm1 form1;
    Form1 = &form1;
    // Declared after its parent, the dialog is destroyed first and leaves the parent's child list;
    // in the other order the parent would delete an object on the stack.
    TPathsDialog pathsDialog(&form1);
    PathsDialog = &pathsDialog;
    return app.exec();
}
