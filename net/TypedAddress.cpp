/*
 * Splits typed text into host and port, taking a colon as the separator only right after a closing
 * bracket or when it is the sole one; malformed brackets leave the whole trimmed text as the host.
 */
#include "TypedAddress.h"

#include <algorithm>

namespace
{

int PortNumber(const QString &text)
{
    bool isNumber = false;
    const uint number = text.toUInt(&isNumber);
    // toUInt alone would also accept a sign, as in "+80".
    const bool digitsOnly = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    return isNumber && digitsOnly && number <= 65535 ? int(number) : -1;
}

} // namespace

TTypedAddress TTypedAddress::Read(const QString &typed)
{
    TTypedAddress address;
    const QString text = typed.trimmed();
    address.Host = text;
    QString port;
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close < 0)
            return address;
        const QString rest = text.mid(close + 1);
        if (!rest.isEmpty() && !rest.startsWith(QLatin1Char(':')))
            return address;
        // For "[::1]:80" close is 4, so the host is "::1" and rest is ":80".
        address.Host = text.mid(1, close - 1);
        if (rest.isEmpty())
            return address;
        port = rest.mid(1);
    } else if (text.count(QLatin1Char(':')) == 1) {
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        address.Host = text.left(colon);
        port = text.mid(colon + 1);
    } else {
        return address;
    }
    // Set even when the number is bad: "host:" gives PortTyped true and Port -1.
    address.PortTyped = true;
    address.Port = PortNumber(port);
    return address;
}
