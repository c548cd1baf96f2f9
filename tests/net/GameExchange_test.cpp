#include "LineClient.h"
#include "LineConnection.h"
#include "LineServer.h"
#include "ProtocolError.h"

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
        CommandHandlers handlers(bool creator)
        {
            CommandHandlers handlers;
            handlers.turn = [this](const Command &command) {
                events.append("TURN " + QByteArray::number(command.intParam(0)) + " " +
                              QByteArray::number(command.intParam(1)) + " " +
                              QByteArray::number(command.intParam(2)));
            };
            handlers.name = [this](const Command &command) { events.append("NAME " + command.param(0)); };
            handlers.chat = [this](const Command &command) { events.append("CHAT " + command.line.mid(5)); };
            handlers.quit = [this, creator](const Command &command) {
                events.append("QUIT");
                if (creator)
                    command.connection->close();
            };
            return handlers;
        }
    };

    Side red;
    Side blue;
    std::unique_ptr<LineServer> server;
    std::unique_ptr<LineClient> client;
    QPointer<LineConnection> peerContext;
    int joinerLinesRead = 0;

private slots:
    void init()
    {
        red = {};
        blue = {};
        server = std::make_unique<LineServer>(red.handlers(true));
        server->setConnectHandler([this](LineConnection &connection) {
            peerContext = &connection;
            connection.writeLine("NAME Red Player");
        });
        server->startListening(0);
        client = std::make_unique<LineClient>(blue.handlers(false));
        client->setConnectedHandler(
            [](LineConnection &connection) { connection.writeLine("NAME Blue Player"); });
        QSignalSpy connected(client.get(), &LineClient::connected);
        joinerLinesRead = 0;
        connect(client.get(), &LineClient::connected, this, [this] {
            connect(client->connection(), &LineConnection::lineReceived, this, [this] { ++joinerLinesRead; });
        });
        client->connectToHost("localhost", server->serverPort());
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
        peerContext->writeLine("TURN 0 0 4");
        QTRY_COMPARE(blue.events, QByteArrayList{"TURN 0 0 4"});
        client->writeLine("TURN -1 5 8");
        client->writeLine("CHAT \xcf\xf0\xe8\xe2\xe5\xf2,  ");
        peerContext->writeLine("CHAT ");
        QTRY_COMPARE(red.events, (QByteArrayList{"TURN -1 5 8", "CHAT \xcf\xf0\xe8\xe2\xe5\xf2,  "}));
        QTRY_COMPARE(blue.events, (QByteArrayList{"TURN 0 0 4", "CHAT "}));
    }

    // The joiner leaves: QUIT and a wait that the creator ends by closing; the creator is free for the next.
    void joinerLeaves()
    {
        QSignalSpy waitFailed(client.get(), &LineClient::waitFailed);
        QSignalSpy disconnected(client.get(), &LineClient::disconnected);
        client->sendAndWait("QUIT");
        QTRY_COMPARE(waitFailed.count(), 1);
        QCOMPARE(red.events, QByteArrayList{"QUIT"});
        QCOMPARE(disconnected.count(), 0);
        QVERIFY(peerContext.isNull() || !peerContext->isOpen());
        QTRY_VERIFY(!server->servedConnection());

        LineClient next(blue.handlers(false));
        QSignalSpy connected(&next, &LineClient::connected);
        next.connectToHost("127.0.0.1", server->serverPort());
        QTRY_COMPARE(connected.count(), 1);
        QTRY_VERIFY(server->servedConnection());
    }

    // The creator leaves: QUIT and an immediate close; the joiner's QUIT entry reports the disconnect.
    void creatorLeaves()
    {
        QSignalSpy disconnected(client.get(), &LineClient::disconnected);
        QSignalSpy peerClosed(client.get(), &LineClient::peerClosed);
        peerContext->writeLine("QUIT");
        peerContext->close();
        server->stopListening();
        QTRY_COMPARE(disconnected.count(), 1);
        QCOMPARE(blue.events, QByteArrayList{"QUIT"});
        QCOMPARE(peerClosed.count(), 0);
        QVERIFY(!client->isConnected());
    }

    // A second joiner is turned away; the running game goes on and a later joiner is served.
    void secondJoinerIsTurnedAway()
    {
        Side other;
        LineClient second(other.handlers(false));
        second.setConnectedHandler([](LineConnection &connection) { connection.writeLine("NAME Late"); });
        QSignalSpy peerClosed(&second, &LineClient::peerClosed);
        second.connectToHost("127.0.0.1", server->serverPort());
        QTRY_COMPARE(peerClosed.count(), 1);
        QVERIFY(other.events.isEmpty());
        QCOMPARE(
            [&] {
                try {
                    second.writeLine("CHAT hello");
                } catch (const ProtocolError &error) {
                    return error.message();
                }
                return QByteArray();
            }(),
            QByteArray("Connection Closed Gracefully."));

        client->writeLine("TURN 2 2 8");
        QTRY_COMPARE(red.events, QByteArrayList{"TURN 2 2 8"});
    }
};

QTEST_GUILESS_MAIN(GameExchangeTest)
#include "GameExchange_test.moc"
