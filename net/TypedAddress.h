#pragma once

#include <QString>

// What a joiner typed as the creator's address: a host name, an IPv4 address or an IPv6 one with or without
// brackets, perhaps followed by a port as addresses are often written and copied ("192.168.1.20:4848",
// "[2a02:6b8::2:242]:4848"). A bare IPv6 address keeps all its colons: a port after one needs the brackets.
struct TTypedAddress {
    QString Host;
    bool PortTyped = false;
    // The typed port's number, or -1 when what follows the colon is not one.
    int Port = -1;

    static TTypedAddress Read(const QString &typed);
};
