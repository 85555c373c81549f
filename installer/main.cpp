#include "Application.h"
#include "Main.h"
#include "PathScreen.h"

int main(int argc, char *argv[])
{
    platform::Application app(argc, argv, QStringLiteral("Keyzel95 Install"));
    TForm1 form1;
    Form1 = &form1;
    TPathsDialog pathsDialog(&form1);
    PathsDialog = &pathsDialog;
    return app.exec();
}
