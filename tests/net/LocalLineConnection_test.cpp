/*
 * Checks two line connections joined inside one process: written lines arrive once the event loop
 * runs, closing one end closes the peer after the lines already written, and writing to a
 * destroyed peer throws. NAME commands land in lists local to each test, and signal spies count
 * lines and closings. QTRY macros spin the event loop where delivery is awaited.
 */
#include "LocalLineConnection.h"

#include "Command.h"
#include "ProtocolError.h"

#include <QSignalSpy>
#include <QTest>

// Two ends of an in-process connection: a recording table on each.
class TLocalLineConnectionTest : public QObject
{
    Q_OBJECT

private slots:
    void linesArriveLaterAndInOrder();
    void closeEndsThePeerAfterItsLines();
    void writeToAVanishedPeerFails();

private:
    // The handler holds a reference to the list, so the list must outlive the connection: the
    // tests declare the lists before the pair, and locals are destroyed in reverse order.
    TCommandTable Recording(QByteArrayList &names)
    {
        TCommandHandlers handlers;
        handlers.Name = [&names](const TCommand &command) { names.append(command.Text); };
        return TCommandTable::JoinerTable(handlers);
    }
};

void TLocalLineConnectionTest::linesArriveLaterAndInOrder()
{
    QByteArrayList first, second;
    auto [a, b] = TLocalLineConnection::MakePair(Recording(first), Recording(second));
    QSignalSpy received(b.get(), &TLineConnection::lineReceived);
    QSignalSpy answers(a.get(), &TLineConnection::lineReceived);
    a->WriteLine("NAME one");
    a->WriteLine("NAME two");
    // Nothing runs inside the writer's call: a handler must not re-enter the code that wrote.
    QCOMPARE(second.size(), 0);
    QTRY_COMPARE(second, (QByteArrayList{"one", "two"}));
    QCOMPARE(received.size(), 2);
    // The reader answers each line it took, and the answers come back the same way.
    QTRY_COMPARE(answers.size(), 2);
    QCOMPARE(answers.at(0).at(0).toByteArray(), QByteArray("205"));
    // The answers reach this end without running its NAME handler.
    QVERIFY(first.isEmpty());
}

void TLocalLineConnectionTest::closeEndsThePeerAfterItsLines()
{
    QByteArrayList first, second;
    auto [a, b] = TLocalLineConnection::MakePair(Recording(first), Recording(second));
    QSignalSpy peerClosed(b.get(), &TLineConnection::peerClosed);
    a->WriteLine("NAME last");
    a->Close();
    QVERIFY(!a->IsOpen());
    QTRY_COMPARE(peerClosed.size(), 1);
    // Compared without waiting: the line must already be handled by the time the closing is seen.
    QCOMPARE(second, QByteArrayList{"last"});
    QVERIFY(!b->IsOpen());
}

void TLocalLineConnectionTest::writeToAVanishedPeerFails()
{
    QByteArrayList first, second;
    auto [a, b] = TLocalLineConnection::MakePair(Recording(first), Recording(second));
    b.reset();
    try {
        a->WriteLine("NAME nobody");
        QFAIL("the write went nowhere without failing");
    } catch (const TProtocolError &error) {
        QCOMPARE(QByteArray(error.what()), QByteArray("Connection Closed Gracefully."));
    }
}

QTEST_GUILESS_MAIN(TLocalLineConnectionTest)
#include "LocalLineConnection_test.moc"
