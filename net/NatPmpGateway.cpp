#include "NatPmpGateway.h"

#include <natpmp.h>

#include <arpa/inet.h>
#include <poll.h>

#include <algorithm>

namespace
{

// libnatpmp would retry for about a minute; a router that has not answered in two seconds is not there, and
// the worker must stay free to remove the mapping when the game ends.
constexpr std::chrono::milliseconds AnswerTime{2000};
constexpr std::chrono::milliseconds UnmapAnswerTime{1000};

std::string NatPmpErrorText(int code)
{
    switch (code) {
    case NATPMP_ERR_NOTAUTHORIZED:
        return "the router does not allow port mapping";
    case NATPMP_ERR_NETWORKFAILURE:
        return "the router is not connected";
    case NATPMP_ERR_OUTOFRESOURCES:
        return "the router has no room for another mapping";
    case NATPMP_ERR_UNSUPPORTEDOPCODE:
    case NATPMP_ERR_UNSUPPORTEDVERSION:
        return "the router does not support NAT-PMP mapping";
    case NATPMP_TRYAGAIN:
    case NATPMP_ERR_NOGATEWAYSUPPORT:
    case NATPMP_ERR_RECVFROM:
        return "no NAT-PMP router answered";
    default:
        return "NAT-PMP error " + std::to_string(code);
    }
}

// libnatpmp turns the router's result codes into these; its other codes mean that the request was never
// sent or that no answer came back.
bool RouterSaidNo(int code)
{
    switch (code) {
    case NATPMP_ERR_UNSUPPORTEDVERSION:
    case NATPMP_ERR_UNSUPPORTEDOPCODE:
    case NATPMP_ERR_UNDEFINEDERROR:
    case NATPMP_ERR_NOTAUTHORIZED:
    case NATPMP_ERR_NETWORKFAILURE:
    case NATPMP_ERR_OUTOFRESOURCES:
        return true;
    default:
        return false;
    }
}

} // namespace

struct TNatPmpGateway::TSession {
    natpmp_t Handle{};
    bool Open = false;

    ~TSession()
    {
        if (Open)
            closenatpmp(&Handle);
    }

    // Waits for the answer to the request just sent, letting libnatpmp resend it on its own schedule, until
    // the deadline. Returns libnatpmp's code: 0 for an answer.
    int Answer(natpmpresp_t &response, TClock::time_point deadline)
    {
        for (;;) {
            const int read = readnatpmpresponseorretry(&Handle, &response);
            if (read != NATPMP_TRYAGAIN)
                return read;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now());
            if (left.count() <= 0)
                return NATPMP_TRYAGAIN;
            timeval retry{};
            getnatpmprequesttimeout(&Handle, &retry);
            const long retryMs = long(retry.tv_sec) * 1000 + long(retry.tv_usec) / 1000;
            pollfd socket{Handle.s, POLLIN, 0};
            poll(&socket, 1, int(std::clamp<long>(retryMs, 1, long(left.count()))));
        }
    }
};

std::unique_ptr<TNatPmpGateway> TNatPmpGateway::Find(const std::string &gateway, TClock::time_point deadline,
                                                     TNotFound &notFound)
{
    std::string &why = notFound.Why;
    in_addr forced{};
    if (!gateway.empty() && inet_pton(AF_INET, gateway.c_str(), &forced) != 1) {
        why = "the NAT-PMP gateway " + gateway + " is not an IPv4 address";
        return nullptr;
    }
    auto session = std::make_unique<TSession>();
    const int opened = initnatpmp(&session->Handle, gateway.empty() ? 0 : 1, forced.s_addr);
    if (opened < 0) {
        why = opened == NATPMP_ERR_CANNOTGETGATEWAY ? "no default gateway" : NatPmpErrorText(opened);
        return nullptr;
    }
    session->Open = true;
    natpmpresp_t response{};
    const int sent = sendpublicaddressrequest(&session->Handle);
    const int answered =
        sent < 0 ? sent : session->Answer(response, std::min(deadline, TClock::now() + AnswerTime));
    if (answered < 0) {
        why = NatPmpErrorText(answered);
        return nullptr;
    }
    char external[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &response.pnu.publicaddress.addr, external, sizeof external);
    return std::unique_ptr<TNatPmpGateway>(new TNatPmpGateway(std::move(session), external));
}

TNatPmpGateway::TNatPmpGateway(std::unique_ptr<TSession> session, std::string externalAddress)
    : FSession(std::move(session)), FExternalAddress(std::move(externalAddress))
{
}

TNatPmpGateway::~TNatPmpGateway() = default;

TRouterGateway::TAnswer TNatPmpGateway::Map(std::uint16_t port, std::chrono::seconds lease)
{
    TAnswer answer;
    natpmpresp_t response{};
    const int sent = sendnewportmappingrequest(&FSession->Handle, NATPMP_PROTOCOL_TCP, port, port,
                                               std::uint32_t(lease.count()));
    const int answered = sent < 0 ? sent : FSession->Answer(response, DeadlineWithin(AnswerTime));
    if (answered < 0) {
        answer.Verdict = sent < 0 || RouterSaidNo(answered) ? TVerdict::vdRefused : TVerdict::vdUnanswered;
        answer.Reason = NatPmpErrorText(answered);
        return answer;
    }
    // The router may hand out another outside port; the joiner would not know it, so that counts as refused.
    if (response.pnu.newportmapping.mappedpublicport != port) {
        Unmap(port);
        answer.Reason =
            "the router offered port " + std::to_string(response.pnu.newportmapping.mappedpublicport);
        return answer;
    }
    answer.Verdict = TVerdict::vdGranted;
    answer.ExternalAddress = FExternalAddress;
    answer.Lease = std::chrono::seconds(response.pnu.newportmapping.lifetime);
    return answer;
}

void TNatPmpGateway::Unmap(std::uint16_t port)
{
    natpmpresp_t response{};
    if (sendnewportmappingrequest(&FSession->Handle, NATPMP_PROTOCOL_TCP, port, 0, 0) >= 0)
        FSession->Answer(response, DeadlineWithin(UnmapAnswerTime));
}
