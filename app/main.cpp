#include "Main.h"
#include "About.h"
#include "Application.h"
#include "Help.h"
#include "SettingsFile.h"

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    SetHelpFile(QStringLiteral("Tavolk.HLP"));
    TMenuHelp::Install(&app);
    // The application's title, for the task bar and the error boxes. Not the display name: the window
    // system would append that to every other window's caption, the About box's among them.
    QApplication::setApplicationName(ApplicationTitle());

    // The settings file beside the executable.
    TfrmMain frmMain(nullptr, TSettingsFile().FilePath());
    // Lives to the end and is only shown and hidden. Declared after the window, it is destroyed first,
    // while the window that it belongs to still exists.
    TfmAbout fmAbout(&frmMain);
    frmMain.SetAboutBox(&fmAbout);

    app.OnException = [&frmMain](const std::exception &error) { frmMain.aeMainException(error); };
    frmMain.show();
    const int result = app.exec();
    app.OnException = nullptr;
    return result;
}
