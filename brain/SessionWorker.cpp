#include "SessionWorker.h"

#include "BrainSession.h"

TSessionWorker::TSessionWorker(TBrainSession &session) : FSession(session), FThread([this] { Run(); })
{
}

TSessionWorker::~TSessionWorker()
{
    Finish();
}

bool TSessionWorker::Post(std::string line, bool cut)
{
    const bool end = !cut && TBrainSession::IsEnd(line);
    // Set before the line is queued: a search that starts on a line still waiting sees it too.
    if (end)
        FSession.RequestStop();
    {
        std::unique_lock lock(FMutex);
        FRoom.wait(lock, [this] { return FClosed || FQueuedBytes < MaxQueuedBytes; });
        if (FClosed)
            return false;
        FQueuedBytes += line.size();
        FLines.push_back({std::move(line), cut});
        FClosed = end;
    }
    FReady.notify_one();
    return !end;
}

void TSessionWorker::Finish()
{
    FSession.RequestStop();
    {
        std::lock_guard lock(FMutex);
        FClosed = true;
    }
    FReady.notify_one();
    FRoom.notify_all();
    if (FThread.joinable())
        FThread.join();
}

void TSessionWorker::Run()
{
    for (;;) {
        TLine line;
        {
            std::unique_lock lock(FMutex);
            FReady.wait(lock, [this] { return FClosed || !FLines.empty(); });
            if (FLines.empty())
                return;
            line = std::move(FLines.front());
            FLines.pop_front();
            FQueuedBytes -= line.Text.size();
        }
        FRoom.notify_one();
        if (line.Cut)
            FSession.HandleTooLong(line.Text);
        else
            FSession.HandleLine(std::move(line.Text));
        if (FSession.Finished())
            return;
    }
}
