#pragma once

#include <QHostAddress>
#include <QList>
#include <QStringList>

// Where a joiner can reach this machine, in the order the waiting panel offers them: the host name, which
// survives a changed lease, then the IPv4 addresses a home network routes, then IPv6 addresses that reach
// past one link.
class TJoinAddresses
{
public:
    // What this machine's up interfaces carry at the moment of asking.
    static QStringList Current();
    // The same choice over given addresses, so that it does not depend on the machine it runs on.
    static QStringList Choose(const QString &hostName, const QList<QHostAddress> &addresses);
};
