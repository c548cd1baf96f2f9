#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// A router found on the network that can forward a port to this machine. Every call blocks on the network,
// so only the port mapper's worker thread makes them.
class TRouterGateway
{
public:
    struct TAnswer {
        bool Granted = false;
        std::string ExternalAddress;
        // What the router granted, which may be less than asked.
        std::chrono::seconds Lease{0};
        std::string Reason;
    };

    virtual ~TRouterGateway() = default;

    // Forwards TCP <port> outside to the same port here; asking again renews the lease.
    virtual TAnswer Map(std::uint16_t port, std::chrono::seconds lease) = 0;
    virtual void Unmap(std::uint16_t port) = 0;
};
