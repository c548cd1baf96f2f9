#pragma once

#include "CommandTable.h"

#include <QByteArrayList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>

class TLineConnection;
class QTcpSocket;
class TTcpLineConnection;

// The joiner's side: connects to the creator over IPv4, dispatches the creator's lines through the joiner's
// table, and sends a command and waits for its answer (QUIT). Connecting and waiting never block: their
// outcome arrives as signals.
class TLineClient : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds ConnectTimeLimit = std::chrono::seconds(120);

    // Runs once the connection is made, before anything the creator sent is read; it may write lines. A
    // TProtocolError (or other std::exception) it throws drops the connection and fails the connect with its
    // message.
    using TConnectedHandler = std::function<void(TLineConnection &)>;

    explicit TLineClient(const TCommandHandlers &handlers, QObject *parent = nullptr);
    ~TLineClient() override;

    void SetConnectedHandler(TConnectedHandler handler) { FConnectedHandler = std::move(handler); }

    // Starts connecting to host (a dotted IPv4 address or a name resolved to IPv4) on port. The outcome is
    // connected() or connectFailed(): "Connect timed out." after timeLimit, or the system's reason (unknown
    // host, refused, unreachable). Throws TProtocolError while a connect is under way or a connection is
    // open.
    void ConnectToHost(const QString &host, quint16 port,
                       std::chrono::milliseconds timeLimit = ConnectTimeLimit);
    // Drops a connect under way or an open connection without any signal (for the window's own end).
    void Abort();

    bool IsConnecting() const { return FSocket != nullptr; }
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
    void connectFailed(const QByteArray &message);
    // The connection was closed from this side: by the QUIT entry after its answer, or by Close().
    void disconnected();
    // The reader noticed that the creator closed the connection; nothing is written by this side.
    void peerClosed();
    // Reading stopped on a framing error ("Max line length exceeded."); the connection is closed.
    void readFailed(const QByteArray &message);
    void answerReceived(const QByteArrayList &answer);
    void waitFailed(const QByteArray &message);

private:
    void SocketConnected();
    void ConnectFailedWith(const QByteArray &message);
    void DropSocket();
    void DropConnection();
    void CollectAnswerLine(const QByteArray &line);
    void ConnectionEnded();

    TCommandTable FCommands;
    TConnectedHandler FConnectedHandler;
    QTimer FConnectTimer;
    QTcpSocket *FSocket = nullptr; // the connect under way
    QPointer<TTcpLineConnection> FConnection;
    bool FWaiting = false;
    QByteArrayList FAnswer;
};
