#pragma once

#include "CommandTable.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class LineConnection;
class QTcpServer;
class QTcpSocket;
class TcpLineConnection;

// The creator's side: listens on one port on the IPv4 wildcard and, where the system has IPv6, on the IPv6
// wildcard, serves one connection at a time over both, and dispatches its lines through the creator's table.
class LineServer : public QObject
{
    Q_OBJECT

public:
    static constexpr int ListenBacklog = 15;

    // Runs for a newly served connection before its greeting and before anything it sent is read. A
    // ProtocolError it throws closes that connection without greeting it.
    using ConnectHandler = std::function<void(LineConnection &)>;

    explicit LineServer(const CommandHandlers &handlers, QObject *parent = nullptr);
    ~LineServer() override;

    void setConnectHandler(ConnectHandler handler) { m_connectHandler = std::move(handler); }

    // Binds and listens; port 0 takes a free port, the same on both addresses. Fails with ProtocolError
    // "Could not bind socket. Address and port are already in use." (or the system's reason when the port is
    // refused otherwise), and then nothing stays bound. Does nothing while already listening.
    void startListening(quint16 port);
    // Closes the listening sockets and every connection; written lines still go out. Nothing is read or
    // dispatched after it returns.
    void stopListening();

    bool isListening() const;
    bool listensOnIPv6() const;
    quint16 serverPort() const;
    // The connection being served, if any. An ended connection stays alive, closed, until the next one is
    // served or listening stops; hold it in a QPointer all the same.
    LineConnection *servedConnection() const;
    const CommandTable &commands() const { return m_commands; }

private:
    bool listenOn(QTcpServer *server, quint16 port, bool optional);
    void acceptPending(QTcpServer *server);
    void serve(QTcpSocket *socket);
    void turnAway(QTcpSocket *socket);

    CommandTable m_commands;
    ConnectHandler m_connectHandler;
    QTcpServer *m_ipv4 = nullptr;
    QTcpServer *m_ipv6 = nullptr;
    QPointer<TcpLineConnection> m_served;
    QList<QPointer<QTcpSocket>> m_turnedAway;
};
