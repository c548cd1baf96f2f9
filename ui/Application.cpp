#include "Application.h"

#include <stdexcept>

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    // Without a filter (before the main window exists) an error is not ours to hide.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        if (!OnException)
            throw;
        OnException(error);
    } catch (...) {
        if (!OnException)
            throw;
        OnException(std::runtime_error("Unknown error"));
    }
    return false;
}
