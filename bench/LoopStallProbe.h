#pragma once

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <chrono>

// The longest time this thread's event loop went without turning round while the probe counted: what a player
// clicking or typing meanwhile would wait. A timer asks to run every millisecond, and each run measures the
// gap since the run before.
class TLoopStallProbe
{
public:
    TLoopStallProbe()
    {
        FTimer.setInterval(1);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            const auto now = TClock::now();
            if (FCounting)
                FLongest = std::max(FLongest, now - FLastTick);
            FLastTick = now;
        });
        FTimer.start();
    }

    // Gaps count from now on, or no longer; what the benchmark itself does outside the loop (a click, the
    // wait before a flood) never counts.
    void SetCounting(bool counting)
    {
        FCounting = counting;
        FLastTick = TClock::now();
    }
    double LongestMs() const { return std::chrono::duration<double, std::milli>(FLongest).count(); }

private:
    using TClock = std::chrono::steady_clock;

    QTimer FTimer;
    TClock::time_point FLastTick = TClock::now();
    TClock::duration FLongest{};
    bool FCounting = false;
};
