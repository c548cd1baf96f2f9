#pragma once

#include <QObject>
#include <QTimer>

#include <time.h>

#include <algorithm>
#include <chrono>

// The longest time this thread's event loop went without turning round while the probe counted: what a player
// clicking or typing meanwhile would wait. A timer asks to run every millisecond, and each run measures the
// gap since the run before. The thread's own processor time in that gap tells work done on this thread
// from time spent waiting for a core that other threads or programs held.
class TLoopStallProbe
{
public:
    TLoopStallProbe()
    {
        FTimer.setInterval(1);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            const auto now = TClock::now();
            const double cpu = ThreadCpuMs();
            if (FCounting && now - FLastTick > FLongest) {
                FLongest = now - FLastTick;
                FLongestCpuMs = cpu - FLastCpuMs;
            }
            FLastTick = now;
            FLastCpuMs = cpu;
        });
        FTimer.start();
    }

    // Gaps count from now on, or no longer; what the benchmark itself does outside the loop (a click, the
    // wait before a flood) never counts.
    void SetCounting(bool counting)
    {
        FCounting = counting;
        FLastTick = TClock::now();
        FLastCpuMs = ThreadCpuMs();
    }
    double LongestMs() const { return std::chrono::duration<double, std::milli>(FLongest).count(); }
    // This thread's processor time within the longest gap.
    double LongestCpuMs() const { return FLongestCpuMs; }

private:
    using TClock = std::chrono::steady_clock;

    static double ThreadCpuMs()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
    }

    QTimer FTimer;
    TClock::time_point FLastTick = TClock::now();
    TClock::duration FLongest{};
    double FLastCpuMs = ThreadCpuMs();
    double FLongestCpuMs = 0;
    bool FCounting = false;
};
