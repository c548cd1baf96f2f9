#pragma once

#include <string>

// Which router the port mapper asks. Left empty, it finds the home router the way a player's machine would;
// tests aim it at a router of their own on loopback so that nothing leaves the machine.
struct TRouterAim {
    // The UPnP root description, e.g. "http://127.0.0.1:5000/rootDesc.xml"; empty to discover it by SSDP.
    std::string DescriptionUrl;
    // The NAT-PMP gateway as dotted IPv4; empty for the system's default gateway.
    std::string NatPmpGateway;
};
