#pragma once

#include "CommandTable.h"

#include <QByteArrayList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>

class LineConnection;
class QTcpSocket;
class TcpLineConnection;

// The joiner's side: connects to the creator over IPv4, dispatches the creator's lines through the joiner's
// table, and sends a command and waits for its answer (QUIT). Connecting and waiting never block: their
// outcome arrives as signals.
class LineClient : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds ConnectTimeLimit = std::chrono::seconds(120);

    // Runs once the connection is made, before anything the creator sent is read; it may write lines. A
    // ProtocolError (or other std::exception) it throws drops the connection and fails the connect with its
    // message.
    using ConnectedHandler = std::function<void(LineConnection &)>;

    explicit LineClient(const CommandHandlers &handlers, QObject *parent = nullptr);
    ~LineClient() override;

    void setConnectedHandler(ConnectedHandler handler) { m_connectedHandler = std::move(handler); }

    // Starts connecting to host (a dotted IPv4 address or a name resolved to IPv4) on port. The outcome is
    // connected() or connectFailed(): "Connect timed out." after timeLimit, or the system's reason (unknown
    // host, refused, unreachable). Throws ProtocolError while a connect is under way or a connection is open.
    void connectToHost(const QString &host, quint16 port,
                       std::chrono::milliseconds timeLimit = ConnectTimeLimit);
    // Drops a connect under way or an open connection without any signal (for the window's own end).
    void abort();

    bool isConnecting() const { return m_socket != nullptr; }
    bool isConnected() const;
    LineConnection *connection() const;
    const CommandTable &commands() const { return m_commands; }

    // Writes one line; fails with ProtocolError "Connection Closed Gracefully." when not connected.
    void writeLine(QByteArrayView text);
    // Closes the connection from this side; this is the close that is reported by disconnected().
    void close();

    // Writes a command line, then collects the next complete answer: empty and blank lines before it are
    // skipped, its first line is trimmed of blanks, and it ends with the first line shorter than four bytes
    // or with a blank as its fourth byte. The outcome is answerReceived() or, when the connection ends
    // first, waitFailed("Connection Closed Gracefully."). There is no time limit. Lines read meanwhile are
    // dispatched as usual as well. Throws like writeLine, and while another wait is under way.
    void sendAndWait(QByteArrayView command);
    bool isWaiting() const { return m_waiting; }

signals:
    // The connected handler has run; the lines the creator sent are read right after this signal.
    void connected();
    void connectFailed(const QByteArray &message);
    // The connection was closed from this side: by the QUIT entry after its answer, or by close().
    void disconnected();
    // The reader noticed that the creator closed the connection; nothing is written by this side.
    void peerClosed();
    // Reading stopped on a framing error ("Max line length exceeded."); the connection is closed.
    void readFailed(const QByteArray &message);
    void answerReceived(const QByteArrayList &answer);
    void waitFailed(const QByteArray &message);

private:
    void socketConnected();
    void connectFailedWith(const QByteArray &message);
    void dropSocket();
    void dropConnection();
    void collectAnswerLine(const QByteArray &line);
    void connectionEnded();

    CommandTable m_commands;
    ConnectedHandler m_connectedHandler;
    QTimer m_connectTimer;
    QTcpSocket *m_socket = nullptr; // the connect under way
    QPointer<TcpLineConnection> m_connection;
    bool m_waiting = false;
    QByteArrayList m_answer;
};
