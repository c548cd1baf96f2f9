#pragma once

#include <string>

// What the address a router reports for its outside is worth to a player in another home. Every kind of
// router is judged by this one rule, so that the waiting panel never offers an address no joiner can reach
// and never forwards a port that opens nothing.
class TOutsideAddress
{
public:
    enum class TKind {
        oaPublic,  // the home's own address on the Internet
        oaShared,  // the provider's carrier-grade NAT (100.64.0.0/10): one address for many homes
        oaPrivate, // a home network's own range: this router sits behind another one
        oaNone,    // loopback, link-local, unspecified, multicast, or not an address at all
    };

    // Takes dotted IPv4 or IPv6 text; an IPv4 address wrapped in IPv6 (::ffff:a.b.c.d) counts as the bare
    // one.
    static TKind KindOf(const std::string &address);
    static bool IsOffered(const std::string &address) { return KindOf(address) == TKind::oaPublic; }
};
