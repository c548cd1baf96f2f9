/*
 * Runs a table of typed strings through TTypedAddress::Read and checks the three fields of each
 * result. Qt Test calls Read_data first to fill the table, then Read once per row, so a new way of
 * writing an address needs only a new row. A port of -1 stands both for none typed and for one
 * that can't be used; PortTyped tells the two apart.
 */
#include "TypedAddress.h"

#include <QTest>

// How the joiner's typed address splits into the host and a port, for every way of writing one.
class TTypedAddressTest : public QObject
{
    Q_OBJECT

private slots:
    void Read_data()
    {
        // Names and types here must match the QFETCH calls in Read, or the fetch fails at run
        // time.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("portTyped");
        QTest::addColumn<int>("port");

        QTest::newRow("name") << "creator.example"
                              << "creator.example" << false << -1;
        QTest::newRow("name with the port") << "creator.example:4848"
                                            << "creator.example" << true << 4848;
        QTest::newRow("ipv4") << "127.0.0.1"
                              << "127.0.0.1" << false << -1;
        // Outer blanks are dropped before the split, so neither the host nor the port keeps one.
        QTest::newRow("ipv4 with the port, blanks around") << "  127.0.0.1:4848 "
                                                           << "127.0.0.1" << true << 4848;
        QTest::newRow("ipv4 with another port") << "127.0.0.1:80"
                                                << "127.0.0.1" << true << 80;
        QTest::newRow("ipv6") << "::1"
                              << "::1" << false << -1;
        // Without brackets the last group is part of the address, never a port.
        QTest::newRow("ipv6 ending in digits") << "2a02:6b8::4848"
                                               << "2a02:6b8::4848" << false << -1;
        QTest::newRow("ipv6 in brackets") << "[::1]"
                                          << "::1" << false << -1;
        QTest::newRow("ipv6 in brackets with the port") << "[::1]:4848"
                                                        << "::1" << true << 4848;
        QTest::newRow("ipv6 in brackets with another port") << "[2a02:6b8::2:242]:8080"
                                                            << "2a02:6b8::2:242" << true << 8080;
        QTest::newRow("port that is not a number") << "localhost:http"
                                                   << "localhost" << true << -1;
        // 65535 is the highest port, so 65536 is the first number refused; the host is still split
        // off.
        QTest::newRow("port out of range") << "localhost:65536"
                                           << "localhost" << true << -1;
        // QString::toInt alone would take the plus sign and give 4848, so this row demands digits
        // only.
        QTest::newRow("signed port") << "localhost:+4848"
                                     << "localhost" << true << -1;
        QTest::newRow("colon without a port") << "localhost:"
                                              << "localhost" << true << -1;
        // With no closing bracket nothing is split: the whole text, bracket included, comes back
        // as the host.
        QTest::newRow("brackets left open") << "[::1:4848"
                                            << "[::1:4848" << false << -1;
        QTest::newRow("text after the brackets") << "[::1]4848"
                                                 << "[::1]4848" << false << -1;
    }

    void Read()
    {
        QFETCH(QString, typed);
        QFETCH(QString, host);
        QFETCH(bool, portTyped);
        QFETCH(int, port);
        const TTypedAddress address = TTypedAddress::Read(typed);
        // A failed QCOMPARE leaves the function, so a wrong host hides the two checks after it.
        QCOMPARE(address.Host, host);
        QCOMPARE(address.PortTyped, portTyped);
        QCOMPARE(address.Port, port);
    }
};

QTEST_GUILESS_MAIN(TTypedAddressTest)
#include "TypedAddress_test.moc"
