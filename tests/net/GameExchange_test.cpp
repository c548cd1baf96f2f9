#include "FailureOf.h"
#include "LineClient.h"
#include "LineConnection.h"
#include "LineServer.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// A creator and a joiner of this program playing each other, with handlers shaped like the game session's:
// each records what it handled, and the creator's QUIT closes the connection it came on.
class GameExchangeTest : public QObject
{
    Q_OBJECT

    struct Side {
        QByteArrayList events;
        TCommandHandlers handlers(bool creator)
        {
            TCommandHandlers handlers;
            handlers.Turn = [this](const TCommand &command) {
                events.append("TURN " + QByteArray::number(command.IntParam(0)) + " " +
                              QByteArray::number(command.IntParam(1)) + " " +
                              QByteArray::number(command.IntParam(2)));
            };
            handlers.Name = [this](const TCommand &command) { events.append("NAME " + command.Param(0)); };
            handlers.Chat = [this](const TCommand &command) { events.append("CHAT " + command.Line.mid(5)); };
            handlers.Quit = [this, creator](const TCommand &command) {
                events.append("QUIT");
                if (creator)
                    command.Connection->Close();
            };
            return handlers;
        }
    };

    Side red;
    Side blue;
    std::unique_ptr<TLineServer> server;
    std::unique_ptr<TLineClient> client;
    QPointer<TLineConnection> peerContext;
    int joinerLinesRead = 0;

private slots:
    void init()
    {
        red = {};
        blue = {};
        server = std::make_unique<TLineServer>(red.handlers(true));
        server->SetConnectHandler([this](TLineConnection &connection) {
            peerContext = &connection;
            connection.WriteLine("NAME Red Player");
        });
        server->StartListening(0);
        client = std::make_unique<TLineClient>(blue.handlers(false));
        client->SetConnectedHandler(
            [](TLineConnection &connection) { connection.WriteLine("NAME Blue Player"); });
        QSignalSpy connected(client.get(), &TLineClient::connected);
        joinerLinesRead = 0;
        connect(client.get(), &TLineClient::connected, this, [this] {
            connect(client->Connection(), &TLineConnection::lineReceived, this,
                    [this] { ++joinerLinesRead; });
        });
        client->ConnectToHost("localhost", server->ServerPort());
        QTRY_COMPARE(connected.count(), 1);
        QTRY_COMPARE(red.events, QByteArrayList{"NAME Blue"});
        QTRY_COMPARE(blue.events, QByteArrayList{"NAME Red"});
        // The creator's NAME and greeting, and its "205 Ok" to the joiner's NAME and to the joiner's "205":
        // once they are in, no answer is left in flight that a later wait could take for its own.
        QTRY_COMPARE(joinerLinesRead, 4);
        red.events.clear();
        blue.events.clear();
    }

    void cleanup()
    {
        client.reset();
        server.reset();
    }

    void movesAndChatReachTheOtherSide()
    {
        peerContext->WriteLine("TURN 0 0 4");
        QTRY_COMPARE(blue.events, QByteArrayList{"TURN 0 0 4"});
        client->WriteLine("TURN -1 5 8");
        client->WriteLine("CHAT \xcf\xf0\xe8\xe2\xe5\xf2,  ");
        peerContext->WriteLine("CHAT ");
        QTRY_COMPARE(red.events, (QByteArrayList{"TURN -1 5 8", "CHAT \xcf\xf0\xe8\xe2\xe5\xf2,  "}));
        QTRY_COMPARE(blue.events, (QByteArrayList{"TURN 0 0 4", "CHAT "}));
    }

    // The joiner leaves: QUIT and a wait that the creator ends by closing; the creator is free for the next.
    void joinerLeaves()
    {
        QSignalSpy waitFailed(client.get(), &TLineClient::waitFailed);
        QSignalSpy disconnected(client.get(), &TLineClient::disconnected);
        client->SendAndWait("QUIT");
        QTRY_COMPARE(waitFailed.count(), 1);
        QCOMPARE(red.events, QByteArrayList{"QUIT"});
        QCOMPARE(disconnected.count(), 0);
        QVERIFY(peerContext.isNull() || !peerContext->IsOpen());
        QTRY_VERIFY(!server->ServedConnection());

        TLineClient next(blue.handlers(false));
        QSignalSpy connected(&next, &TLineClient::connected);
        next.ConnectToHost("127.0.0.1", server->ServerPort());
        QTRY_COMPARE(connected.count(), 1);
        QTRY_VERIFY(server->ServedConnection());
    }

    // The creator leaves: QUIT and an immediate close; the joiner's QUIT entry reports the disconnect.
    void creatorLeaves()
    {
        QSignalSpy disconnected(client.get(), &TLineClient::disconnected);
        QSignalSpy peerClosed(client.get(), &TLineClient::peerClosed);
        peerContext->WriteLine("QUIT");
        peerContext->Close();
        server->StopListening();
        QTRY_COMPARE(disconnected.count(), 1);
        QCOMPARE(blue.events, QByteArrayList{"QUIT"});
        QCOMPARE(peerClosed.count(), 0);
        QVERIFY(!client->IsConnected());
    }

    // A second joiner is turned away; the running game goes on and a later joiner is served.
    void secondJoinerIsTurnedAway()
    {
        Side other;
        TLineClient second(other.handlers(false));
        second.SetConnectedHandler([](TLineConnection &connection) { connection.WriteLine("NAME Late"); });
        QSignalSpy peerClosed(&second, &TLineClient::peerClosed);
        second.ConnectToHost("127.0.0.1", server->ServerPort());
        QTRY_COMPARE(peerClosed.count(), 1);
        QVERIFY(other.events.isEmpty());
        QCOMPARE(FailureOf([&] { second.WriteLine("CHAT hello"); }),
                 QByteArray("Connection Closed Gracefully."));

        client->WriteLine("TURN 2 2 8");
        QTRY_COMPARE(red.events, QByteArrayList{"TURN 2 2 8"});
    }
};

QTEST_GUILESS_MAIN(GameExchangeTest)
#include "GameExchange_test.moc"
