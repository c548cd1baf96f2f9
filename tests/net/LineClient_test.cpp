#include "FailureOf.h"
#include "LineClient.h"
#include "LineConnection.h"
#include "LineServer.h"
#include "ProtocolError.h"
#include "RawPeer.h"
#include "Spin.h"

#include <QElapsedTimer>
#include <QNetworkInterface>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <limits>
#include <memory>
#include <semaphore>

namespace
{
// A connect attempt to a creator whose machine drops it: the system gives up with its own timeout, here
// after a few milliseconds instead of about a minute. A socket told not to drop connects as usual.
class TDroppedSocket : public QTcpSocket
{
public:
    explicit TDroppedSocket(bool drops) : FDrops(drops) {}

    using QTcpSocket::connectToHost;
    void connectToHost(const QString &hostName, quint16 port, OpenMode mode,
                       NetworkLayerProtocol protocol) override
    {
        if (!FDrops) {
            QTcpSocket::connectToHost(hostName, port, mode, protocol);
            return;
        }
        setSocketState(ConnectingState);
        QTimer::singleShot(5, this, [this] {
            setSocketState(UnconnectedState);
            setSocketError(SocketTimeoutError);
            setErrorString(QStringLiteral("Connection timed out"));
            emit errorOccurred(SocketTimeoutError);
        });
    }

private:
    bool FDrops;
};

// A connect attempt that starts late, or goes to another port than the one asked for (a creator's address
// whose packets are dropped: a listener with a full queue, on this machine).
class TRedirectedSocket : public QTcpSocket
{
public:
    TRedirectedSocket(std::chrono::milliseconds delay, quint16 port) : FDelay(delay), FPort(port) {}

    using QTcpSocket::connectToHost;
    void connectToHost(const QString &hostName, quint16 port, OpenMode mode,
                       NetworkLayerProtocol protocol) override
    {
        const quint16 to = FPort ? FPort : port;
        QTimer::singleShot(FDelay, this,
                           [=, this] { QTcpSocket::connectToHost(hostName, to, mode, protocol); });
    }

private:
    std::chrono::milliseconds FDelay;
    quint16 FPort;
};

// A listener that never accepts, with its one queued place taken: the system drops further connects
// without an answer, as a creator's firewall does.
struct TBlackhole {
    QTcpServer Listener;
    QTcpSocket Queued;

    bool Open()
    {
        Listener.setListenBacklogSize(0);
        if (!Listener.listen(QHostAddress::LocalHost, 0))
            return false;
        Listener.pauseAccepting();
        Queued.connectToHost(QHostAddress::LocalHost, Listener.serverPort());
        return QTest::qWaitFor([&] { return Queued.state() == QAbstractSocket::ConnectedState; });
    }
};
} // namespace

// The joiner's client with handlers shaped like the game's, and a bare listening socket as the creator.
class LineClientTest : public QObject
{
    Q_OBJECT

    QByteArrayList events;
    QByteArray connectedFailure;
    std::unique_ptr<TLineClient> client;
    std::unique_ptr<QTcpServer> listener;
    std::unique_ptr<TRawPeer> creator;
    QByteArray greeting; // what the creator writes the moment it accepts

    TCommandHandlers gameHandlers()
    {
        TCommandHandlers handlers;
        handlers.Turn = [this](const TCommand &command) {
            const qint32 x = command.IntParam(0);
            const qint32 y = command.IntParam(1);
            const qint32 colour = command.IntParam(2);
            events.append("TURN " + QByteArray::number(x) + " " + QByteArray::number(y) + " " +
                          QByteArray::number(colour));
        };
        handlers.Name = [this](const TCommand &command) { events.append("NAME " + command.Param(0)); };
        handlers.Chat = [this](const TCommand &command) { events.append("CHAT[" + command.Text + "]"); };
        handlers.Quit = [this](const TCommand &) { events.append("QUIT"); };
        return handlers;
    }

    // Connects the client to the bare creator, which has already written its greeting; both sides' bytes so
    // far are dropped.
    bool connectedClient()
    {
        client->ConnectToHost("127.0.0.1", listener->serverPort());
        const bool ok = QTest::qWaitFor([&] { return creator && creator->Received == "NAME NJ\r\n"; }) &&
                        client->IsConnected();
        creator->Received.clear();
        events.clear();
        return ok;
    }

private slots:
    void init()
    {
        events.clear();
        connectedFailure.clear();
        greeting.clear();
        creator.reset();
        client = std::make_unique<TLineClient>(gameHandlers());
        client->SetConnectedHandler([this](TLineConnection &connection) {
            events.append("connected");
            if (!connectedFailure.isEmpty())
                throw TProtocolError(connectedFailure);
            connection.WriteLine("NAME NJ");
        });
        listener = std::make_unique<QTcpServer>();
        QVERIFY(listener->listen(QHostAddress::LocalHost, 0));
        connect(listener.get(), &QTcpServer::newConnection, this, [this] {
            creator = std::make_unique<TRawPeer>(listener->nextPendingConnection());
            creator->Send(greeting);
        });
    }

    void cleanup()
    {
        client.reset();
        creator.reset();
        listener.reset();
    }

    // The creator's first lines are already on their way when the connection is made; they are read only
    // after the connected handler has run and connected() has been emitted.
    void namesItselfBeforeReading()
    {
        greeting = "NAME NC\r\n200 helo\r\n";
        QSignalSpy connectedSpy(client.get(), &TLineClient::connected);
        connect(client.get(), &TLineClient::connected, this, [this] { events.append("connected()"); });
        client->ConnectToHost("localhost", listener->serverPort());
        QVERIFY(client->IsConnecting());
        QTRY_COMPARE(creator ? creator->Received : QByteArray(), QByteArray("NAME NJ\r\n205\r\n"));
        QCOMPARE(connectedSpy.count(), 1);
        QCOMPARE(events, (QByteArrayList{"connected", "connected()", "NAME NC"}));
        QVERIFY(!client->IsConnecting());
        QVERIFY(client->IsConnected());
    }

    void answersLines_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArrayList>("handled");

        using L = QByteArrayList;
        QTest::newRow("TURN") << QByteArray("TURN -3 7 4\r\n") << QByteArray("205\r\n") << L{"TURN -3 7 4"};
        QTest::newRow("turn in mixed case")
            << QByteArray("tUrN 1 2 4\r\n") << QByteArray("205\r\n") << L{"TURN 1 2 4"};
        QTest::newRow("runs of blanks, fourth number")
            << QByteArray("TURN   1  2 4 7 \n") << QByteArray("205\r\n") << L{"TURN 1 2 4"};
        QTest::newRow("TURN with one number")
            << QByteArray("TURN 3\r\n") << QByteArray("500 List index out of bounds (1)\r\n") << L{};
        QTest::newRow("TURN with a letter")
            << QByteArray("TURN 3 x 8\r\n") << QByteArray("500 'x' is not a valid integer value\r\n") << L{};
        QTest::newRow("NAME") << QByteArray("NAME Ivan Petrov\r\n") << QByteArray("205\r\n")
                              << L{"NAME Ivan"};
        QTest::newRow("NAME alone") << QByteArray("NAME\r\n")
                                    << QByteArray("500 List index out of bounds (0)\r\n") << L{};
        QTest::newRow("CHAT and one blank")
            << QByteArray("CHAT \r\n") << QByteArray("205\r\n") << L{"CHAT[]"};
        QTest::newRow("Windows-1251 chat") << QByteArray("CHAT \xcf\xf0\xe8\xe2\xe5\xf2\r\n")
                                           << QByteArray("205\r\n") << L{"CHAT[\xcf\xf0\xe8\xe2\xe5\xf2]"};
        // The joiner never answers what it does not know, so that answers do not bounce back and forth.
        QTest::newRow("the greeting") << QByteArray("200 helo\r\n") << QByteArray() << L{};
        QTest::newRow("the creator's answer") << QByteArray("205 Ok\r\n") << QByteArray() << L{};
        QTest::newRow("the creator's 400 pair")
            << QByteArray("400-Unknown Command\r\n400 500 List index out of bounds (1)\r\n") << QByteArray()
            << L{};
        QTest::newRow("Help") << QByteArray("Help\r\n") << QByteArray() << L{};
        QTest::newRow("unknown word") << QByteArray("HELLO\r\n") << QByteArray() << L{};
        QTest::newRow("word followed by a digit") << QByteArray("TURN5 6 4\r\n") << QByteArray() << L{};
        QTest::newRow("word preceded by a blank") << QByteArray(" TURN 5 6 4\r\n") << QByteArray() << L{};
        QTest::newRow("empty line") << QByteArray("\r\n") << QByteArray() << L{};
    }

    // Every row is followed by "CHAT end", whose answer shows that nothing else came back for the row.
    void answersLines()
    {
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArrayList, handled);

        QVERIFY(connectedClient());
        creator->Send(sent + "CHAT end\r\n");
        QTRY_COMPARE(creator->Received, answer + "205\r\n");
        QCOMPARE(events, handled + QByteArrayList{"CHAT[end]"});
    }

    void quitAnswersAndReportsTheClose_data()
    {
        QTest::addColumn<bool>("creatorCloses");
        QTest::newRow("creator keeps its end open") << false;
        QTest::newRow("creator closes right after QUIT") << true;
    }

    void quitAnswersAndReportsTheClose()
    {
        QFETCH(bool, creatorCloses);

        QVERIFY(connectedClient());
        QSignalSpy disconnected(client.get(), &TLineClient::disconnected);
        QSignalSpy peerClosed(client.get(), &TLineClient::peerClosed);
        creator->Send("QUIT\r\nCHAT too late\r\n");
        if (creatorCloses)
            creator->Close();
        QTRY_COMPARE(disconnected.count(), 1);
        QCOMPARE(peerClosed.count(), 0);
        QCOMPARE(events, QByteArrayList{"QUIT"});
        QVERIFY(!client->IsConnected());
        if (!creatorCloses) {
            QTRY_VERIFY(creator->Closed);
            QCOMPARE(creator->Received, QByteArray("205\r\n"));
        }
        QCOMPARE(FailureOf([&] { client->WriteLine("CHAT x"); }),
                 QByteArray("Connection Closed Gracefully."));
    }

    // The creator's own close is noticed but not reported as a disconnect; the next write fails.
    void creatorsCloseFailsTheNextWrite()
    {
        QVERIFY(connectedClient());
        QSignalSpy disconnected(client.get(), &TLineClient::disconnected);
        QSignalSpy peerClosed(client.get(), &TLineClient::peerClosed);
        creator->Close();
        QTRY_COMPARE(peerClosed.count(), 1);
        QCOMPARE(disconnected.count(), 0);
        QCOMPARE(FailureOf([&] { client->WriteLine("CHAT x"); }),
                 QByteArray("Connection Closed Gracefully."));
    }

    void closeIsReportedAsDisconnect()
    {
        QVERIFY(connectedClient());
        QSignalSpy disconnected(client.get(), &TLineClient::disconnected);
        client->WriteLine("QUIT");
        client->Close();
        QCOMPARE(disconnected.count(), 1);
        QTRY_VERIFY(creator->Closed);
        QCOMPARE(creator->Received, QByteArray("QUIT\r\n"));
    }

    void waitsForACompleteAnswer_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QByteArrayList>("answer");

        using L = QByteArrayList;
        QTest::newRow("one line") << QByteArray("205 Ok\r\n") << L{"205 Ok"};
        QTest::newRow("code alone") << QByteArray("205\r\n") << L{"205"};
        QTest::newRow("empty and blank lines skipped, first line trimmed")
            << QByteArray("\r\n   \r\n  205 Ok  \r\n") << L{"205 Ok"};
        QTest::newRow("several lines")
            << QByteArray("100-a\r\n100-b\r\n100 c\r\n") << L{"100-a", "100-b", "100 c"};
        QTest::newRow("ends at a short line") << QByteArray("100-a\r\nxy\r\n") << L{"100-a", "xy"};
        QTest::newRow("later lines kept as they are")
            << QByteArray("100-a\r\n 100 b\r\n100 c\r\n") << L{"100-a", " 100 b", "100 c"};
        QTest::newRow("arrives in pieces") << QByteArray("100-a\r") << L{};
    }

    void waitsForACompleteAnswer()
    {
        QFETCH(QByteArray, sent);
        QFETCH(QByteArrayList, answer);

        QVERIFY(connectedClient());
        QSignalSpy answered(client.get(), &TLineClient::answerReceived);
        QSignalSpy failed(client.get(), &TLineClient::waitFailed);
        client->SendAndWait("QUIT");
        QVERIFY(client->IsWaiting());
        QTRY_COMPARE(creator->Received, QByteArray("QUIT\r\n"));
        creator->Send(sent);
        if (answer.isEmpty()) {
            creator->Send("\n100 done\r\n");
            answer = {"100-a", "100 done"};
        }
        QTRY_COMPARE(answered.count(), 1);
        QCOMPARE(answered.first().first().value<QByteArrayList>(), answer);
        QCOMPARE(failed.count(), 0);
        QVERIFY(!client->IsWaiting());
    }

    // The creator's QUIT handler closes without answering: the wait ends with the close.
    void waitEndsWhenTheCreatorCloses()
    {
        QVERIFY(connectedClient());
        QSignalSpy answered(client.get(), &TLineClient::answerReceived);
        QSignalSpy failed(client.get(), &TLineClient::waitFailed);
        QSignalSpy disconnected(client.get(), &TLineClient::disconnected);
        client->SendAndWait("QUIT");
        QTRY_COMPARE(creator->Received, QByteArray("QUIT\r\n"));
        creator->Close();
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(failed.first().first().toByteArray(), QByteArray("Connection Closed Gracefully."));
        QCOMPARE(answered.count(), 0);
        QCOMPARE(disconnected.count(), 0);
    }

    void waitNeedsAConnection()
    {
        QCOMPARE(FailureOf([&] { client->SendAndWait("QUIT"); }),
                 QByteArray("Connection Closed Gracefully."));
        QVERIFY(!client->IsWaiting());
    }

    void connectFailures_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("timesOut");
        QTest::addColumn<TLineClient::TFailure>("reason");

        QTest::newRow("nobody listens") << QString("127.0.0.1") << false << TLineClient::TFailure::cfRefused;
        QTest::newRow("nobody listens on IPv6")
            << QString("::1") << false << TLineClient::TFailure::cfRefused;
        QTest::newRow("no answer") << QString("127.0.0.1") << true << TLineClient::TFailure::cfTimedOut;
    }

    void connectFailures()
    {
        QFETCH(QString, host);
        QFETCH(bool, timesOut);
        QFETCH(TLineClient::TFailure, reason);

        quint16 port = 0;
        QTcpServer silent;
        std::unique_ptr<QTcpSocket> queued;
        if (timesOut) {
            // A listener that never accepts and has room for one queued connection: once that room is taken,
            // the system drops further attempts without an answer.
            silent.setListenBacklogSize(0);
            QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
            silent.pauseAccepting();
            queued = std::make_unique<QTcpSocket>();
            queued->connectToHost(QHostAddress::LocalHost, silent.serverPort());
            QTRY_COMPARE(queued->state(), QAbstractSocket::ConnectedState);
            port = silent.serverPort();
        } else {
            // A port that was just free on both families.
            QTcpServer probe;
            if (host == "::1" && !probe.listen(QHostAddress::LocalHostIPv6, 0))
                QSKIP("This system has no IPv6");
            QVERIFY(probe.isListening() || probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }

        QSignalSpy failed(client.get(), &TLineClient::connectFailed);
        QSignalSpy connected(client.get(), &TLineClient::connected);
        client->ConnectToHost(host, port, std::chrono::milliseconds(timesOut ? 300 : 30000));
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 35000);
        const QByteArray message = failed.first().first().toByteArray();
        if (timesOut)
            QCOMPARE(message, QByteArray("Connect timed out."));
        else
            QVERIFY2(!message.isEmpty() && message != "Connect timed out.", message.constData());
        QCOMPARE(failed.first().at(1).value<TLineClient::TFailure>(), reason);
        QCOMPARE(connected.count(), 0);
        QVERIFY(events.isEmpty());
        QVERIFY(!client->IsConnecting());
        QVERIFY(!client->IsConnected());
        QCOMPARE(FailureOf([&] { client->WriteLine("NAME x"); }),
                 QByteArray("Connection Closed Gracefully."));
    }

    void joinsOverEveryKindOfAddress_data()
    {
        QTest::addColumn<QString>("host");
        QTest::newRow("IPv4") << QString("127.0.0.1");
        QTest::newRow("IPv6") << QString("::1");
        QTest::newRow("IPv6 in brackets") << QString("[::1]");
        QTest::newRow("name") << QString("localhost");
        // "%1" stands for the creator's port, which the client is asked to connect to as well.
        QTest::newRow("IPv4 with the port") << QString("127.0.0.1:%1");
        QTest::newRow("IPv6 in brackets with the port") << QString("[::1]:%1");
        QTest::newRow("name with the port") << QString("localhost:%1");
    }

    void joinsOverEveryKindOfAddress()
    {
        QFETCH(QString, host);
        if (host.contains("::")) {
            listener = std::make_unique<QTcpServer>();
            if (!listener->listen(QHostAddress::LocalHostIPv6, 0))
                QSKIP("This system has no IPv6");
            connect(listener.get(), &QTcpServer::newConnection, this,
                    [this] { creator = std::make_unique<TRawPeer>(listener->nextPendingConnection()); });
        }
        if (host.contains("%1"))
            host = host.arg(listener->serverPort());
        client->ConnectToHost(host, listener->serverPort());
        QTRY_COMPARE(creator ? creator->Received : QByteArray(), QByteArray("NAME NJ\r\n"));
        QVERIFY(client->IsConnected());
    }

    // The system's resolver runs on a thread of its own; a table stands in for it, so that no name server is
    // asked. A name the server does not know and a server that does not answer are told apart.
    void lookupOutcomes_data()
    {
        QTest::addColumn<THostLookup::TOutcome>("outcome");
        QTest::addColumn<bool>("joins");
        QTest::addColumn<TLineClient::TFailure>("reason");
        using O = THostLookup::TOutcome;
        using F = TLineClient::TFailure;
        QTest::newRow("found") << O::loFound << true << F::cfOther;
        QTest::newRow("no such name") << O::loNoSuchName << false << F::cfHostNotFound;
        QTest::newRow("name server silent") << O::loNoAnswer << false << F::cfNoNameServer;
    }

    void lookupOutcomes()
    {
        QFETCH(THostLookup::TOutcome, outcome);
        QFETCH(bool, joins);
        QFETCH(TLineClient::TFailure, reason);
        QByteArrayList asked;
        const THostLookup::TResolver system = THostLookup::SetResolver([&](const QByteArray &name) {
            asked << name; // on the lookup's thread, read only once the answer is back
            THostLookup::TAnswer answer{outcome, {}};
            if (outcome == THostLookup::TOutcome::loFound)
                answer.Addresses = {QHostAddress(QHostAddress::LocalHost)};
            return answer;
        });
        QSignalSpy failed(client.get(), &TLineClient::connectFailed);
        client->ConnectToHost(QString::fromUtf8("игра.example"), listener->serverPort());
        if (joins)
            QTRY_COMPARE(creator ? creator->Received : QByteArray(), QByteArray("NAME NJ\r\n"));
        else
            QTRY_COMPARE(failed.count(), 1);
        THostLookup::SetResolver(system);
        QCOMPARE(asked, QByteArrayList{"xn--80afo7a.example"});
        if (!joins)
            QCOMPARE(failed.first().at(1).value<TLineClient::TFailure>(), reason);
    }

    // A lookup still under way when the client goes away (the window closed) holds nothing up and answers
    // nobody: the client's end does not wait for the resolver, whose late answer is dropped.
    void pendingLookupOutlivesTheClient()
    {
        std::binary_semaphore release(0);
        std::atomic<bool> returned = false;
        const THostLookup::TResolver system = THostLookup::SetResolver([&](const QByteArray &) {
            release.acquire();
            returned = true;
            return THostLookup::TAnswer{THostLookup::TOutcome::loFound,
                                        {QHostAddress(QHostAddress::LocalHost)}};
        });
        client->ConnectToHost("creator.example", listener->serverPort());
        THostLookup::SetResolver(system);
        client.reset();
        release.release();
        QVERIFY(Spin([&] { return returned.load(); }));
        QTest::qWait(20);
        QVERIFY(!creator);
    }

    // Every way a typed address can fail has a reason the window can word. A link-local address needs an
    // interface of this machine; one on the loopback interface leaves nothing on the wire and finds no route.
    void everyAddressFailureHasAReason_data()
    {
        QTest::addColumn<QString>("host"); // "%lo": the loopback interface, "%port": the creator's port
        QTest::addColumn<TLineClient::TFailure>("reason");
        using F = TLineClient::TFailure;
        QTest::newRow("no such interface") << QString("fe80::1%nosuchif") << F::cfNoInterface;
        QTest::newRow("no such interface, brackets and port")
            << QString("[fe80::1%nosuchif]:%port") << F::cfNoInterface;
        QTest::newRow("no interface at all") << QString("fe80::1") << F::cfNoInterface;
        QTest::newRow("no such interface number") << QString("fe80::1%987654") << F::cfNoInterface;
        QTest::newRow("nobody there on the interface") << QString("fe80::1%lo") << F::cfUnreachable;
        QTest::newRow("nobody there on the interface number") << QString("fe80::1%lo#") << F::cfUnreachable;
    }

    void everyAddressFailureHasAReason()
    {
        QFETCH(QString, host);
        QFETCH(TLineClient::TFailure, reason);
        if (host.contains("%lo")) {
            QNetworkInterface loopback;
            for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces())
                if (interface.flags().testFlag(QNetworkInterface::IsLoopBack))
                    loopback = interface;
            QTcpServer probe;
            if (!loopback.isValid() || !probe.listen(QHostAddress::LocalHostIPv6, 0))
                QSKIP("This system has no IPv6 loopback interface");
            host.replace("%lo#", "%" + QString::number(loopback.index()));
            host.replace("%lo", "%" + loopback.name());
        }
        host.replace("%port", QString::number(listener->serverPort()));
        int attempts = 0;
        client->SetSocketFactory([&] {
            ++attempts;
            return new QTcpSocket;
        });
        QSignalSpy failed(client.get(), &TLineClient::connectFailed);
        client->ConnectToHost(host, listener->serverPort(), std::chrono::seconds(10));
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(failed.first().at(1).value<TLineClient::TFailure>(), reason);
        QCOMPARE(attempts, reason == TLineClient::TFailure::cfNoInterface ? 0 : 1);
    }

    // A name whose first address drops the attempt: the next one starts without waiting for the system to
    // give up on the first, and the game is joined through it at once.
    void joinsThroughTheNextAddressWhileTheFirstIsSilent()
    {
        TBlackhole blackhole;
        QVERIFY(blackhole.Open());
        greeting = "NAME NC\r\n200 helo\r\n";
        int attempts = 0;
        client->SetSocketFactory([&]() -> QTcpSocket * {
            return new TRedirectedSocket(std::chrono::milliseconds(0),
                                         attempts++ == 0 ? blackhole.Listener.serverPort() : 0);
        });
        client->SetLookup([](const QString &, std::function<void(THostLookup::TAnswer)> done) {
            done({THostLookup::TOutcome::loFound,
                  {QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::LocalHost)}});
        });
        QElapsedTimer joining;
        joining.start();
        client->ConnectToHost("creator.example", listener->serverPort());
        QVERIFY(Spin([&] { return client->IsConnected() || !client->IsConnecting(); }));
        const qint64 took = joining.elapsed();
        QVERIFY(client->IsConnected());
        QCOMPARE(attempts, 2);
        // The first attempt would have taken the system's minute; the second starts after NextAddressDelay.
        QVERIFY2(took >= TLineClient::NextAddressDelay.count() && took < 1000, QByteArray::number(took));
        QTRY_COMPARE(creator ? creator->Received : QByteArray(), QByteArray("NAME NJ\r\n205\r\n"));
    }

    // Both addresses of a name reach one creator of this program, which serves the connection it accepted
    // first and turns the other away. Whichever attempt connects first, the game is the one the creator
    // greeted: it stays open and gets the joiner's NAME, and the loser never costs the creator its game.
    void bothAddressesReachOneCreator_data()
    {
        // How long each attempt's connect is held after the attempt starts; the second starts
        // NextAddressDelay after the first, so a first held longer is still connecting then.
        QTest::addColumn<int>("firstHeld");
        QTest::addColumn<int>("secondHeld");
        const int next = int(TLineClient::NextAddressDelay.count());
        QTest::newRow("second connects first") << next + 100 << 0;
        QTest::newRow("both connect together") << next + 30 << 30;
        QTest::newRow("together, the second a little ahead") << next + 30 << 25;
        QTest::newRow("together, the first a little ahead") << next + 25 << 30;
        QTest::newRow("first connects first, second right after") << next + 30 << 40;
        QTest::newRow("first connects while the second is held") << next + 30 << 200;
    }

    void bothAddressesReachOneCreator()
    {
        QFETCH(int, firstHeld);
        QFETCH(int, secondHeld);
        TCommandHandlers handlers;
        handlers.Name = [](const TCommand &) {};
        TLineServer server(handlers);
        int served = 0;
        QList<QPointer<TLineConnection>> games;
        QByteArrayList names;
        server.SetConnectHandler([&](TLineConnection &connection) {
            ++served;
            games.append(&connection);
            connect(&connection, &TLineConnection::lineReceived, this,
                    [&](const QByteArray &line) { names.append(line); });
        });
        server.StartListening(0);
        const bool dualStack = server.ListensOnIPv6();
        int attempts = 0;
        client->SetSocketFactory([&]() -> QTcpSocket * {
            const int held = attempts++ == 0 ? firstHeld : secondHeld;
            return new TRedirectedSocket(std::chrono::milliseconds(held), 0);
        });
        client->SetLookup([&](const QString &, std::function<void(THostLookup::TAnswer)> done) {
            done({THostLookup::TOutcome::loFound,
                  {dualStack ? QHostAddress(QHostAddress::LocalHostIPv6)
                             : QHostAddress(QHostAddress::LocalHost),
                   QHostAddress(QHostAddress::LocalHost)}});
        });
        client->ConnectToHost("creator.example", server.ServerPort());
        QVERIFY(Spin([&] { return client->IsConnected() || !client->IsConnecting(); }));
        QVERIFY(client->IsConnected());
        QCOMPARE(attempts, 2);
        QVERIFY(Spin([&] { return names.contains("NAME NJ"); }));
        QTest::qWait(100);
        QCOMPARE(served, 1);
        QVERIFY(server.ServedConnection() != nullptr);
        QVERIFY(server.ServedConnection() == games.first().data());
        QVERIFY(client->IsConnected());
    }

    // The game listens on one port only: an address typed with another one is not tried at all.
    void refusesAnotherPort()
    {
        int attempts = 0;
        client->SetSocketFactory([&] {
            ++attempts;
            return new QTcpSocket;
        });
        QSignalSpy failed(client.get(), &TLineClient::connectFailed);
        client->ConnectToHost(QString("127.0.0.1:%1").arg(listener->serverPort() + 1),
                              listener->serverPort());
        QVERIFY(client->IsConnecting());
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(failed.first().at(1).value<TLineClient::TFailure>(), TLineClient::TFailure::cfOtherPort);
        QCOMPARE(attempts, 0);
        QVERIFY(!client->IsConnecting());
    }

    // A name's first address may be one the creator does not listen on (its IPv6 address while it listens
    // on IPv4 only, an old address): the next one is tried.
    void triesEveryAddressOfAName_data()
    {
        QTest::addColumn<QList<QHostAddress>>("addresses");
        QTest::addColumn<bool>("joins");
        const QHostAddress refusing("127.0.0.2");
        QTest::newRow("second accepts")
            << QList<QHostAddress>{refusing, QHostAddress(QHostAddress::LocalHost)} << true;
        QTest::newRow("all refuse") << QList<QHostAddress>{refusing, QHostAddress("127.0.0.3")} << false;
        QTest::newRow("no address") << QList<QHostAddress>{} << false;
    }

    void triesEveryAddressOfAName()
    {
        QFETCH(QList<QHostAddress>, addresses);
        QFETCH(bool, joins);
        QStringList asked;
        client->SetLookup([&](const QString &name, std::function<void(THostLookup::TAnswer)> done) {
            asked << name;
            done({addresses.isEmpty() ? THostLookup::TOutcome::loNoSuchName : THostLookup::TOutcome::loFound,
                  addresses});
        });
        QSignalSpy failed(client.get(), &TLineClient::connectFailed);
        client->ConnectToHost("creator.example", listener->serverPort(), std::chrono::seconds(10));
        QCOMPARE(asked, QStringList{"creator.example"});
        if (joins) {
            QTRY_COMPARE(creator ? creator->Received : QByteArray(), QByteArray("NAME NJ\r\n"));
            QVERIFY(client->IsConnected());
            return;
        }
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(failed.first().at(1).value<TLineClient::TFailure>(),
                 addresses.isEmpty() ? TLineClient::TFailure::cfHostNotFound
                                     : TLineClient::TFailure::cfRefused);
        QVERIFY(!client->IsConnecting());
    }

    // The system's own connect timeout comes long before the program's limit: the joiner keeps trying
    // until that limit, and only then says that the connect timed out.
    void retriesAttemptsTheSystemTimesOut_data()
    {
        QTest::addColumn<int>("drops"); // attempts dropped before one gets through
        QTest::addColumn<int>("addresses");
        QTest::newRow("every attempt dropped") << std::numeric_limits<int>::max() << 1;
        QTest::newRow("every attempt on both addresses dropped") << std::numeric_limits<int>::max() << 2;
        QTest::newRow("third attempt gets through") << 2 << 1;
        QTest::newRow("second round of addresses gets through") << 2 << 2;
    }

    void retriesAttemptsTheSystemTimesOut()
    {
        QFETCH(int, drops);
        QFETCH(int, addresses);
        const bool joins = drops < std::numeric_limits<int>::max();
        int attempts = 0;
        client->SetSocketFactory([&] { return new TDroppedSocket(attempts++ < drops); });
        client->SetLookup([&](const QString &, std::function<void(THostLookup::TAnswer)> done) {
            done({THostLookup::TOutcome::loFound,
                  QList<QHostAddress>(addresses, QHostAddress(QHostAddress::LocalHost))});
        });
        QSignalSpy failed(client.get(), &TLineClient::connectFailed);
        QSignalSpy connected(client.get(), &TLineClient::connected);
        // A joining row must not meet the limit; a failing one meets it after its second round of addresses,
        // which the round floor holds back for a second.
        client->ConnectToHost("creator.example", listener->serverPort(),
                              joins ? std::chrono::milliseconds(60000) : std::chrono::milliseconds(1500));

        QVERIFY(Spin([&] { return attempts > addresses || !failed.isEmpty(); }));
        QCOMPARE(failed.count(), 0);
        if (joins) {
            QVERIFY(Spin([&] { return creator && creator->Received == "NAME NJ\r\n"; },
                         std::chrono::seconds(15)));
            QCOMPARE(attempts, drops + 1);
            QCOMPARE(connected.count(), 1);
            QVERIFY(client->IsConnected());
            return;
        }
        QVERIFY(client->IsConnecting());
        QVERIFY(Spin([&] { return !failed.isEmpty(); }));
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().first().toByteArray(), QByteArray("Connect timed out."));
        QCOMPARE(failed.first().at(1).value<TLineClient::TFailure>(), TLineClient::TFailure::cfTimedOut);
        QCOMPARE(connected.count(), 0);
        QVERIFY(!client->IsConnecting());
        const int attemptsAtTheEnd = attempts;
        QTest::qWait(30);
        QCOMPARE(attempts, attemptsAtTheEnd);
    }

    // Once an address has timed out, the later attempts are refused at once, as when the network is down or
    // the creator has not started yet: the rounds of addresses keep their floor instead of looping until the
    // limit.
    void instantFailuresAfterATimeoutDoNotLoop()
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 refusing = probe.serverPort();
        probe.close();
        int attempts = 0;
        client->SetSocketFactory([&] { return new TDroppedSocket(attempts++ == 0); });
        QSignalSpy failed(client.get(), &TLineClient::connectFailed);
        const std::chrono::milliseconds limit = TLineClient::FirstRoundFloor * 5 / 2;
        client->ConnectToHost("127.0.0.1", refusing, limit);

        QVERIFY(Spin([&] { return !failed.isEmpty(); }, limit * 2));
        // Rounds start at 0, after the first floor, then after twice that: past the limit.
        QCOMPARE(attempts, 2);
        QCOMPARE(failed.first().at(1).value<TLineClient::TFailure>(), TLineClient::TFailure::cfTimedOut);
    }

    void failingConnectedHandlerFailsTheConnect()
    {
        connectedFailure = "cannot start";
        QSignalSpy failed(client.get(), &TLineClient::connectFailed);
        QSignalSpy connected(client.get(), &TLineClient::connected);
        client->ConnectToHost("127.0.0.1", listener->serverPort());
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(failed.first().first().toByteArray(), QByteArray("cannot start"));
        QCOMPARE(connected.count(), 0);
        QTRY_VERIFY(creator && creator->Closed);
        QVERIFY(!client->IsConnected());
    }

    void refusesASecondConnect()
    {
        QVERIFY(connectedClient());
        QVERIFY(FailureOf([&] { client->ConnectToHost("127.0.0.1", listener->serverPort()); }) !=
                "(no failure)");
        QVERIFY(client->IsConnected());
    }

    void tooLongALineClosesTheConnection()
    {
        QVERIFY(connectedClient());
        QSignalSpy readFailed(client.get(), &TLineClient::readFailed);
        QSignalSpy disconnected(client.get(), &TLineClient::disconnected);
        creator->Send(QByteArray(TLineFramer::MaxLineLength + 1, 'a'));
        QTRY_COMPARE(readFailed.count(), 1);
        QCOMPARE(readFailed.first().first().toByteArray(), QByteArray("Max line length exceeded."));
        QCOMPARE(disconnected.count(), 0);
        QTRY_VERIFY(creator->Closed);
        QVERIFY(!client->IsConnected());
    }

    // The joiner's side of a whole game, line by line, with the bare socket playing the creator.
    void playsAGameAsTheJoiner()
    {
        greeting = "NAME NC\r\n200 helo\r\n";
        client->ConnectToHost("127.0.0.1", listener->serverPort());
        QTRY_COMPARE(creator ? creator->Received : QByteArray(), QByteArray("NAME NJ\r\n205\r\n"));
        creator->Send("205 Ok\r\n205 Ok\r\n"); // the answers to NAME NJ and to 205
        creator->Send("TURN 0 0 4\r\n");
        QTRY_COMPARE(creator->Received, QByteArray("NAME NJ\r\n205\r\n205\r\n"));
        creator->Received.clear();

        client->WriteLine("TURN 1 0 8");
        client->WriteLine("CHAT hi");
        creator->Send("205 Ok\r\n205 Ok\r\nCHAT hello\r\n");
        QTRY_COMPARE(creator->Received, QByteArray("TURN 1 0 8\r\nCHAT hi\r\n205\r\n"));
        QCOMPARE(events, (QByteArrayList{"connected", "NAME NC", "TURN 0 0 4", "CHAT[hello]"}));
    }
};

QTEST_GUILESS_MAIN(LineClientTest)
#include "LineClient_test.moc"
