// The frozen engine's copy (see BaselineEngine.h). This line keeps its text apart from the current
// engine's header of the same name: g++ takes two #pragma once files with the same text and time for one.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

// The caller's stop flag, looked at on every node (a relaxed load costs next to nothing), and the clock
// every 256 nodes: a cancelled search ends within a node, one out of time within a fraction of a
// millisecond even on a machine shared with other work. With a node limit the clock is not consulted.
class TSearchControl
{
public:
    using TClock = std::chrono::steady_clock;

    TSearchControl(const std::atomic<bool> &stop, TClock::time_point deadline, std::int64_t maxNodes = 0)
        : FStop(stop), FStart(TClock::now()), FDeadline(deadline), FMaxNodes(maxNodes)
    {
    }

    bool Tick()
    {
        if (FStopped)
            return true;
        FStopped = FStop.load(std::memory_order_relaxed) || ((++FNodes & 255) == 0 && OutOfBudget());
        return FStopped;
    }
    // Also notices a stop between ticks, for loops that do work without counting nodes.
    bool Stopped()
    {
        if (!FStopped)
            FStopped = FStop.load(std::memory_order_relaxed);
        return FStopped;
    }
    std::int64_t Nodes() const { return FNodes; }
    // Share of the budget used so far, 0 to 1 and beyond.
    double Used() const
    {
        if (FMaxNodes > 0)
            return double(FNodes) / double(FMaxNodes);
        const double total = std::chrono::duration<double>(FDeadline - FStart).count();
        const double spent = std::chrono::duration<double>(TClock::now() - FStart).count();
        return total > 0 ? spent / total : 1.0;
    }
    TClock::time_point Start() const { return FStart; }

private:
    bool OutOfBudget() const { return FMaxNodes > 0 ? FNodes >= FMaxNodes : TClock::now() >= FDeadline; }

    const std::atomic<bool> &FStop;
    TClock::time_point FStart;
    TClock::time_point FDeadline;
    std::int64_t FMaxNodes;
    std::int64_t FNodes = 0;
    bool FStopped = false;
};
