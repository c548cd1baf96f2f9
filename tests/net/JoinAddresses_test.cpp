/*
 * Checks which names and addresses are offered for joining, and in what order. Choose gets a fixed
 * host name and fixed addresses, so its rows give the same result on any machine, and whole lists
 * are compared, order included. Current reads the real machine, so only its first line and the
 * absence of loopback are checked.
 */
#include "JoinAddresses.h"

#include <QHostInfo>
#include <QTest>

// The choice of addresses shown to the joiner, over addresses given by hand so that every kind is present.
class TJoinAddressesTest : public QObject
{
    Q_OBJECT

    static QList<QHostAddress> Addresses(const QStringList &texts)
    {
        QList<QHostAddress> addresses;
        // QHostAddress turns a text it cannot parse into a null address without an error, so the
        // rows must hold well-formed literals.
        for (const QString &text : texts)
            addresses.append(QHostAddress(text));
        return addresses;
    }

private slots:
    void Chooses_data()
    {
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("only loopback") << QStringList{"127.0.0.1", "::1"} << QStringList{"home-pc"};
        QTest::newRow("ipv4 before ipv6, each in given order")
            << QStringList{"2a02:6b8::2:242", "192.168.1.20", "fd12:3456::7", "10.0.0.5"}
            << QStringList{"home-pc", "192.168.1.20", "10.0.0.5", "2a02:6b8::2:242", "fd12:3456::7"};
        QTest::newRow("link-local ipv6 left out, with or without its interface")
            << QStringList{"fe80::1c2d:3eff:fe4f:5a6b", "fe80::1%eth0", "192.168.1.20"}
            << QStringList{"home-pc", "192.168.1.20"};
        // The wrapped form has to be unwrapped before duplicates are dropped, otherwise the same
        // address would be listed twice.
        QTest::newRow("ipv4 wrapped in ipv6 is the plain ipv4, once")
            << QStringList{"::ffff:192.168.1.20", "192.168.1.20"} << QStringList{"home-pc", "192.168.1.20"};
        QTest::newRow("duplicates kept once")
            << QStringList{"2a02:6b8::2:242", "192.168.1.20", "2a02:6b8::2:242", "192.168.1.20"}
            << QStringList{"home-pc", "192.168.1.20", "2a02:6b8::2:242"};
        QTest::newRow("wildcards, multicast and broadcast left out")
            << QStringList{"0.0.0.0", "::", "224.0.0.251", "ff02::1", "255.255.255.255", "172.16.4.4"}
            << QStringList{"home-pc", "172.16.4.4"};
        // The host name does not depend on any address being usable.
        QTest::newRow("no addresses at all") << QStringList{} << QStringList{"home-pc"};
    }

    void Chooses()
    {
        QFETCH(QStringList, given);
        QFETCH(QStringList, expected);
        QCOMPARE(TJoinAddresses::Choose("home-pc", Addresses(given)), expected);
    }

    // A machine whose name is unknown still offers its addresses, without an empty first line.
    void NoHostName()
    {
        // With no name the first address moves up to the first line.
        QCOMPARE(TJoinAddresses::Choose(QString(), Addresses({"192.168.1.20"})), QStringList{"192.168.1.20"});
    }

    // The machine's own list starts with its name and never offers loopback.
    void CurrentMachine()
    {
        const QStringList current = TJoinAddresses::Current();
        QVERIFY(!current.isEmpty());
        QCOMPARE(current.first(), QHostInfo::localHostName());
        QVERIFY(!current.contains("127.0.0.1"));
        QVERIFY(!current.contains("::1"));
    }
};

QTEST_GUILESS_MAIN(TJoinAddressesTest)
#include "JoinAddresses_test.moc"
