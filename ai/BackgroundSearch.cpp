/*
 * Runs the engine on a worker thread and hands its move to a callback; a new search or a settings
 * change first raises the stop flag and joins, so the engine needs no lock.
 */
#include "BackgroundSearch.h"

TBackgroundSearch::TBackgroundSearch(TLevel level, std::uint32_t seed) : FEngine(level, seed)
{
}

TBackgroundSearch::~TBackgroundSearch()
{
    // Destroying a std::thread that is still joinable would end the program.
    Cancel();
    Wait();
}

void TBackgroundSearch::Start(const TPosition &position, const TSearchLimits &limits, TCallback callback,
                              bool deliverIfCancelled)
{
    Cancel();
    Wait();
    // Cleared only after the join, or the old search could miss its cancellation.
    FStop.store(false);
    FRunning.store(true);
    FThread = std::thread([this, position, limits, callback = std::move(callback), deliverIfCancelled] {
        if (FThreadSetup)
            FThreadSetup();
        const TMove move = FEngine.ChooseMove(position, limits, FStop);
        if (callback && (deliverIfCancelled || !FStop.load()))
            callback(move);
        // Comes after the callback, so Running() is still true inside it.
        FRunning.store(false);
    });
}

void TBackgroundSearch::Cancel()
{
    FStop.store(true);
}

void TBackgroundSearch::Wait()
{
    // False before the first Start and after an earlier join, so repeated waits do nothing.
    if (FThread.joinable())
        FThread.join();
}

// The engine belongs to the search thread while one runs; settings change between searches only.
void TBackgroundSearch::SetLevel(TLevel level)
{
    Cancel();
    Wait();
    FEngine.SetLevel(level);
}

void TBackgroundSearch::NewGame(std::uint32_t seed)
{
    Cancel();
    Wait();
    FEngine.NewGame(seed);
}
