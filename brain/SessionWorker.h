#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

class TBrainSession;

// Runs a brain session on a thread of its own, so that the thread reading the manager stays free to see
// END while a search runs. Lines are handled one at a time in the order posted. END, in any form the
// session accepts, and the end of input both stop the conversation at once: the running search returns
// with its best move so far, lines still queued are answered without searching, and the thread ends.
class TSessionWorker
{
public:
    explicit TSessionWorker(TBrainSession &session);
    ~TSessionWorker();
    TSessionWorker(const TSessionWorker &) = delete;
    TSessionWorker &operator=(const TSessionWorker &) = delete;

    // At most this much text waits; a manager that sends faster than the session answers waits in turn,
    // as its pipe fills, rather than the queue growing without end.
    static constexpr std::size_t MaxQueuedBytes = 4 << 20;

    // Queues a line, once there is room; `cut` says it was longer than the reader keeps. False once END
    // was posted.
    bool Post(std::string line, bool cut = false);
    // No more lines: stops as END does, and waits for the queue to drain.
    void Finish();

private:
    struct TLine {
        std::string Text;
        bool Cut;
    };

    void Run();

    TBrainSession &FSession;
    std::mutex FMutex;
    std::condition_variable FReady;
    std::condition_variable FRoom;
    std::deque<TLine> FLines;
    std::size_t FQueuedBytes = 0;
    bool FClosed = false;
    std::thread FThread;
};
