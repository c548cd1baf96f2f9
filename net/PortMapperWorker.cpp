#include "PortMapperWorker.h"

#include "NatPmpGateway.h"
#include "OutsideAddress.h"
#include "UpnpGateway.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace
{

struct TJob {
    enum class TKind { jkOpen, jkRenew, jkClose, jkQuit };
    TKind Kind = TKind::jkQuit;
    int Generation = 0;
    std::uint16_t Port = 0;
    std::chrono::seconds Lease{0};
    std::chrono::milliseconds ExchangeTime{0};
    TRouterAim Aim;

    static TJob Of(TKind kind, int generation = 0)
    {
        TJob job;
        job.Kind = kind;
        job.Generation = generation;
        return job;
    }
};

} // namespace

// Everything both threads touch. The worker holds it too, so that it can outlive the mapper when a router
// keeps it waiting at exit.
struct TPortMapperWorker::TShared {
    std::mutex Lock;
    std::condition_variable Wake;
    std::condition_variable Done;
    std::deque<TJob> Jobs;
    TReportCall Report;
    // The generation whose work is still wanted; a job of another one stops between two router calls.
    int Wanted = 0;
    bool Finished = false;

    void Push(TJob job)
    {
        {
            std::lock_guard<std::mutex> guard(Lock);
            Jobs.push_back(std::move(job));
        }
        Wake.notify_one();
    }

    bool StillWanted(int generation)
    {
        std::lock_guard<std::mutex> guard(Lock);
        return generation == Wanted;
    }

    void Send(const TReport &report)
    {
        std::lock_guard<std::mutex> guard(Lock);
        if (Report && report.Generation == Wanted)
            Report(report);
    }
};

namespace
{

// What the worker thread holds between jobs: the router asked, for which port, and whether it may hold a
// mapping of ours.
struct TMapping {
    std::unique_ptr<TRouterGateway> Gateway;
    std::uint16_t Port = 0;
    std::chrono::seconds Lease{0};
    // After a refusal the port may be another machine's (718 ConflictInMappingEntry), which a router that
    // does not check the owner would delete on our request. A refused renewal counts as well: what it
    // renewed lapses with its lease, as after a crash.
    bool Held = false;

    void Take(const TRouterGateway::TAnswer &answer)
    {
        Held = answer.Verdict != TRouterGateway::TVerdict::vdRefused;
    }

    void Remove()
    {
        if (Gateway && Held) {
            // The mapper waits this long for the removal at exit; past that the program is gone.
            Gateway->SetDeadline(TRouterGateway::TClock::now() + TPortMapperWorker::ExitWait);
            Gateway->Unmap(Port);
        }
        Gateway.reset();
        Held = false;
    }
};

std::string WhyNotOffered(TOutsideAddress::TKind kind, const std::string &outside)
{
    switch (kind) {
    case TOutsideAddress::TKind::oaShared:
        return "the router's outside address " + outside + " is the provider's, shared with other homes";
    case TOutsideAddress::TKind::oaPrivate:
        return "the router's outside address " + outside + " is a private one: it sits behind another router";
    case TOutsideAddress::TKind::oaPublic:
    case TOutsideAddress::TKind::oaNone:
        break;
    }
    return "the router gives no outside address of its own (\"" + outside + "\")";
}

TPortMapperWorker::TReport ReportOf(int generation, const TRouterGateway::TAnswer &answer)
{
    TPortMapperWorker::TReport report;
    report.Generation = generation;
    switch (answer.Verdict) {
    case TRouterGateway::TVerdict::vdGranted:
        report.Outcome = TPortMapperWorker::TOutcome::ocOpened;
        break;
    case TRouterGateway::TVerdict::vdRefused:
        report.Outcome = TPortMapperWorker::TOutcome::ocRefused;
        break;
    case TRouterGateway::TVerdict::vdUnanswered:
        report.Outcome = TPortMapperWorker::TOutcome::ocUnanswered;
        break;
    }
    // An address that changed since the router was found is judged again.
    if (TOutsideAddress::IsOffered(answer.ExternalAddress))
        report.ExternalAddress = answer.ExternalAddress;
    report.Lease = answer.Lease;
    report.Reason = answer.Reason;
    return report;
}

} // namespace

TPortMapperWorker::TPortMapperWorker(TReportCall report) : FShared(std::make_shared<TShared>())
{
    FShared->Report = std::move(report);
    FThread = std::thread(&TPortMapperWorker::Run, FShared);
}

TPortMapperWorker::~TPortMapperWorker()
{
    std::unique_lock<std::mutex> guard(FShared->Lock);
    FShared->Report = nullptr;
    FShared->Wanted = 0;
    FShared->Jobs.clear();
    FShared->Jobs.push_back(TJob::Of(TJob::TKind::jkClose));
    FShared->Jobs.push_back(TJob::Of(TJob::TKind::jkQuit));
    FShared->Wake.notify_one();
    const bool finished = FShared->Done.wait_for(guard, ExitWait, [this] { return FShared->Finished; });
    guard.unlock();
    if (finished)
        FThread.join();
    else
        FThread.detach();
}

void TPortMapperWorker::Open(int generation, std::uint16_t port, std::chrono::seconds lease,
                             const TRouterAim &aim, std::chrono::milliseconds exchangeTime)
{
    {
        std::lock_guard<std::mutex> guard(FShared->Lock);
        FShared->Wanted = generation;
        std::erase_if(FShared->Jobs, [](const TJob &job) { return job.Kind != TJob::TKind::jkClose; });
    }
    TJob job = TJob::Of(TJob::TKind::jkOpen, generation);
    job.Port = port;
    job.Lease = lease;
    job.ExchangeTime = exchangeTime;
    job.Aim = aim;
    FShared->Push(std::move(job));
}

void TPortMapperWorker::Renew(int generation)
{
    FShared->Push(TJob::Of(TJob::TKind::jkRenew, generation));
}

void TPortMapperWorker::Close()
{
    {
        std::lock_guard<std::mutex> guard(FShared->Lock);
        FShared->Wanted = 0;
        FShared->Jobs.clear();
    }
    FShared->Push(TJob::Of(TJob::TKind::jkClose));
}

void TPortMapperWorker::Run(const std::shared_ptr<TShared> &shared)
{
    TMapping mapping;
    for (;;) {
        TJob job;
        {
            std::unique_lock<std::mutex> guard(shared->Lock);
            shared->Wake.wait(guard, [&] { return !shared->Jobs.empty(); });
            job = std::move(shared->Jobs.front());
            shared->Jobs.pop_front();
        }
        switch (job.Kind) {
        case TJob::TKind::jkOpen: {
            mapping.Remove();
            TReport report;
            report.Generation = job.Generation;
            // One deadline for the whole exchange, so that the waiting panel says something in the end
            // however slowly the router or a device posing as one answers.
            const TRouterGateway::TClock::time_point deadline =
                TRouterGateway::TClock::now() + job.ExchangeTime;
            TRouterGateway::TNotFound upnpNotFound;
            TRouterGateway::TNotFound natPmpNotFound;
            std::unique_ptr<TRouterGateway> gateway =
                TUpnpGateway::Find(job.Aim.DescriptionUrl, deadline, upnpNotFound);
            if (!gateway && shared->StillWanted(job.Generation))
                gateway = TNatPmpGateway::Find(job.Aim.NatPmpGateway, deadline, natPmpNotFound);
            if (!shared->StillWanted(job.Generation))
                break;
            if (!gateway) {
                if (upnpNotFound.Unanswered || natPmpNotFound.Unanswered)
                    report.Outcome = TOutcome::ocUnanswered;
                report.Reason = upnpNotFound.Why + "; " + natPmpNotFound.Why;
                shared->Send(report);
                break;
            }
            gateway->SetDeadline(deadline);
            // Behind the provider's or another router's NAT, a mapping here opens nothing to the outside.
            const TOutsideAddress::TKind kind = TOutsideAddress::KindOf(gateway->ExternalAddress());
            if (kind != TOutsideAddress::TKind::oaPublic) {
                report.Outcome =
                    kind == TOutsideAddress::TKind::oaShared ? TOutcome::ocShared : TOutcome::ocNoRouter;
                report.Reason = WhyNotOffered(kind, gateway->ExternalAddress());
                shared->Send(report);
                break;
            }
            // A Close that comes meanwhile waits for the answer, which tells it whether there is anything to
            // remove.
            mapping = TMapping{std::move(gateway), job.Port, job.Lease};
            const TRouterGateway::TAnswer answer = mapping.Gateway->Map(job.Port, job.Lease);
            mapping.Take(answer);
            shared->Send(ReportOf(job.Generation, answer));
            break;
        }
        case TJob::TKind::jkRenew: {
            if (!mapping.Gateway || !shared->StillWanted(job.Generation))
                break;
            mapping.Gateway->SetDeadline(TRouterGateway::TClock::now() + ExchangeTime);
            const TRouterGateway::TAnswer answer = mapping.Gateway->Map(mapping.Port, mapping.Lease);
            mapping.Take(answer);
            shared->Send(ReportOf(job.Generation, answer));
            break;
        }
        case TJob::TKind::jkClose:
            mapping.Remove();
            break;
        case TJob::TKind::jkQuit: {
            std::lock_guard<std::mutex> guard(shared->Lock);
            shared->Finished = true;
            shared->Done.notify_all();
            return;
        }
        }
    }
}
