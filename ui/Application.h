#pragma once

#include <QApplication>
#include <exception>
#include <functional>

// The application object. Every exception that escapes an event handler ends here instead of ending
// the program, and goes to the one filter the main window installs (its aeMainException).
class TApplication : public QApplication
{
    Q_OBJECT
public:
    TApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    std::function<void(const std::exception &error)> OnException;
};
