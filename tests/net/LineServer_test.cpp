/*
 * Runs a line server on a local port and talks to it through raw sockets, so that the exact bytes
 * on the wire can be compared. Each test, and each row of a table, gets a new server from init();
 * its handlers note what they were given in a shared list and behave as the action fields tell
 * them. Most tests first connect a peer and wait for the greeting, then send lines and compare
 * both the answers and that list. Server and peers share one thread, so the waits must keep the
 * event loop running.
 */
#include "FailureOf.h"
#include "LineConnection.h"
#include "LineServer.h"
#include "ProtocolError.h"
#include "RawPeer.h"
#include "Spin.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <memory>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

// The first line is written by the connect handler below, the second by the server once that
// handler has returned.
const QByteArray Greeting = "NAME NC\r\n200 helo\r\n";
const QByteArray TurnedAway = "300 Too many connections. Try again later.\r\n";
const QByteArray HelpAnswer = "100 Help follows\r\n205\r\n\r\nCHAT\r\n\r\nHelp\r\n"
                              "  Displays commands that the servers supports.\r\n\r\n"
                              "NAME\r\n\r\nQUIT\r\n\r\nTURN\r\n\r\n.\r\n";

// The 128 bytes from 0x80 to 0xff, outside ASCII, to show that nothing on the way converts or
// drops them. The counter is an int because an 8-bit one could not pass 0xff and end the loop.
QByteArray windows1251Bytes()
{
    QByteArray bytes;
    for (int c = 0x80; c <= 0xff; ++c)
        bytes.append(char(c));
    return bytes;
}

} // namespace

// The creator's server with handlers shaped like the game's, and a bare socket as the joiner.
class LineServerTest : public QObject
{
    Q_OBJECT

    enum class ConnectAction { SendName, Close, Fail };
    // What the QUIT handler does after noting the call: close the connection itself, return
    // normally, or throw.
    enum class QuitAction { Close, LeaveOpen, Fail };

    // What the handlers were called with, in order. servedPeer() empties it, so a test that uses
    // it does not see its own \"connected\" entry.
    QByteArrayList events;
    // The handlers read these fields when they run, not when they are installed, so a test can
    // change them after init() has started the server.
    ConnectAction connectAction = ConnectAction::SendName;
    QuitAction quitAction = QuitAction::Close;
    // When not empty, the NAME handler throws this text instead of noting the name.
    QByteArray nameFailure;
    std::unique_ptr<TLineServer> server;
    // The connection last passed to the connect handler; a joiner that is turned away never gets
    // that far. It becomes null when the connection is deleted, so a test that needs the object
    // across a close copies the plain pointer first.
    QPointer<TLineConnection> lastConnection;

    TCommandHandlers gameHandlers()
    {
        TCommandHandlers handlers;
        handlers.Turn = [this](const TCommand &command) {
            // Each number is read into its own variable, in order, before anything is noted. This
            // fixes which error is reported, index 0 for a bare TURN, and a bad line leaves no
            // entry; inside one long expression the order of the reads would be unspecified.
            const qint32 x = command.IntParam(0);
            const qint32 y = command.IntParam(1);
            const qint32 colour = command.IntParam(2);
            events.append("TURN " + QByteArray::number(x) + " " + QByteArray::number(y) + " " +
                          QByteArray::number(colour));
        };
        handlers.Name = [this](const TCommand &command) {
            if (!nameFailure.isEmpty())
                throw TProtocolError(nameFailure);
            events.append("NAME " + command.Param(0));
        };
        // The brackets make blanks at either end of the text visible in a comparison.
        handlers.Chat = [this](const TCommand &command) { events.append("CHAT[" + command.Text + "]"); };
        handlers.Quit = [this](const TCommand &command) {
            // Noted before the action is looked at, so that a QUIT that closes or throws is
            // recorded too.
            events.append("QUIT");
            if (quitAction == QuitAction::Fail)
                throw TProtocolError("cannot leave");
            if (quitAction == QuitAction::Close)
                command.Connection->Close();
        };
        return handlers;
    }

    void startServer()
    {
        server = std::make_unique<TLineServer>(gameHandlers());
        server->SetConnectHandler([this](TLineConnection &connection) {
            lastConnection = &connection;
            events.append("connected");
            if (connectAction == ConnectAction::Close)
                connection.Close();
            if (connectAction == ConnectAction::Fail)
                throw TProtocolError("no");
            connection.WriteLine("NAME NC");
        });
        // Port 0 lets the system choose a free port, which the tests ask for with ServerPort().
        // The connect handler is in place before the first joiner can arrive.
        server->StartListening(0);
    }

    // A joiner that has been served: it holds the creator's NAME and the greeting.
    bool servedPeer(TRawPeer &peer)
    {
        peer.ConnectTo(server->ServerPort());
        const bool greeted = QTest::qWaitFor([&] { return peer.Received == Greeting; });
        // Cleared after the greeting has been seen in full, so that later comparisons cover just
        // what the test itself causes. On a timeout the result is false and the caller's QVERIFY
        // stops the test.
        peer.Received.clear();
        events.clear();
        return greeted;
    }

private slots:
    void init()
    {
        events.clear();
        connectAction = ConnectAction::SendName;
        quitAction = QuitAction::Close;
        nameFailure.clear();
        startServer();
    }

    // The peers are locals of the test functions and are gone by now. A test may already have
    // dropped the server itself; resetting an empty pointer does nothing.
    void cleanup() { server.reset(); }

    // Every row is followed by "CHAT end", whose answer shows that nothing else came back for the row.
    void answersLines_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArrayList>("handled");

        using L = QByteArrayList;
        QTest::newRow("TURN") << QByteArray("TURN 3 7 4\r\n") << QByteArray("205 Ok\r\n") << L{"TURN 3 7 4"};
        // The word is matched without regard to case. The upper case in the expected entry comes
        // from the handler, not from the line.
        QTest::newRow("turn in lower case")
            << QByteArray("turn -3 7 8\r\n") << QByteArray("205 Ok\r\n") << L{"TURN -3 7 8"};
        QTest::newRow("runs of blanks")
            << QByteArray("TURN  1   2 4 \r\n") << QByteArray("205 Ok\r\n") << L{"TURN 1 2 4"};
        QTest::newRow("fourth number ignored")
            << QByteArray("TURN 1 2 4 99\r\n") << QByteArray("205 Ok\r\n") << L{"TURN 1 2 4"};
        QTest::newRow("LF alone") << QByteArray("TURN 1 2 4\n") << QByteArray("205 Ok\r\n")
                                  << L{"TURN 1 2 4"};
        QTest::newRow("TURN with a letter")
            << QByteArray("TURN 3 x 8\r\n") << QByteArray("500 'x' is not a valid integer value\r\n") << L{};
        QTest::newRow("TURN alone") << QByteArray("TURN\r\n")
                                    << QByteArray("500 List index out of bounds (0)\r\n") << L{};
        // Indexes 0 and 1 are read without trouble; the third read, index 2, fails and gives the
        // answer its number.
        QTest::newRow("TURN with two numbers")
            << QByteArray("TURN 3 7\r\n") << QByteArray("500 List index out of bounds (2)\r\n") << L{};
        // 2147483648 is 2^31, one more than a qint32 can hold; it is refused like a letter, not
        // wrapped to a negative number.
        QTest::newRow("TURN beyond 32 bits")
            << QByteArray("TURN 2147483648 0 4\r\n")
            << QByteArray("500 '2147483648' is not a valid integer value\r\n") << L{};
        // The word has to end at a blank or at the line's end, so TURN5 is an unknown word and not
        // TURN with the parameter 5.
        QTest::newRow("word followed by a digit")
            << QByteArray("TURN5 6 4\r\n") << QByteArray("400-Unknown Command\r\n400 TURN5 6 4\r\n") << L{};
        // Leading blanks are not skipped. Of the two blanks after 400, one belongs to the answer
        // and one to the echoed line.
        QTest::newRow("word preceded by a blank")
            << QByteArray(" TURN 5 6 4\r\n") << QByteArray("400-Unknown Command\r\n400  TURN 5 6 4\r\n")
            << L{};
        QTest::newRow("unknown word")
            << QByteArray("HELLO\r\n") << QByteArray("400-Unknown Command\r\n400 HELLO\r\n") << L{};
        // An error answer from the other side is taken as a command like any line. All lines of an
        // answer but the last have a hyphen after the code, the last has a blank.
        QTest::newRow("the joiner's 500 answer")
            << QByteArray("500 List index out of bounds (1)\r\n")
            << QByteArray("400-Unknown Command\r\n400 500 List index out of bounds (1)\r\n") << L{};
        QTest::newRow("unknown Windows-1251 line echoed unchanged")
            << QByteArray(windows1251Bytes() + "\r\n")
            << QByteArray("400-Unknown Command\r\n400 " + windows1251Bytes() + "\r\n") << L{};
        // A 205 line is answered but reaches no handler, so nothing is noted.
        QTest::newRow("the joiner's bare 205") << QByteArray("205\r\n") << QByteArray("205 Ok\r\n") << L{};
        // Empty lines get no answer at all; the one 205 Ok that comes back is for the closing
        // CHAT.
        QTest::newRow("empty lines") << QByteArray("\r\n\n") << QByteArray() << L{};
        // The handler takes parameter 0, which ends at the first blank, so the second name is
        // lost.
        QTest::newRow("NAME") << QByteArray("NAME Ivan Petrov\r\n") << QByteArray("205 Ok\r\n")
                              << L{"NAME Ivan"};
        QTest::newRow("NAME alone") << QByteArray("NAME\r\n")
                                    << QByteArray("500 List index out of bounds (0)\r\n") << L{};
        QTest::newRow("NAME of blanks")
            << QByteArray("NAME    \r\n") << QByteArray("500 List index out of bounds (0)\r\n") << L{};
        QTest::newRow("CHAT alone") << QByteArray("CHAT\r\n") << QByteArray("205 Ok\r\n") << L{"CHAT[]"};
        QTest::newRow("CHAT and one blank")
            << QByteArray("CHAT \r\n") << QByteArray("205 Ok\r\n") << L{"CHAT[]"};
        // One blank after the word is the separator; the rest of the line is text. After CHAT come
        // two blanks, so one remains in front of the a.
        QTest::newRow("CHAT keeps its blanks")
            << QByteArray("CHAT  a  b \r\n") << QByteArray("205 Ok\r\n") << L{"CHAT[ a  b ]"};
        QTest::newRow("CR CR LF keeps one CR")
            << QByteArray("CHAT x\r\r\n") << QByteArray("205 Ok\r\n") << L{"CHAT[x\r]"};
        QTest::newRow("Windows-1251 chat")
            << QByteArray("CHAT " + windows1251Bytes() + "\r\n") << QByteArray("205 Ok\r\n")
            << L{"CHAT[" + windows1251Bytes() + "]"};
        QTest::newRow("Help") << QByteArray("Help\r\n") << HelpAnswer << L{};
        QTest::newRow("help in lower case") << QByteArray("help\r\n") << HelpAnswer << L{};
        QTest::newRow("Help with a parameter") << QByteArray("HELP me\r\n") << HelpAnswer << L{};
        QTest::newRow("lines in one burst")
            << QByteArray("TURN 1 2 4\r\nHELLO\r\nCHAT hi\r\n")
            << QByteArray("205 Ok\r\n400-Unknown Command\r\n400 HELLO\r\n205 Ok\r\n")
            << L{"TURN 1 2 4", "CHAT[hi]"};
    }

    void answersLines()
    {
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArrayList, handled);

        TRawPeer peer;
        QVERIFY(servedPeer(peer));
        // Both parts go out in one write. Had the row caused an extra answer or a further call, it
        // would stand before the 205 Ok or the entry of this last line, and the exact comparisons
        // would fail.
        peer.Send(sent + "CHAT end\r\n");
        QTRY_COMPARE(peer.Received, answer + "205 Ok\r\n");
        QCOMPARE(events, handled + QByteArrayList{"CHAT[end]"});
        QVERIFY(!peer.Closed);
    }

    void splitsAMultiLineFailure()
    {
        // LF and CR LF both split the message. Three parts give two lines with 500- and a last one
        // with 500 and a blank.
        nameFailure = "first\nsecond\r\nthird";
        TRawPeer peer;
        QVERIFY(servedPeer(peer));
        peer.Send("NAME x\r\n");
        QTRY_COMPARE(peer.Received, QByteArray("500-first\r\n500-second\r\n500 third\r\n"));
    }

    void greetsAfterTheConnectHandler_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<bool>("closed");

        QTest::newRow("handler sends NAME") << int(ConnectAction::SendName) << Greeting << false;
        QTest::newRow("handler closes") << int(ConnectAction::Close) << QByteArray() << true;
        QTest::newRow("handler fails") << int(ConnectAction::Fail) << QByteArray() << true;
    }

    void greetsAfterTheConnectHandler()
    {
        QFETCH(int, action);
        QFETCH(QByteArray, received);
        QFETCH(bool, closed);

        connectAction = ConnectAction(action);
        TRawPeer peer;
        peer.ConnectTo(server->ServerPort());
        // The joiner's NAME arrives at once, but is read only after the connect handler and the greeting.
        peer.Send("NAME NJ\r\n");
        if (closed) {
            QTRY_VERIFY(peer.Closed);
            // The NAME sent right after connecting is missing here: a connection that ends in its
            // connect handler handles no lines.
            QCOMPARE(events, QByteArrayList{"connected"});
        } else {
            QTRY_COMPARE(peer.Received, received + "205 Ok\r\n");
            QCOMPARE(events, (QByteArrayList{"connected", "NAME NJ"}));
        }
        QCOMPARE(peer.Received.left(received.size()), received);
    }

    void quitClosesAfterItsAnswer_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<QByteArray>("answer");

        // The game's QUIT handler closes the connection itself, so its answer never goes out.
        QTest::newRow("handler closes") << int(QuitAction::Close) << QByteArray();
        // The server closes after QUIT even when the handler does not, but sends the answer first;
        // the same holds when the handler throws.
        QTest::newRow("handler leaves it open") << int(QuitAction::LeaveOpen) << QByteArray("205 Ok\r\n");
        QTest::newRow("handler fails") << int(QuitAction::Fail) << QByteArray("500 cannot leave\r\n");
    }

    void quitClosesAfterItsAnswer()
    {
        QFETCH(int, action);
        QFETCH(QByteArray, answer);

        quitAction = QuitAction(action);
        TRawPeer peer;
        QVERIFY(servedPeer(peer));
        // The spy has to be attached before QUIT is sent, since the connection may be deleted once
        // it has closed.
        QSignalSpy closed(lastConnection.data(), &TLineConnection::closed);
        peer.Send("QUIT\r\nCHAT too late\r\n");
        QTRY_VERIFY(peer.Closed);
        QCOMPARE(peer.Received, answer);
        // The CHAT arrives together with QUIT but is not handled, whichever way the connection
        // came to be closed.
        QCOMPARE(events, QByteArrayList{"QUIT"});
        // One signal in each row, no matter whether the handler or the server did the closing.
        QCOMPARE(closed.count(), 1);
    }

    void enforcesTheLineLimit_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<bool>("accepted");

        const qsizetype max = TLineFramer::MaxLineLength;
        const QByteArray chat = "CHAT ";
        // The limit covers the whole line with its word and CR, but not the LF. CHAT and its blank
        // take 5 bytes, so max - 5 letters fill it exactly; with CR LF there is room for one
        // letter less.
        QTest::newRow("limit with LF") << chat + QByteArray(max - chat.size(), 'a') + "\n" << true;
        QTest::newRow("limit with CR LF") << chat + QByteArray(max - chat.size() - 1, 'a') + "\r\n" << true;
        QTest::newRow("one over with LF") << chat + QByteArray(max - chat.size() + 1, 'a') + "\n" << false;
        QTest::newRow("one over through the CR") << chat + QByteArray(max - chat.size(), 'a') + "\r\n"
                                                 << false;
        // The connection fails as soon as the limit is passed; it does not wait for a line end
        // that may never come.
        QTest::newRow("one over, no LF yet") << chat + QByteArray(max - chat.size() + 1, 'a') << false;
        QTest::newRow("far over") << QByteArray(1 << 20, 'a') << false;
    }

    void enforcesTheLineLimit()
    {
        QFETCH(QByteArray, sent);
        QFETCH(bool, accepted);

        TRawPeer peer;
        QVERIFY(servedPeer(peer));
        QSignalSpy failed(lastConnection.data(), &TLineConnection::readFailed);
        peer.Send(sent);
        if (accepted) {
            QTRY_COMPARE(peer.Received, QByteArray("205 Ok\r\n"));
            QCOMPARE(events.size(), 1);
            // For ten letters the sent line is 15 bytes without its line end, and the entry
            // CHAT[aaaaaaaaaa] is 16: the opening bracket takes the place of the blank and the
            // closing one is added.
            QCOMPARE(events.first().size(), sent.trimmed().size() + 1); // "CHAT[" + text + "]"
            return;
        }
        QTRY_VERIFY(peer.Closed);
        // An overlong line gets no 500 answer; the peer just sees the close, and the reason goes
        // to the creator's side through readFailed.
        QCOMPARE(peer.Received, QByteArray());
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().first().toByteArray(), QByteArray("Max line length exceeded."));
        QVERIFY(events.isEmpty());
    }

    void windows1251GoesOutUnchanged()
    {
        TRawPeer peer;
        QVERIFY(servedPeer(peer));
        lastConnection->WriteLine("CHAT " + windows1251Bytes());
        QTRY_COMPARE(peer.Received, "CHAT " + windows1251Bytes() + "\r\n");
    }

    void turnsAwayASecondConnectionUntilTheFirstEnds()
    {
        TRawPeer first;
        QVERIFY(servedPeer(first));

        TRawPeer second;
        second.ConnectTo(server->ServerPort());
        second.Send("NAME Second\r\n");
        QTRY_VERIFY(second.Closed);
        QCOMPARE(second.Received, TurnedAway);
        // Neither the connect handler nor the NAME handler ran for the second joiner.
        QVERIFY(events.isEmpty());

        // The running connection is undisturbed.
        first.Send("CHAT still here\r\n");
        QTRY_COMPARE(first.Received, QByteArray("205 Ok\r\n"));

        first.Close();
        // The server sees the close some turns of the event loop later. Connecting before the
        // place is free would get the third joiner turned away as well.
        QTRY_VERIFY(!server->ServedConnection());
        TRawPeer third;
        QVERIFY(servedPeer(third));
    }

    // Every joiner sends its NAME at once, so the refusal meets a line it never reads; closing on that line
    // sends a reset that can take the refusal with it. The race is lost only now and then, hence the rounds.
    void aTurnedAwayJoinerThatSentItsNameGetsTheRefusal()
    {
        TRawPeer first;
        QVERIFY(servedPeer(first));

        for (int round = 0; round < 40; ++round) {
            QTcpSocket second;
            second.connectToHost(QHostAddress::LocalHost, server->ServerPort());
            second.write("NAME Second\r\n");
            // Connected with nothing left to write means that the NAME line has been handed to the
            // system and will meet the refusal.
            QVERIFY(Spin(
                [&] { return second.state() == QAbstractSocket::ConnectedState && !second.bytesToWrite(); }));
            // Read below Qt, so that a reset shows apart from an orderly end: a joiner on a system that drops
            // what it has not read yet when a reset comes would have lost the line.
            const int descriptor = ::dup(int(second.socketDescriptor()));
            // The duplicated descriptor keeps the connection alive when Qt lets go of its own, so
            // from here on nothing but the recv below reads from it.
            second.abort();
            QByteArray received;
            ssize_t got = 1;
            QVERIFY(Spin([&] {
                char buffer[256];
                // The server runs on this same thread, so a blocking recv would stop the very code
                // it is waiting for.
                got = ::recv(descriptor, buffer, sizeof buffer, MSG_DONTWAIT);
                if (got > 0)
                    received.append(buffer, got);
                // 0 is the orderly end and any other error is final, such as a reset. EAGAIN and
                // EWOULDBLOCK just mean that nothing has arrived yet.
                return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
            }));
            // Saved at once, because the calls that follow may overwrite errno.
            const int error = errno;
            ::close(descriptor);
            QVERIFY2(got == 0, qPrintable(QString("round %1: %2").arg(round).arg(strerror(error))));
            QCOMPARE(received, TurnedAway);
        }
        QVERIFY(events.isEmpty());
    }

    // A joiner that never closes still gives its socket back once the drain has had its time.
    void aTurnedAwayJoinerThatNeverClosesIsReleased()
    {
        TRawPeer first;
        QVERIFY(servedPeer(first));

        // While a refused socket is being drained it is a direct child of the server, which makes
        // it countable from here. The first peer's connection does not show up in this count, as
        // the waits for 1 and then 0 rely on.
        const auto turnedAway = [this] {
            return server->findChildren<QTcpSocket *>(Qt::FindDirectChildrenOnly).size();
        };
        TRawPeer second;
        // Left unread, the refusal fills the buffer and Qt stops reading, so this side never sees the end.
        second.Reading = false;
        second.Socket()->setReadBufferSize(1);
        second.ConnectTo(server->ServerPort());
        second.Send("NAME Second\r\n");
        // The socket has to be seen once before its release is awaited; otherwise a count of 0
        // from before the refusal would already pass.
        QVERIFY(Spin([&] { return turnedAway() == 1; }));
        // Three seconds beyond the drain limit leave room for a slow machine.
        QVERIFY(Spin([&] { return turnedAway() == 0; },
                     TLineServer::TurnAwayDrainLimit + std::chrono::seconds(3)));
    }

    void servesBothAddressFamilies_data()
    {
        QTest::addColumn<QHostAddress>("address");
        QTest::newRow("IPv4") << QHostAddress(QHostAddress::LocalHost);
        QTest::newRow("IPv6") << QHostAddress(QHostAddress::LocalHostIPv6);
    }

    void servesBothAddressFamilies()
    {
        QFETCH(QHostAddress, address);
        if (address.protocol() == QAbstractSocket::IPv6Protocol && !server->ListensOnIPv6())
            QSKIP("This system has no IPv6");

        TRawPeer peer;
        peer.ConnectTo(server->ServerPort(), address);
        QTRY_COMPARE(peer.Received, Greeting);
    }

    void stopListeningClosesEverything()
    {
        TRawPeer peer;
        QVERIFY(servedPeer(peer));
        // Read while the server still listens, to try the same port again after the stop.
        const quint16 port = server->ServerPort();

        // The creator leaving: its QUIT still goes out before the close.
        TLineConnection *connection = lastConnection;
        connection->WriteLine("QUIT");
        // The test goes on using the plain pointer after this call, so StopListening() must close
        // the connection without deleting the object at once.
        server->StopListening();
        QVERIFY(!server->IsListening());
        // Checked with no event loop turn in between: the place is given up within the call
        // itself.
        QCOMPARE(server->ServedConnection(), nullptr);
        QCOMPARE(FailureOf([&] { connection->WriteLine("CHAT x"); }),
                 QByteArray("Connection Closed Gracefully."));

        QTRY_VERIFY(peer.Closed);
        QCOMPARE(peer.Received, QByteArray("QUIT\r\n"));

        TRawPeer late;
        // Attached before the attempt, so that a refusal reported at once is not missed.
        QSignalSpy refused(late.Socket(), &QTcpSocket::errorOccurred);
        late.ConnectTo(port);
        QTRY_COMPARE(refused.count(), 1);
        QCOMPARE(late.Socket()->error(), QAbstractSocket::ConnectionRefusedError);
    }

    void bindFailureLeavesNothingBound_data()
    {
        QTest::addColumn<QHostAddress>("taken");
        QTest::newRow("IPv4 taken") << QHostAddress(QHostAddress::AnyIPv4);
        QTest::newRow("IPv6 taken") << QHostAddress(QHostAddress::AnyIPv6);
    }

    void bindFailureLeavesNothingBound()
    {
        QFETCH(QHostAddress, taken);
        const bool hasIPv6 = server->ListensOnIPv6();
        if (taken.protocol() == QAbstractSocket::IPv6Protocol && !hasIPv6)
            QSKIP("This system has no IPv6");
        // A port that was free a moment ago on both families; dropping the server hands it over to
        // the blocker.
        const quint16 port = server->ServerPort();
        server.reset();

        QTcpServer blocker;
        QVERIFY(blocker.listen(taken, port));
        TLineServer failing(gameHandlers());
        // With one family taken the whole start fails, even if the other family could have been
        // bound.
        QCOMPARE(FailureOf([&] { failing.StartListening(port); }),
                 QByteArray("Could not bind socket. Address and port are already in use."));
        QVERIFY(!failing.IsListening());
        // The command table, with its Help entry, is still there after the failed start.
        QVERIFY(failing.Commands().HasHelp());

        // Whatever the failed start had bound is free again: both families bind once the blocker is gone.
        blocker.close();
        // The failed server is still alive here, so a successful bind shows that the start itself
        // let go of the port and not the destructor.
        QTcpServer ipv4;
        QVERIFY(ipv4.listen(QHostAddress::AnyIPv4, port));
        if (hasIPv6) {
            // Qt binds AnyIPv6 to IPv6 alone, so it can share the port with the IPv4 listener
            // above.
            QTcpServer ipv6;
            QVERIFY(ipv6.listen(QHostAddress::AnyIPv6, port));
        }
    }

    void writesFailAfterThePeerClosed()
    {
        TRawPeer peer;
        QVERIFY(servedPeer(peer));
        QSignalSpy peerClosed(lastConnection.data(), &TLineConnection::peerClosed);
        QSignalSpy closed(lastConnection.data(), &TLineConnection::closed);
        TLineConnection *connection = lastConnection;
        peer.Close();
        QTRY_COMPARE(peerClosed.count(), 1);
        // An end that comes from the other side is reported as peerClosed; closed is kept for a
        // close made on this side.
        QCOMPARE(closed.count(), 0);
        QCOMPARE(FailureOf([&] { connection->WriteLine("TURN 1 2 4"); }),
                 QByteArray("Connection Closed Gracefully."));
    }

    // Lines the joiner sent right before it closed are still handled, in order.
    void readsWhatArrivedBeforeThePeerClosed()
    {
        quitAction = QuitAction::LeaveOpen;
        TRawPeer peer;
        QVERIFY(servedPeer(peer));
        QSignalSpy ended(lastConnection.data(), &TLineConnection::ended);
        peer.Send("TURN 5 6 8\r\nCHAT bye\r\n");
        // Closing straight after sending lets the end of the stream arrive close behind the lines,
        // or together with them.
        peer.Close();
        QTRY_COMPARE(ended.count(), 1);
        QCOMPARE(events, (QByteArrayList{"TURN 5 6 8", "CHAT[bye]"}));
    }

    // A joiner that sends without reading its answers is held back, not buffered without end; once it reads
    // again, every answer arrives, in order.
    void aPeerThatStopsReadingLosesNothing()
    {
        TRawPeer peer;
        QVERIFY(servedPeer(peer));
        // With a full buffer of 4096 bytes Qt stops reading from the system, so the answers pile
        // up on the way back to the server.
        peer.Socket()->setReadBufferSize(4096);
        peer.Reading = false;
        // Five bytes a line make 10 MB of input, and eight bytes an answer make 16 MB to come
        // back.
        const qsizetype count = 2'000'000;
        peer.Send(QByteArray("205\r\n").repeated(count));
        // Either the peer has got rid of its lines or its buffer is full of unread answers; after
        // that, reading may resume.
        QTRY_VERIFY(peer.Socket()->bytesToWrite() == 0 || peer.Socket()->bytesAvailable() == 4096);
        // 0 removes the limit on the buffer.
        peer.Socket()->setReadBufferSize(0);
        peer.Reading = true;
        // Qt does not announce again what is already in the buffer, so those bytes are fetched by
        // hand, ahead of what comes later.
        peer.Received += peer.Socket()->readAll();
        const QByteArray answers = QByteArray("205 Ok\r\n").repeated(count);
        // Polling compares sizes, which is cheap; the 16 MB of content are compared once, below.
        QTRY_COMPARE_WITH_TIMEOUT(peer.Received.size(), answers.size(), 60000);
        QVERIFY(peer.Received == answers);
    }

    void refusesLineBreaksInALine_data()
    {
        QTest::addColumn<QByteArray>("text");
        // Sent as it stands, this would reach the joiner as two lines, the second of them a QUIT
        // command.
        QTest::newRow("LF") << QByteArray("CHAT a\nQUIT");
        QTest::newRow("CR") << QByteArray("CHAT a\rb");
    }

    void refusesLineBreaksInALine()
    {
        QFETCH(QByteArray, text);
        TRawPeer peer;
        QVERIFY(servedPeer(peer));
        QVERIFY(FailureOf([&] { lastConnection->WriteLine(text); }) != "(no failure)");
        lastConnection->WriteLine("CHAT ok");
        // The exact match shows that no part of the refused text went out and that the connection
        // can still be used.
        QTRY_COMPARE(peer.Received, QByteArray("CHAT ok\r\n"));
    }

    // The creator's side of a whole game, line by line, with the bare socket playing the joiner.
    void playsAGameAsTheCreator()
    {
        TRawPeer joiner;
        // Connected without servedPeer(), which would clear the list: the final comparison wants
        // the game from \"connected\" on.
        joiner.ConnectTo(server->ServerPort());
        joiner.Send("NAME NJ\r\n");
        QTRY_COMPARE(joiner.Received, Greeting + "205 Ok\r\n");
        joiner.Send("205\r\n"); // the joiner's answer to the creator's NAME
        QTRY_COMPARE(joiner.Received, Greeting + "205 Ok\r\n205 Ok\r\n");
        joiner.Received.clear();

        lastConnection->WriteLine("TURN 0 0 4");
        // Waiting here fixes the order of the exchange before the joiner replies.
        QTRY_COMPARE(joiner.Received, QByteArray("TURN 0 0 4\r\n"));
        joiner.Send("205\r\nTURN 1 0 8\r\n");
        // Two answers follow the creator's move: one for the bare 205 and one for the joiner's
        // TURN.
        QTRY_COMPARE(joiner.Received, QByteArray("TURN 0 0 4\r\n205 Ok\r\n205 Ok\r\n"));
        joiner.Received.clear();

        lastConnection->WriteLine("CHAT hello");
        joiner.Send("CHAT hi\r\n");
        // The creator's line is written before the joiner's is read, so it comes ahead of the
        // answer.
        QTRY_COMPARE(joiner.Received, QByteArray("CHAT hello\r\n205 Ok\r\n"));

        joiner.Send("QUIT\r\n");
        QTRY_VERIFY(joiner.Closed);
        // The list holds what came from the joiner; the creator's own TURN and CHAT are written
        // directly and pass no handler. The bare 205 lines leave no entry.
        QCOMPARE(events, (QByteArrayList{"connected", "NAME NJ", "TURN 1 0 8", "CHAT[hi]", "QUIT"}));
    }
};

// Sockets and timers need an event loop, but no GUI.
QTEST_GUILESS_MAIN(LineServerTest)
#include "LineServer_test.moc"
