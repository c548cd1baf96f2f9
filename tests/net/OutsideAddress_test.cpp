/*
 * Checks how address text is sorted into public, shared, private or none, and that only the public
 * kind is offered. QtTest runs the check once per row of the data table. Some rows pair the last
 * address inside a range with one just outside it, where a wrong mask would show.
 */
#include "OutsideAddress.h"

#include <QTest>

using TKind = TOutsideAddress::TKind;

// The one rule for the outside address a router reports, at the edges of every range it tells apart.
class TOutsideAddressTest : public QObject
{
    Q_OBJECT

private slots:
    void KindOf_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<TKind>("kind");

        QTest::newRow("public ipv4") << "81.2.69.160" << TKind::oaPublic;
        QTest::newRow("just below the shared range") << "100.63.255.255" << TKind::oaPublic;
        QTest::newRow("shared range, first") << "100.64.0.0" << TKind::oaShared;
        QTest::newRow("shared range, last") << "100.127.255.255" << TKind::oaShared;
        QTest::newRow("just above the shared range") << "100.128.0.1" << TKind::oaPublic;
        QTest::newRow("10/8") << "10.20.30.40" << TKind::oaPrivate;
        // A /12 fixes the upper half of the second byte, giving 16 to 31 here, so 172.31 is inside
        // and 172.32 is not.
        QTest::newRow("172.16/12, last") << "172.31.255.254" << TKind::oaPrivate;
        QTest::newRow("just above 172.16/12") << "172.32.0.1" << TKind::oaPublic;
        QTest::newRow("192.168/16") << "192.168.1.1" << TKind::oaPrivate;
        QTest::newRow("unspecified ipv4") << "0.0.0.0" << TKind::oaNone;
        QTest::newRow("this network") << "0.1.2.3" << TKind::oaNone;
        QTest::newRow("loopback ipv4") << "127.0.0.1" << TKind::oaNone;
        QTest::newRow("link-local ipv4") << "169.254.7.8" << TKind::oaNone;
        QTest::newRow("multicast ipv4") << "239.1.1.1" << TKind::oaNone;
        QTest::newRow("broadcast") << "255.255.255.255" << TKind::oaNone;

        QTest::newRow("global ipv6") << "2a02:6b8::2:242" << TKind::oaPublic;
        QTest::newRow("unique local ipv6") << "fd12:3456::7" << TKind::oaPrivate;
        // fec0::/10 starts right where the link-local fe80::/10 ends, yet the two differ in kind.
        QTest::newRow("site-local ipv6") << "fec0::1" << TKind::oaPrivate;
        QTest::newRow("link-local ipv6") << "fe80::1c2d:3eff:fe4f:5a6b" << TKind::oaNone;
        QTest::newRow("unspecified ipv6") << "::" << TKind::oaNone;
        QTest::newRow("loopback ipv6") << "::1" << TKind::oaNone;
        QTest::newRow("multicast ipv6") << "ff02::1" << TKind::oaNone;
        // The wrapped IPv4 address decides the kind, not the IPv6 prefix around it.
        QTest::newRow("ipv4 wrapped in ipv6, shared") << "::ffff:100.64.1.2" << TKind::oaShared;
        QTest::newRow("ipv4 wrapped in ipv6, public") << "::ffff:81.2.69.160" << TKind::oaPublic;

        QTest::newRow("empty") << "" << TKind::oaNone;
        QTest::newRow("not an address") << "router.home" << TKind::oaNone;
        // A port after the address makes the whole text count as no address; it is not cut off.
        QTest::newRow("ipv4 with a port") << "81.2.69.160:4848" << TKind::oaNone;
    }

    void KindOf()
    {
        QFETCH(QString, address);
        QFETCH(TKind, kind);
        QCOMPARE(TOutsideAddress::KindOf(address.toStdString()), kind);
        // Shared and private addresses must be turned down here just like unusable ones.
        QCOMPARE(TOutsideAddress::IsOffered(address.toStdString()), kind == TKind::oaPublic);
    }
};

QTEST_GUILESS_MAIN(TOutsideAddressTest)
#include "OutsideAddress_test.moc"
