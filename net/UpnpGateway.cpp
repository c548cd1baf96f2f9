#include "UpnpGateway.h"

#include "RouterHttp.h"

#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#include <miniupnpc/upnperrors.h>
#include <miniupnpc/upnpreplyparse.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

namespace
{

using TClock = TRouterGateway::TClock;
using TStatus = TRouterHttp::TStatus;

// How long SSDP discovery listens for routers. Leaving a game waits at most this long for the worker.
constexpr int DiscoveryMs = 2000;
// How long one HTTP exchange with the router may take, within the deadline of the whole exchange.
constexpr std::chrono::milliseconds CallTime{3000};
// The name the router's own page shows for the mapping, so that a player can tell whose it is.
constexpr const char *MappingName = "Tavolk";

// The UPnP error "NoSuchEntryInArray": the router holds no mapping of that port.
constexpr int NoSuchEntry = 714;

const char *const IgdServicePrefix = "urn:schemas-upnp-org:service:WANCommonInterfaceConfig:";

std::string UpnpErrorText(int code)
{
    const char *text = strupnperror(code);
    return std::to_string(code) + (text ? std::string(" ") + text : std::string());
}

std::string WhyUnanswered(TStatus status, const std::string &what)
{
    return status == TStatus::hsTooLarge
               ? what + " was longer than " + std::to_string(TRouterHttp::BodyCap / 1024) + " KB"
               : what + " did not come in time";
}

// Ranks why a device was passed over, so that the most telling reason of several devices is the one given.
void Note(TRouterGateway::TNotFound &notFound, int &rank, int newRank, const std::string &why,
          bool unanswered)
{
    if (newRank <= rank)
        return;
    rank = newRank;
    notFound.Why = why;
    notFound.Unanswered = unanswered;
}

} // namespace

struct TUpnpGateway::TDevice {
    UPNPUrls Urls{};
    IGDdatas Data{};
    std::string LanAddress;

    ~TDevice() { FreeUPNPUrls(&Urls); }
};

// A SOAP action's outcome: Code 0 with the answer's values, the router's own error code, or Unanswered with
// why.
struct TUpnpGateway::TResult {
    int Code = 0;
    bool Unanswered = false;
    std::string Why;
    std::map<std::string, std::string> Values;

    bool Ok() const { return Code == 0 && !Unanswered; }
    std::string Value(const std::string &name) const
    {
        const auto found = Values.find(name);
        return found == Values.end() ? std::string() : found->second;
    }
};

TUpnpGateway::TResult TUpnpGateway::Call(const TDevice &device, const std::string &action,
                                         const TArguments &arguments, TClock::time_point deadline)
{
    const std::string service = device.Data.first.servicetype;
    std::string body = "<?xml version=\"1.0\"?>\r\n"
                       "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                       "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><s:Body><u:" +
                       action + " xmlns:u=\"" + service + "\">";
    for (const auto &[name, value] : arguments)
        body += "<" + name + ">" + value + "</" + name + ">";
    body += "</u:" + action + "></s:Body></s:Envelope>\r\n";

    TResult result;
    const TRouterHttp::TReply reply = TRouterHttp::Post(device.Urls.controlURL ? device.Urls.controlURL : "",
                                                        service + "#" + action, body, deadline);
    if (reply.Status != TStatus::hsAnswered) {
        result.Unanswered = true;
        result.Why = reply.Status == TStatus::hsRefused
                         ? "the router's " + action + " went unanswered"
                         : WhyUnanswered(reply.Status, "the router's " + action);
        return result;
    }
    NameValueParserData parsed{};
    ParseNameValue(reply.Body.data(), int(reply.Body.size()), &parsed);
    for (const NameValue *value = parsed.l_head; value; value = value->l_next)
        result.Values.emplace(value->name, value->value);
    ClearNameValueList(&parsed);
    const std::string code = result.Value("errorCode");
    if (!code.empty())
        result.Code = std::atoi(code.c_str());
    else if (reply.HttpStatus != 200) {
        result.Unanswered = true;
        result.Why = "the router answered " + action + " with HTTP " + std::to_string(reply.HttpStatus);
    }
    if (result.Code != 0)
        result.Why = UpnpErrorText(result.Code);
    return result;
}

std::unique_ptr<TUpnpGateway> TUpnpGateway::Find(const std::string &descriptionUrl,
                                                 TClock::time_point deadline, TNotFound &notFound)
{
    std::vector<std::string> urls;
    if (descriptionUrl.empty()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now());
        int error = 0;
        UPNPDev *discovered = upnpDiscover(int(std::clamp<long long>(left.count(), 1, DiscoveryMs)), nullptr,
                                           nullptr, UPNP_LOCAL_PORT_ANY, 0, 2, &error);
        for (const UPNPDev *device = discovered; device && int(urls.size()) < DevicesConsidered;
             device = device->pNext) {
            if (device->descURL)
                urls.emplace_back(device->descURL);
        }
        freeUPNPDevlist(discovered);
    } else {
        urls.push_back(descriptionUrl);
    }

    int rank = 0;
    notFound = TNotFound{"no UPnP router answered", false};
    for (const std::string &url : urls) {
        const TRouterHttp::TReply reply = TRouterHttp::Get(url, std::min(deadline, TClock::now() + CallTime));
        if (reply.Status == TStatus::hsTimedOut || reply.Status == TStatus::hsTooLarge) {
            Note(notFound, rank, 3, WhyUnanswered(reply.Status, "the UPnP device's description"), true);
            continue;
        }
        if (!reply.Ok())
            continue;
        auto device = std::make_unique<TDevice>();
        parserootdesc(reply.Body.data(), int(reply.Body.size()), &device->Data);
        if (!device->Data.first.servicetype[0] && device->Data.second.servicetype[0])
            device->Data.first = device->Data.second;
        if (std::strncmp(device->Data.CIF.servicetype, IgdServicePrefix, std::strlen(IgdServicePrefix)) !=
                0 ||
            !device->Data.first.servicetype[0]) {
            Note(notFound, rank, 1, "the UPnP device found is not a router", false);
            continue;
        }
        GetUPNPUrls(&device->Urls, &device->Data, url.c_str(), 0);
        device->LanAddress = reply.LocalAddress;

        const TResult status =
            Call(*device, "GetStatusInfo", {}, std::min(deadline, TClock::now() + CallTime));
        if (status.Unanswered) {
            Note(notFound, rank, 3, status.Why, true);
            continue;
        }
        // A router whose outside address is a reserved one is found all the same, so that its address is
        // judged by the one rule for every kind of router.
        if (!status.Ok() || status.Value("NewConnectionStatus") != "Connected") {
            Note(notFound, rank, 2, "the UPnP router is not connected to the internet", false);
            continue;
        }
        const TResult external =
            Call(*device, "GetExternalIPAddress", {}, std::min(deadline, TClock::now() + CallTime));
        if (external.Unanswered) {
            Note(notFound, rank, 3, external.Why, true);
            continue;
        }
        return std::unique_ptr<TUpnpGateway>(
            new TUpnpGateway(std::move(device), external.Ok() ? external.Value("NewExternalIPAddress") : ""));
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
    TAnswer answer;
    const TResult added = Call(*FDevice, "AddPortMapping",
                               {{"NewRemoteHost", ""},
                                {"NewExternalPort", portText},
                                {"NewProtocol", "TCP"},
                                {"NewInternalPort", portText},
                                {"NewInternalClient", FDevice->LanAddress},
                                {"NewEnabled", "1"},
                                {"NewPortMappingDescription", MappingName},
                                {"NewLeaseDuration", std::to_string(lease.count())}},
                               DeadlineWithin(CallTime));
    // A router that only keeps permanent mappings (725) is refused as well: a crashed game would leave the
    // port open for good.
    if (!added.Ok()) {
        answer.Verdict = added.Unanswered ? TVerdict::vdUnanswered : TVerdict::vdRefused;
        answer.Reason = added.Why;
        return answer;
    }
    answer.Verdict = TVerdict::vdGranted;
    const TResult external = Call(*FDevice, "GetExternalIPAddress", {}, DeadlineWithin(CallTime));
    if (external.Ok())
        answer.ExternalAddress = external.Value("NewExternalIPAddress");
    answer.Lease = lease;
    return answer;
}

void TUpnpGateway::Unmap(std::uint16_t port)
{
    const std::string portText = std::to_string(port);
    const TArguments entry{{"NewRemoteHost", ""}, {"NewExternalPort", portText}, {"NewProtocol", "TCP"}};
    // An IGD v1 router may delete any machine's mapping on request, and once ours has lapsed or the router
    // has restarted, the port may forward to another machine in the home. A router that cannot say whose
    // the entry is gets the request all the same, as ours may still be there.
    const TResult looked = Call(*FDevice, "GetSpecificPortMappingEntry", entry, DeadlineWithin(CallTime));
    if (looked.Code == NoSuchEntry)
        return;
    if (looked.Ok() && looked.Value("NewInternalClient") != FDevice->LanAddress)
        return;
    Call(*FDevice, "DeletePortMapping", entry, DeadlineWithin(CallTime));
}
