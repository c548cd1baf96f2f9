#include "Main.h"

#include <QApplication>

TfrmMain::TfrmMain(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QApplication::applicationDisplayName());
    resize(726, 554);
}
