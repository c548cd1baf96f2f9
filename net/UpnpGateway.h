#pragma once

#include "RouterGateway.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// An Internet Gateway Device spoken to with UPnP. miniupnpc discovers it and parses what it says, but every
// HTTP exchange goes through TRouterHttp, with a size cap and a deadline: the library reads answers whole and
// would wait on a trickling one for good.
class TUpnpGateway : public TRouterGateway
{
public:
    // Discovers the router by SSDP when the URL is empty, else reads the description at the URL, giving up
    // at the deadline. Only a router that says it is connected counts; what its outside address is worth is
    // the port mapper's to judge. Returns null and says why otherwise.
    static std::unique_ptr<TUpnpGateway> Find(const std::string &descriptionUrl, TClock::time_point deadline,
                                              TNotFound &notFound);

    ~TUpnpGateway() override;
    TUpnpGateway(const TUpnpGateway &) = delete;
    TUpnpGateway &operator=(const TUpnpGateway &) = delete;

    std::string ExternalAddress() const override { return FExternalAddress; }
    TAnswer Map(std::uint16_t port, std::chrono::seconds lease) override;
    void Unmap(std::uint16_t port) override;

    // The most devices of one discovery whose descriptions are read: a flood of answers costs no more.
    static constexpr int DevicesConsidered = 4;

private:
    struct TDevice;
    struct TResult;
    using TArguments = std::vector<std::pair<std::string, std::string>>;

    TUpnpGateway(std::unique_ptr<TDevice> device, std::string externalAddress);
    static TResult Call(const TDevice &device, const std::string &action, const TArguments &arguments,
                        TClock::time_point deadline);

    std::unique_ptr<TDevice> FDevice;
    std::string FExternalAddress;
};
