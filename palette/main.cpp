#include "Application.h"
#include "CommandLine.h"
#include "DAbout.h"
#include "Keyzel.h"
#include "Language.h"
#include "Options.h"
#include "ProgramIcon.h"

int main(int argc, char *argv[])
{
    platform::CommandLine commandLine(
        QStringLiteral("Keyzel95"),
        QStringLiteral("A window of keys, one per character of the chosen language: a click puts the "
                       "character on the clipboard. Languages, fonts and preferences are in Keyzel95.ini."));
    if (const std::optional<int> status = commandLine.processMain(argc, argv))
        return *status;

    // Ties the windows to the desktop entry: the task bar shows its name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(KEYZEL_APP_ID));
    platform::Application app(argc, argv, QStringLiteral("Keyzel 95"));
    app.setWindowIcon(platform::programIcon());

    TMainForm mainForm;
    MainForm = &mainForm;
    if (mainForm.FIniFound == 0)
        return 0; // the user has been told that the settings file is missing
    TAbout about(&mainForm); // shows itself before the main window
    About = &about;
    TLanguageDlg languageDlg(&mainForm);
    LanguageDlg = &languageDlg;
    TOptionsForm optionsForm(&mainForm);
    OptionsForm = &optionsForm;

    mainForm.show();
    return app.exec();
}
