#include "Main.h"
#include "Application.h"

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    QApplication::setApplicationDisplayName(ApplicationTitle());
    TfrmMain frmMain;
    app.OnException = [&frmMain](const std::exception &error) { frmMain.aeMainException(error); };
    frmMain.show();
    const int result = app.exec();
    app.OnException = nullptr;
    return result;
}
