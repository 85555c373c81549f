#include "Application.h"
#include "DAbout.h"
#include "Keyzel.h"
#include "Language.h"
#include "Options.h"

int main(int argc, char *argv[])
{
    platform::Application app(argc, argv, QStringLiteral("Keyzel 95"));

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
