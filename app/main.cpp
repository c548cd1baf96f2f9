#include "Main.h"
#include "About.h"
#include "Application.h"
#include "Help.h"
#include "SettingsFile.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    SetHelpFile(QStringLiteral("Tavolk.HLP"));
    TMenuHelp::Install(&app);
    // The application's title, for the task bar and the error boxes. Not the display name: the window
    // system would append that to every other window's caption, the About box's among them.
    QApplication::setApplicationName(ApplicationTitle());

    int result = 0;
    {
        // The settings file beside the executable.
        TfrmMain frmMain(nullptr, TSettingsFile().FilePath());
        // Lives to the end and is only shown and hidden. Declared after the window, it is destroyed first,
        // while the window that it belongs to still exists.
        TfmAbout fmAbout(&frmMain);
        frmMain.SetAboutBox(&fmAbout);

        app.OnException = [&frmMain](const std::exception &error) { frmMain.aeMainException(error); };
        frmMain.show();
        result = app.exec();
        app.OnException = nullptr;
    }
    // The window has written the settings and waited its moment for the router to take the mapping back. The
    // port mapper's worker may still sit in a router call, or in the library's error print on a standard
    // error nobody reads, holding that stream's lock: a normal exit would flush every stream and wait on it.
    std::fflush(stdout);
    std::_Exit(result);
}
