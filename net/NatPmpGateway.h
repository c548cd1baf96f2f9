#pragma once

#include "RouterGateway.h"

#include <memory>
#include <string>

// A router spoken to with NAT-PMP (Apple's and many small routers' way), through libnatpmp.
class TNatPmpGateway : public TRouterGateway
{
public:
    // Asks the gateway (dotted IPv4, or the system's default gateway when empty) for its external address;
    // returns null and says why when nothing answers in time or by the deadline.
    static std::unique_ptr<TNatPmpGateway> Find(const std::string &gateway, TClock::time_point deadline,
                                                TNotFound &notFound);

    ~TNatPmpGateway() override;
    TNatPmpGateway(const TNatPmpGateway &) = delete;
    TNatPmpGateway &operator=(const TNatPmpGateway &) = delete;

    std::string ExternalAddress() const override { return FExternalAddress; }
    TAnswer Map(std::uint16_t port, std::chrono::seconds lease) override;
    void Unmap(std::uint16_t port) override;

private:
    struct TSession;
    TNatPmpGateway(std::unique_ptr<TSession> session, std::string externalAddress);

    std::unique_ptr<TSession> FSession;
    std::string FExternalAddress;
};
