#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

// The clock and the caller's stop flag, looked at every thousand nodes or so: often enough to stop within
// a millisecond, seldom enough to cost nothing.
class TSearchControl
{
public:
    using TClock = std::chrono::steady_clock;

    TSearchControl(const std::atomic<bool> &stop, TClock::time_point deadline)
        : FStop(stop), FStart(TClock::now()), FDeadline(deadline)
    {
    }

    bool Tick()
    {
        if ((++FNodes & 1023) == 0 && !FStopped)
            FStopped = FStop.load(std::memory_order_relaxed) || TClock::now() >= FDeadline;
        return FStopped;
    }
    bool Stopped() const { return FStopped; }
    std::int64_t Nodes() const { return FNodes; }
    // Share of the budget used so far, 0 to 1 and beyond.
    double Used() const
    {
        const double total = std::chrono::duration<double>(FDeadline - FStart).count();
        const double spent = std::chrono::duration<double>(TClock::now() - FStart).count();
        return total > 0 ? spent / total : 1.0;
    }
    TClock::time_point Start() const { return FStart; }

private:
    const std::atomic<bool> &FStop;
    TClock::time_point FStart;
    TClock::time_point FDeadline;
    std::int64_t FNodes = 0;
    bool FStopped = false;
};
