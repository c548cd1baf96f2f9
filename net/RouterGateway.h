#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

// A router found on the network that can forward a port to this machine. Every call blocks on the network,
// so only the port mapper's worker thread makes them.
class TRouterGateway
{
public:
    using TClock = std::chrono::steady_clock;

    // Why no router was found. Unanswered tells a device that was there but did not answer in time or
    // within reason (a description past the cap, control calls that never came back) from no device at all.
    struct TNotFound {
        std::string Why;
        bool Unanswered = false;
    };
    // What became of a request, as far as this machine can tell.
    enum class TVerdict {
        vdGranted,
        // The router answered no: it holds no mapping of ours, and the port may well be another machine's.
        vdRefused,
        // The request went out but no answer came back: the router may have made the mapping all the same.
        vdUnanswered,
    };

    struct TAnswer {
        TVerdict Verdict = TVerdict::vdRefused;
        std::string ExternalAddress;
        // What the router granted, which may be less than asked.
        std::chrono::seconds Lease{0};
        std::string Reason;

        bool Granted() const { return Verdict == TVerdict::vdGranted; }
    };

    virtual ~TRouterGateway() = default;

    // The router's outside address as it gave it when found; empty when it gave none.
    virtual std::string ExternalAddress() const = 0;

    // Forwards TCP <port> outside to the same port here; asking again renews the lease.
    virtual TAnswer Map(std::uint16_t port, std::chrono::seconds lease) = 0;
    // Takes back the mapping of TCP <port> that Map may have made. Where the router can say whose mapping
    // holds the port, one that forwards to another machine is left alone.
    virtual void Unmap(std::uint16_t port) = 0;

    // Map and Unmap give up at this moment, whatever the router does; each call also has a shorter limit of
    // its own.
    void SetDeadline(TClock::time_point deadline) { FDeadline = deadline; }

protected:
    TClock::time_point DeadlineWithin(std::chrono::milliseconds callTime) const
    {
        return std::min(FDeadline, TClock::now() + callTime);
    }

private:
    TClock::time_point FDeadline = TClock::time_point::max();
};
