#pragma once

#include "RouterAim.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

// The thread on which the port mapper talks to the router: the libraries block for seconds, which the UI
// thread must never do. Jobs run one after another; what they find comes back through the report callback,
// called on the worker thread.
class TPortMapperWorker
{
public:
    // ocShared: the router's outside address is the provider's, shared with other homes. ocUnanswered: a
    // router was there but did not answer in time or within reason, or its answer to the mapping was lost.
    enum class TOutcome { ocOpened, ocRefused, ocNoRouter, ocShared, ocUnanswered };
    struct TReport {
        int Generation = 0;
        TOutcome Outcome = TOutcome::ocNoRouter;
        std::string ExternalAddress;
        std::chrono::seconds Lease{0};
        std::string Reason;
    };
    using TReportCall = std::function<void(const TReport &)>;

    explicit TPortMapperWorker(TReportCall report);
    // Stops reporting at once, has any mapping removed, and waits a moment for that; a router that answers
    // slower is left to the thread, which then ends on its own.
    ~TPortMapperWorker();
    TPortMapperWorker(const TPortMapperWorker &) = delete;
    TPortMapperWorker &operator=(const TPortMapperWorker &) = delete;

    // Finds a router and maps the port, reporting within <exchangeTime> whatever the router does. A job of an
    // older generation still waiting is dropped.
    void Open(int generation, std::uint16_t port, std::chrono::seconds lease, const TRouterAim &aim,
              std::chrono::milliseconds exchangeTime = ExchangeTime);
    // Asks the router found by Open again, before the lease runs out.
    void Renew(int generation);
    // Drops what is waiting and removes the mapping, once the call in progress has returned.
    void Close();

    // How long the destructor waits for the router to take the mapping back.
    static constexpr std::chrono::milliseconds ExitWait{1500};
    // How long finding the router and asking it may take, and a renewal or a removal likewise.
    static constexpr std::chrono::milliseconds ExchangeTime{10000};

private:
    struct TShared;
    static void Run(const std::shared_ptr<TShared> &shared);

    std::shared_ptr<TShared> FShared;
    std::thread FThread;
};
