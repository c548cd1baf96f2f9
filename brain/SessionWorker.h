#pragma once

#include <condition_variable>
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

    // Queues a line; `cut` says it was longer than the reader keeps. False once END was posted.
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
    std::deque<TLine> FLines;
    bool FClosed = false;
    std::thread FThread;
};
