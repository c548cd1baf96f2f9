#include "UpnpGateway.h"

#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#include <miniupnpc/upnperrors.h>

#include <array>

namespace
{

// How long SSDP discovery listens for routers. Leaving a game waits at most this long for the worker.
constexpr int DiscoveryMs = 2000;
// The name the router's own page shows for the mapping, so that a player can tell whose it is.
constexpr const char *MappingName = "Tavolk";

// The UPnP error "NoSuchEntryInArray": the router holds no mapping of that port.
constexpr int NoSuchEntry = 714;

std::string UpnpErrorText(int code)
{
    const char *text = strupnperror(code);
    return std::to_string(code) + (text ? std::string(" ") + text : std::string());
}

// miniupnpc returns the router's own error code, which is positive, or one of its negative codes: those
// for bad arguments and memory stop it before the request goes out, the others mean that the answer was
// lost or unreadable.
TRouterGateway::TVerdict VerdictOf(int code)
{
    if (code == UPNPCOMMAND_SUCCESS)
        return TRouterGateway::TVerdict::vdGranted;
    if (code > 0 || code == UPNPCOMMAND_INVALID_ARGS || code == UPNPCOMMAND_MEM_ALLOC_ERROR)
        return TRouterGateway::TVerdict::vdRefused;
    return TRouterGateway::TVerdict::vdUnanswered;
}

} // namespace

struct TUpnpGateway::TDevice {
    UPNPUrls Urls{};
    IGDdatas Data{};
    std::array<char, 64> LanAddress{};

    ~TDevice() { FreeUPNPUrls(&Urls); }
};

std::unique_ptr<TUpnpGateway> TUpnpGateway::Find(const std::string &descriptionUrl, std::string &why)
{
    UPNPDev *discovered = nullptr;
    // A router known by its description stands in for what discovery would have found, so that both go
    // through the same check of the device.
    UPNPDev given{};
    std::string url = descriptionUrl;
    std::string deviceType = "urn:schemas-upnp-org:device:InternetGatewayDevice:1";
    if (descriptionUrl.empty()) {
        int error = 0;
        discovered = upnpDiscover(DiscoveryMs, nullptr, nullptr, UPNP_LOCAL_PORT_ANY, 0, 2, &error);
    } else {
        given.descURL = url.data();
        given.st = deviceType.data();
    }
    UPNPDev *devices = descriptionUrl.empty() ? discovered : &given;

    auto device = std::make_unique<TDevice>();
    const int found = devices ? UPNP_GetValidIGD(devices, &device->Urls, &device->Data,
                                                 device->LanAddress.data(), int(device->LanAddress.size()))
                              : 0;
    if (discovered)
        freeUPNPDevlist(discovered);
    // miniupnpc calls a router whose outside address is a reserved one not connected; such a router is
    // found all the same, so that its address is judged by the one rule for every kind of router.
    if (found == 2 && !UPNPIGD_IsConnected(&device->Urls, &device->Data)) {
        why = "the UPnP router is not connected to the internet";
        return nullptr;
    }
    switch (found) {
    case 1:
    case 2: {
        std::array<char, 64> external{};
        if (UPNP_GetExternalIPAddress(device->Urls.controlURL, device->Data.first.servicetype,
                                      external.data()) != UPNPCOMMAND_SUCCESS)
            external[0] = '\0';
        return std::unique_ptr<TUpnpGateway>(new TUpnpGateway(std::move(device), external.data()));
    }
    case 0:
        why = "no UPnP router answered";
        break;
    default:
        why = "the UPnP device found is not a router";
        break;
    }
    return nullptr;
}

TUpnpGateway::TUpnpGateway(std::unique_ptr<TDevice> device, std::string externalAddress)
    : FDevice(std::move(device)), FExternalAddress(std::move(externalAddress))
{
}

TUpnpGateway::~TUpnpGateway() = default;

TRouterGateway::TAnswer TUpnpGateway::Map(std::uint16_t port, std::chrono::seconds lease)
{
    const std::string portText = std::to_string(port);
    const std::string leaseText = std::to_string(lease.count());
    TAnswer answer;
    const int added = UPNP_AddPortMapping(FDevice->Urls.controlURL, FDevice->Data.first.servicetype,
                                          portText.c_str(), portText.c_str(), FDevice->LanAddress.data(),
                                          MappingName, "TCP", nullptr, leaseText.c_str());
    // A router that only keeps permanent mappings (725) is refused as well: a crashed game would leave the
    // port open for good.
    answer.Verdict = VerdictOf(added);
    if (added != UPNPCOMMAND_SUCCESS) {
        answer.Reason = UpnpErrorText(added);
        return answer;
    }
    std::array<char, 64> external{};
    if (UPNP_GetExternalIPAddress(FDevice->Urls.controlURL, FDevice->Data.first.servicetype,
                                  external.data()) == UPNPCOMMAND_SUCCESS)
        answer.ExternalAddress = external.data();
    answer.Lease = lease;
    return answer;
}

void TUpnpGateway::Unmap(std::uint16_t port)
{
    const std::string portText = std::to_string(port);
    // An IGD v1 router may delete any machine's mapping on request, and once ours has lapsed or the router
    // has restarted, the port may forward to another machine in the home. A router that cannot say whose
    // the entry is gets the request all the same, as ours may still be there.
    std::array<char, 64> client{};
    std::array<char, 16> internalPort{};
    std::array<char, 96> description{};
    std::array<char, 16> enabled{};
    std::array<char, 16> leaseLeft{};
    const int looked = UPNP_GetSpecificPortMappingEntry(
        FDevice->Urls.controlURL, FDevice->Data.first.servicetype, portText.c_str(), "TCP", nullptr,
        client.data(), internalPort.data(), description.data(), enabled.data(), leaseLeft.data());
    if (looked == NoSuchEntry)
        return;
    if (looked == UPNPCOMMAND_SUCCESS && std::string(client.data()) != FDevice->LanAddress.data())
        return;
    UPNP_DeletePortMapping(FDevice->Urls.controlURL, FDevice->Data.first.servicetype, portText.c_str(), "TCP",
                           nullptr);
}
