#pragma once

#include "Engine.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

// One search at a time on a thread of its own. The result goes to the callback on that thread; a front
// end with its own event loop posts it over. Cancel() only raises the stop flag, and the search notices
// it within a millisecond, so neither it nor the destructor keeps the caller waiting.
class TBackgroundSearch
{
public:
    using TCallback = std::function<void(TMove move)>;

    explicit TBackgroundSearch(TLevel level = lvStrong, std::uint32_t seed = 1);
    ~TBackgroundSearch();
    TBackgroundSearch(const TBackgroundSearch &) = delete;
    TBackgroundSearch &operator=(const TBackgroundSearch &) = delete;

    // Stops a search still running, then starts one on a copy of the position. A cancelled search
    // still delivers its best move so far unless `deliverIfCancelled` is false.
    void Start(const TPosition &position, const TSearchLimits &limits, TCallback callback,
               bool deliverIfCancelled = false);
    void Cancel();
    // Waits for the running search, if any; the callback has returned when this does.
    void Wait();
    bool Running() const { return FRunning.load(); }

    // Runs first on every search thread: a front end with a user interface lowers its priority there,
    // so that the thread drawing the window wins whenever both want the same core.
    void SetThreadSetup(std::function<void()> setup) { FThreadSetup = std::move(setup); }

    void SetLevel(TLevel level);
    void NewGame(std::uint32_t seed = 1);

private:
    TEngine FEngine;
    std::function<void()> FThreadSetup;
    std::thread FThread;
    std::atomic<bool> FStop{false};
    std::atomic<bool> FRunning{false};
};
