/*
 * Carries out one HTTP/1.1 request over a fresh non-blocking TCP socket, with a single deadline
 * covering connect, send and receive. Get and Post only shape the request; Exchange parses the
 * URL, connects, sends, then reads until the chunk sizes, the announced length or the device's
 * close marks the end of the answer. The reply starts out as hsRefused and becomes hsAnswered only
 * at the very end, so a plain early return reports a refusal. No state is kept between calls.
 */
#include "RouterHttp.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <optional>

namespace
{

using TClock = TRouterHttp::TClock;
using TStatus = TRouterHttp::TStatus;

// Headers of a real router's answer take a few hundred bytes.
constexpr std::size_t HeadCap = 16 * 1024;
// Room for the chunk sizes of a chunked answer on top of its body.
constexpr std::size_t ChunkingCap = 8 * 1024;

struct TUrl {
    std::string Host;
    std::string Port = "80";
    std::string Path = "/";
};

std::optional<TUrl> ParseUrl(const std::string &url)
{
    const std::string scheme = "http://";
    if (url.compare(0, scheme.size(), scheme) != 0)
        return std::nullopt;
    const std::size_t hostStart = scheme.size();
    // With no slash, find gives npos, which min turns into the URL's end: the authority then takes
    // the whole rest and Path keeps its default "/".
    const std::size_t pathStart = std::min(url.find('/', hostStart), url.size());
    const std::string authority = url.substr(hostStart, pathStart - hostStart);
    TUrl parsed;
    if (pathStart < url.size())
        parsed.Path = url.substr(pathStart);
    // Colons inside brackets belong to the IPv6 address, so only one directly after the closing
    // bracket starts a port.
    std::size_t portColon = std::string::npos;
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string::npos)
            return std::nullopt;
        parsed.Host = authority.substr(1, close - 1);
        if (close + 1 < authority.size() && authority[close + 1] == ':')
            portColon = close + 1;
    } else {
        portColon = authority.find(':');
        parsed.Host = authority.substr(0, portColon);
    }
    if (portColon != std::string::npos)
        parsed.Port = authority.substr(portColon + 1);
    if (parsed.Host.empty() || parsed.Port.empty())
        return std::nullopt;
    return parsed;
}

// Milliseconds for poll, which takes an int: a far deadline is cut to 60000 and a passed one gives
// 0. Less than a whole millisecond also counts as 0.
int MsLeft(TClock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
    return int(std::clamp<long long>(left, 0, 60000));
}

// Waits for the socket; false once the deadline has passed.
bool WaitFor(int socket, short events, TClock::time_point deadline)
{
    // The time left is measured afresh on each round, so an interrupting signal does not extend
    // the wait, and a deadline 90 s away is simply polled for 60 s and then for the rest.
    for (;;) {
        const int left = MsLeft(deadline);
        if (left <= 0)
            return false;
        pollfd waited{socket, events, 0};
        const int ready = poll(&waited, 1, left);
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

std::string Lower(std::string text)
{
    // The lambda takes unsigned char because tolower is undefined for negative values, which bytes
    // above 127 from the device would be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// An empty Length means that no length was announced, which differs from 0: the former reads until
// the device closes, the latter ends the body at once.
struct THead {
    int HttpStatus = 0;
    std::optional<std::size_t> Length;
    bool Chunked = false;
};

THead ParseHead(const std::string &head)
{
    THead parsed;
    // In "HTTP/1.1 200 OK" the number after the first space is read, and atoi stops at the next
    // one. Without a space the status stays 0.
    const std::size_t space = head.find(' ');
    if (space != std::string::npos)
        parsed.HttpStatus = std::atoi(head.c_str() + space + 1);
    std::size_t lineStart = head.find("\r\n");
    while (lineStart != std::string::npos && lineStart + 2 < head.size()) {
        // The last header has no line break after it, as the caller cuts the head before the blank
        // line. lineEnd is then npos, substr clips the huge count to the end of the text, and the
        // loop stops.
        const std::size_t lineEnd = head.find("\r\n", lineStart + 2);
        const std::string line = Lower(head.substr(lineStart + 2, lineEnd - lineStart - 2));
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos) {
            const std::string name = line.substr(0, colon);
            const std::string value = line.substr(colon + 1);
            if (name == "content-length")
                parsed.Length = std::size_t(std::strtoull(value.c_str(), nullptr, 10));
            else if (name == "transfer-encoding" && value.find("chunked") != std::string::npos)
                parsed.Chunked = true;
        }
        lineStart = lineEnd;
    }
    return parsed;
}

// The body of a chunked answer once its last chunk has come.
std::optional<std::string> Dechunk(const std::string &raw)
{
    std::string body;
    std::size_t at = 0;
    for (;;) {
        // Parsing starts over from the first chunk on each call, and nullopt means that more bytes
        // are needed. In "4\r\nabcd\r\n0\r\n" the first data begins at 3 and the next size line at
        // 1 + 2 + 4 + 2 = 9.
        const std::size_t lineEnd = raw.find("\r\n", at);
        if (lineEnd == std::string::npos)
            return std::nullopt;
        const std::size_t size = std::size_t(std::strtoull(raw.c_str() + at, nullptr, 16));
        if (size == 0)
            return body;
        // Comparing the size alone first keeps the sum after it from wrapping round on a huge
        // chunk size.
        if (size > raw.size() || lineEnd + 2 + size > raw.size())
            return std::nullopt;
        body.append(raw, lineEnd + 2, size);
        at = lineEnd + 2 + size + 2;
    }
}

// Needs a connected socket: connecting is what makes the system choose the local address for the
// route. Gives an empty string on failure.
std::string LocalAddressOf(int socket)
{
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    if (getsockname(socket, reinterpret_cast<sockaddr *>(&local), &length) != 0)
        return {};
    std::array<char, INET6_ADDRSTRLEN> text{};
    if (local.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in *>(&local)->sin_addr, text.data(), text.size());
    else if (local.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6 *>(&local)->sin6_addr, text.data(), text.size());
    return text.data();
}

// Owns the descriptor, so that each return from Exchange closes it. A negative handle owns
// nothing, and copying is barred because two owners would close the same number twice.
class TSocket
{
public:
    explicit TSocket(int handle) : FHandle(handle) {}
    ~TSocket()
    {
        if (FHandle >= 0)
            close(FHandle);
    }
    TSocket(const TSocket &) = delete;
    TSocket &operator=(const TSocket &) = delete;
    int Handle() const { return FHandle; }

private:
    int FHandle;
};

} // namespace

TRouterHttp::TReply TRouterHttp::Get(const std::string &url, TClock::time_point deadline)
{
    return Exchange(url, "GET", {}, {}, deadline);
}

TRouterHttp::TReply TRouterHttp::Post(const std::string &url, const std::string &soapAction,
                                      const std::string &body, TClock::time_point deadline)
{
    // Each header ends with its own line break, since Exchange appends Content-Length directly
    // after them.
    return Exchange(url, "POST",
                    "Content-Type: text/xml; charset=\"utf-8\"\r\nSOAPAction: \"" + soapAction + "\"\r\n",
                    body, deadline);
}

TRouterHttp::TReply TRouterHttp::Exchange(const std::string &url, const std::string &method,
                                          const std::string &headers, const std::string &body,
                                          TClock::time_point deadline)
{
    TReply reply;
    const std::optional<TUrl> target = ParseUrl(url);
    if (!target)
        return reply;
    // Numeric only: a name would be looked up with no deadline, and routers give their address anyway.
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo *found = nullptr;
    if (getaddrinfo(target->Host.c_str(), target->Port.c_str(), &hints, &found) != 0 || !found)
        return reply;
    TSocket socket(::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    const int connected =
        socket.Handle() < 0 ? -1 : connect(socket.Handle(), found->ai_addr, found->ai_addrlen);
    freeaddrinfo(found);
    if (socket.Handle() < 0 || (connected != 0 && errno != EINPROGRESS))
        return reply;
    if (connected != 0) {
        if (!WaitFor(socket.Handle(), POLLOUT, deadline)) {
            reply.Status = TStatus::hsTimedOut;
            return reply;
        }
        // POLLOUT also comes when a connection attempt has failed; only SO_ERROR tells the two
        // apart.
        int error = 0;
        socklen_t length = sizeof error;
        if (getsockopt(socket.Handle(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
            return reply;
    }
    reply.LocalAddress = LocalAddressOf(socket.Handle());

    // Puts back the brackets that ParseUrl took off, without which the port could not be told from
    // an IPv6 address.
    const std::string hostHeader =
        target->Host.find(':') != std::string::npos ? "[" + target->Host + "]" : target->Host;
    std::string request = method + " " + target->Path + " HTTP/1.1\r\nHost: " + hostHeader + ":" +
                          target->Port + "\r\n" + headers + "Content-Length: " + std::to_string(body.size()) +
                          "\r\nConnection: close\r\n\r\n" + body;
    std::size_t sent = 0;
    while (sent < request.size()) {
        if (!WaitFor(socket.Handle(), POLLOUT, deadline)) {
            reply.Status = TStatus::hsTimedOut;
            return reply;
        }
        // One send may take only part of the request, hence the loop. MSG_NOSIGNAL turns a
        // connection closed by the device into an error here instead of a SIGPIPE, which by
        // default ends the program.
        const ssize_t wrote =
            send(socket.Handle(), request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (wrote < 0 && errno != EAGAIN && errno != EINTR)
            return reply;
        if (wrote > 0)
            sent += std::size_t(wrote);
    }

    std::string raw;
    std::optional<THead> head;
    std::size_t bodyStart = 0;
    std::array<char, 4096> chunk{};
    for (;;) {
        // Checked before waiting again, because head and body may arrive in one read: a device
        // that then keeps the connection open would otherwise hold the call until the deadline.
        // Chunked takes precedence over a length.
        if (head) {
            const std::string received = raw.substr(bodyStart);
            if (head->Chunked) {
                if (std::optional<std::string> whole = Dechunk(received)) {
                    reply.Body = std::move(*whole);
                    break;
                }
            } else if (head->Length && received.size() >= *head->Length) {
                reply.Body = received.substr(0, *head->Length);
                break;
            }
        }
        if (!WaitFor(socket.Handle(), POLLIN, deadline)) {
            reply.Status = TStatus::hsTimedOut;
            return reply;
        }
        const ssize_t read = recv(socket.Handle(), chunk.data(), chunk.size(), 0);
        if (read < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (read < 0)
            return reply;
        if (read == 0) {
            // The device closed: an answer without a length ends here, any other one came short.
            if (!head || head->Chunked || head->Length)
                return reply;
            reply.Body = raw.substr(bodyStart);
            break;
        }
        raw.append(chunk.data(), std::size_t(read));
        if (!head) {
            const std::size_t headEnd = raw.find("\r\n\r\n");
            if (headEnd == std::string::npos) {
                if (raw.size() > HeadCap) {
                    reply.Status = TStatus::hsTooLarge;
                    return reply;
                }
                continue;
            }
            head = ParseHead(raw.substr(0, headEnd));
            bodyStart = headEnd + 4;
            // Turns away an oversized answer by its announcement, before its body is read; exactly
            // BodyCap bytes still pass.
            if (head->Length && *head->Length > BodyCap) {
                reply.Status = TStatus::hsTooLarge;
                return reply;
            }
        }
        // Counts what really arrived, which also bounds answers that announce no length. A chunked
        // one may reach 65536 + 8192 = 73728 raw bytes, its size lines included.
        if (raw.size() - bodyStart > BodyCap + (head->Chunked ? ChunkingCap : 0)) {
            reply.Status = TStatus::hsTooLarge;
            return reply;
        }
    }
    reply.Status = TStatus::hsAnswered;
    reply.HttpStatus = head ? head->HttpStatus : 0;
    return reply;
}
