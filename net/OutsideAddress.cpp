#include "OutsideAddress.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace
{

TOutsideAddress::TKind KindOfIPv4(std::uint32_t address)
{
    using TKind = TOutsideAddress::TKind;
    const auto within = [address](std::uint32_t network, int bits) {
        const std::uint32_t mask = bits == 0 ? 0 : ~std::uint32_t(0) << (32 - bits);
        return (address & mask) == network;
    };
    // "This network" (0/8, with 0.0.0.0 itself), loopback, link-local, and multicast, the reserved range
    // and the broadcast address above it.
    if (within(0x00000000, 8) || within(0x7f000000, 8) || within(0xa9fe0000, 16) || within(0xe0000000, 3))
        return TKind::oaNone;
    if (within(0x64400000, 10))
        return TKind::oaShared;
    if (within(0x0a000000, 8) || within(0xac100000, 12) || within(0xc0a80000, 16))
        return TKind::oaPrivate;
    return TKind::oaPublic;
}

} // namespace

TOutsideAddress::TKind TOutsideAddress::KindOf(const std::string &address)
{
    in_addr ipv4{};
    if (inet_pton(AF_INET, address.c_str(), &ipv4) == 1)
        return KindOfIPv4(ntohl(ipv4.s_addr));
    std::array<unsigned char, 16> ipv6{};
    if (inet_pton(AF_INET6, address.c_str(), ipv6.data()) != 1)
        return TKind::oaNone;
    constexpr std::array<unsigned char, 12> MappedPrefix{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (std::equal(MappedPrefix.begin(), MappedPrefix.end(), ipv6.begin()))
        return KindOfIPv4(std::uint32_t(ipv6[12]) << 24 | std::uint32_t(ipv6[13]) << 16 |
                          std::uint32_t(ipv6[14]) << 8 | ipv6[15]);
    // Unspecified (::) and loopback (::1) differ from zero in the last byte at most.
    if (std::all_of(ipv6.begin(), ipv6.end() - 1, [](unsigned char byte) { return byte == 0; }) &&
        ipv6[15] <= 1)
        return TKind::oaNone;
    // Multicast (ff00::/8) and link-local (fe80::/10).
    if (ipv6[0] == 0xff || (ipv6[0] == 0xfe && (ipv6[1] & 0xc0) == 0x80))
        return TKind::oaNone;
    // Unique local (fc00::/7) and the old site-local range (fec0::/10).
    if ((ipv6[0] & 0xfe) == 0xfc || (ipv6[0] == 0xfe && (ipv6[1] & 0xc0) == 0xc0))
        return TKind::oaPrivate;
    return TKind::oaPublic;
}
