#pragma once

#include <chrono>
#include <cstddef>
#include <string>

// One HTTP exchange with a router or another device on the home network, for the port mapper's worker thread.
// Whatever the device sends, it is read only up to a size cap and until a deadline: a device can neither fill
// the memory nor hold the worker. miniupnpc reads its answers whole and with no overall deadline, hence this.
class TRouterHttp
{
public:
    using TClock = std::chrono::steady_clock;

    // The largest answer body taken: a root description or a SOAP answer of a real router is a few KB.
    static constexpr std::size_t BodyCap = 64 * 1024;

    enum class TStatus {
        hsAnswered, // a whole answer came, of any HTTP status
        hsRefused,  // nothing listens there, or the address cannot be reached or read
        hsTimedOut, // the device did not finish its answer before the deadline
        hsTooLarge, // the answer went past the cap
    };

    struct TReply {
        TStatus Status = TStatus::hsRefused;
        int HttpStatus = 0;
        std::string Body;
        // This machine's address on the way to the device: the internal client to forward the port to.
        std::string LocalAddress;

        bool Ok() const { return Status == TStatus::hsAnswered && HttpStatus == 200; }
    };

    static TReply Get(const std::string &url, TClock::time_point deadline);
    // A SOAP action, answered 200 or 500 with a fault.
    static TReply Post(const std::string &url, const std::string &soapAction, const std::string &body,
                       TClock::time_point deadline);

private:
    static TReply Exchange(const std::string &url, const std::string &method, const std::string &headers,
                           const std::string &body, TClock::time_point deadline);
};
