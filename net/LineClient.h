#pragma once

#include "CommandTable.h"
#include "HostLookup.h"

#include <QByteArrayList>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>

class TLineConnection;
class QTcpSocket;
class TTcpLineConnection;

// The joiner's side: connects to the creator over IPv4 or IPv6, dispatches the creator's lines through the
// joiner's table, and sends a command and waits for its answer (QUIT). Connecting and waiting never block:
// their outcome arrives as signals.
class TLineClient : public QObject
{
    Q_OBJECT

public:
    // Why a connect failed, as far as the joiner can tell; the window words it for the player.
    enum class TFailure {
        cfOther,        // the message says what
        cfRefused,      // the machine answered, but nothing listens on the port
        cfTimedOut,     // nothing answered within the time limit
        cfHostNotFound, // the name has no address
        cfTurnedAway,   // the creator already plays with someone and sent its 300 line
        cfOtherPort,    // the address was typed with a port other than the game's
        cfNoNameServer, // no name server answered the lookup: the network or the server is down
        cfNoInterface,  // a link-local IPv6 address without an interface of this machine after its '%'
        cfUnreachable,  // the system has no way there: no route, the network is down
    };
    Q_ENUM(TFailure)

    static constexpr std::chrono::milliseconds ConnectTimeLimit = std::chrono::seconds(120);
    // The least time from the start of one round over a name's addresses to the start of the next: it
    // doubles from the first to the longest, so that a network that is down costs a few attempts.
    static constexpr std::chrono::milliseconds FirstRoundFloor = std::chrono::seconds(1);
    static constexpr std::chrono::milliseconds LongestRoundFloor = std::chrono::seconds(8);
    // A name's next address is tried this long after the previous one started, without waiting for it to
    // fail (Happy Eyeballs, RFC 8305): an address whose packets are dropped costs this instead of a minute.
    static constexpr std::chrono::milliseconds NextAddressDelay = std::chrono::milliseconds(250);
    // A connection made while other attempts are still connecting waits at most this long for the
    // creator's first line before it is taken all the same (a creator that greets nobody).
    static constexpr std::chrono::milliseconds GreetingWait = std::chrono::seconds(2);

    // Runs once the connection is made, before anything the creator sent is read; it may write lines. A
    // TProtocolError (or other std::exception) it throws drops the connection and fails the connect with its
    // message.
    using TConnectedHandler = std::function<void(TLineConnection &)>;
    // Looks a host name up and hands the answer to done; done may run at once or later on this thread.
    // THostLookup unless replaced (a test's names need no hosts file).
    using TLookup = std::function<void(const QString &name, std::function<void(THostLookup::TAnswer)> done)>;
    // Makes the socket of one connect attempt; the client takes it over. A plain QTcpSocket unless replaced
    // (a test's socket can fail the way a creator that drops the attempt makes it fail, without the wait).
    using TSocketFactory = std::function<QTcpSocket *()>;

    explicit TLineClient(const TCommandHandlers &handlers, QObject *parent = nullptr);
    ~TLineClient() override;

    void SetConnectedHandler(TConnectedHandler handler) { FConnectedHandler = std::move(handler); }
    void SetLookup(TLookup lookup) { FLookup = std::move(lookup); }
    void SetSocketFactory(TSocketFactory factory) { FSocketFactory = std::move(factory); }

    // Starts connecting to host on port: an IPv4 address, an IPv6 one with or without brackets, or a name,
    // whose addresses are tried NextAddressDelay apart, the game being the one the creator greets; any of
    // them may be followed by ":port", which must be this port. An address that times out in the system's own
    // connect (about a minute when the creator's firewall drops the attempt) has every address tried again,
    // in rounds at least the round floor apart, while timeLimit lasts. The outcome is connected() or
    // connectFailed(): "Connect timed out." after timeLimit, or the system's reason (unknown host, refused,
    // unreachable; refused wins over the others when addresses failed differently). Throws TProtocolError
    // while a connect is under way or a connection is open.
    void ConnectToHost(const QString &host, quint16 port,
                       std::chrono::milliseconds timeLimit = ConnectTimeLimit);
    // Drops a connect under way or an open connection without any signal (for the window's own end).
    void Abort();

    bool IsConnecting() const { return FConnecting; }
    bool IsConnected() const;
    TLineConnection *Connection() const;
    const TCommandTable &Commands() const { return FCommands; }

    // Writes one line; fails with TProtocolError "Connection Closed Gracefully." when not connected.
    void WriteLine(QByteArrayView text);
    // Closes the connection from this side; this is the close that is reported by disconnected().
    void Close();

    // Writes a command line, then collects the next complete answer: empty and blank lines before it are
    // skipped, its first line is trimmed of blanks, and it ends with the first line shorter than four bytes
    // or with a blank as its fourth byte. The outcome is answerReceived() or, when the connection ends
    // first, waitFailed("Connection Closed Gracefully."). There is no time limit. Lines read meanwhile are
    // dispatched as usual as well. Throws like WriteLine, and while another wait is under way.
    void SendAndWait(QByteArrayView command);
    bool IsWaiting() const { return FWaiting; }

signals:
    // The connected handler has run; the lines the creator sent are read right after this signal.
    void connected();
    void connectFailed(const QByteArray &message, TLineClient::TFailure reason);
    // The connection was closed from this side: by the QUIT entry after its answer, or by Close().
    void disconnected();
    // The reader noticed that the creator closed the connection; nothing is written by this side.
    void peerClosed();
    // Reading stopped on a framing error ("Max line length exceeded."); the connection is closed.
    void readFailed(const QByteArray &message);
    void answerReceived(const QByteArrayList &answer);
    void waitFailed(const QByteArray &message);

private:
    void TryAddresses(const THostLookup::TAnswer &answer);
    void StartRound();
    void ConnectNext();
    void SocketFailed(QTcpSocket *socket);
    void AttemptConnected(QTcpSocket *socket);
    void ReadGreeting(QTcpSocket *socket);
    void TakeLoneConnection();
    void SocketConnected(QTcpSocket *socket);
    void DropAttempt(QTcpSocket *socket);
    void EndRound(QAbstractSocket::SocketError error, const QByteArray &message);
    void ConnectFailedWith(const QByteArray &message, TFailure reason);
    void DropSocket();
    void DropConnection();
    void CollectAnswerLine(const QByteArray &line);
    void ConnectionEnded();

    TCommandTable FCommands;
    TConnectedHandler FConnectedHandler;
    QTimer FConnectTimer;
    // Holds the next round of addresses back until the floor since the last one has passed.
    QTimer FRoundTimer;
    QElapsedTimer FRoundStarted;
    std::chrono::milliseconds FRoundFloor = FirstRoundFloor;
    TLookup FLookup;
    TSocketFactory FSocketFactory;
    bool FConnecting = false;
    // Tells the lookup of the current connect from a late one of an earlier connect.
    int FAttempt = 0;
    QList<QHostAddress> FAddresses;
    qsizetype FNextAddress = 0;
    quint16 FPort = 0;
    bool FSawTimeout = false;
    bool FSawRefusal = false;
    QByteArray FRefusal;
    // The attempts under way, in the order they started; a socket in FConnected has made its connection and
    // waits for the creator's first line.
    QList<QTcpSocket *> FSockets;
    QList<QTcpSocket *> FConnected;
    QTimer FNextAddressTimer;
    QTimer FGreetingTimer;
    QPointer<TTcpLineConnection> FConnection;
    bool FWaiting = false;
    QByteArrayList FAnswer;
};
