/*
 * Alternates between testing the condition and handling events until one of condition and time
 * limit ends the loop.
 */
#include "Spin.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

bool Spin(const std::function<bool()> &condition, std::chrono::milliseconds limit)
{
    QTimer wake; // keeps the blocking wait below from outliving the time limit
    wake.start(20);
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // processEvents leaves deferred deletions alone, so they are sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}
