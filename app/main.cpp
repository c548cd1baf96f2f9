#include "Main.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Таволк крестики-нолики"));
    TfrmMain frmMain;
    frmMain.show();
    return app.exec();
}
