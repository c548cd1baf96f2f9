#include "JoinAddresses.h"

#include <QHostInfo>
#include <QNetworkInterface>

namespace
{

// An IPv4 address that reached us wrapped in IPv6 (::ffff:a.b.c.d) is the same door as the bare one.
QHostAddress Unwrapped(const QHostAddress &address)
{
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    return isIPv4 ? QHostAddress(ipv4) : address;
}

bool ReachableIPv4(const QHostAddress &address)
{
    return address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback() &&
           !address.isMulticast() && !address.isBroadcast() && address != QHostAddress::AnyIPv4;
}

// A unique local address (fd00::/8) only works inside the home, but so does the joiner next door; a
// link-local one would need the joiner to name our interface as well, so it is left out.
bool ReachableIPv6(const QHostAddress &address)
{
    return address.protocol() == QAbstractSocket::IPv6Protocol &&
           (address.isGlobal() || address.isUniqueLocalUnicast()) && !address.isLinkLocal() &&
           !address.isSiteLocal() && !address.isMulticast();
}

} // namespace

QStringList TJoinAddresses::Current()
{
    QList<QHostAddress> addresses;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning))
            continue;
        const QList<QNetworkAddressEntry> entries = interface.addressEntries();
        for (const QNetworkAddressEntry &entry : entries)
            addresses.append(entry.ip());
    }
    return Choose(QHostInfo::localHostName(), addresses);
}

QStringList TJoinAddresses::Choose(const QString &hostName, const QList<QHostAddress> &addresses)
{
    QStringList chosen;
    if (!hostName.isEmpty())
        chosen.append(hostName);
    QStringList ipv6;
    for (const QHostAddress &given : addresses) {
        const QHostAddress address = Unwrapped(given);
        if (ReachableIPv4(address))
            chosen.append(address.toString());
        else if (ReachableIPv6(address))
            ipv6.append(QHostAddress(address.toIPv6Address()).toString());
    }
    chosen.append(ipv6);
    chosen.removeDuplicates();
    return chosen;
}
