#pragma once

#include "RouterGateway.h"

#include <memory>
#include <string>

// An Internet Gateway Device spoken to with UPnP, through miniupnpc.
class TUpnpGateway : public TRouterGateway
{
public:
    // Discovers the router by SSDP when the URL is empty, else reads the description at the URL. Only a
    // router that says it is connected counts; what its outside address is worth is the port mapper's to
    // judge. Returns null and says why otherwise.
    static std::unique_ptr<TUpnpGateway> Find(const std::string &descriptionUrl, std::string &why);

    ~TUpnpGateway() override;
    TUpnpGateway(const TUpnpGateway &) = delete;
    TUpnpGateway &operator=(const TUpnpGateway &) = delete;

    std::string ExternalAddress() const override { return FExternalAddress; }
    TAnswer Map(std::uint16_t port, std::chrono::seconds lease) override;
    void Unmap(std::uint16_t port) override;

private:
    struct TDevice;
    TUpnpGateway(std::unique_ptr<TDevice> device, std::string externalAddress);

    std::unique_ptr<TDevice> FDevice;
    std::string FExternalAddress;
};
