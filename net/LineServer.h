#pragma once

#include "CommandTable.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>

class TLineConnection;
class QTcpServer;
class QTcpSocket;
class TTcpLineConnection;

// The creator's side: listens on one port on the IPv4 wildcard and, where the system has IPv6, on the IPv6
// wildcard, serves one connection at a time over both, and dispatches its lines through the creator's table.
class TLineServer : public QObject
{
    Q_OBJECT

public:
    static constexpr int ListenBacklog = 15;
    // How long a turned-away joiner may keep its socket open after the refusal went out.
    static constexpr std::chrono::milliseconds TurnAwayDrainLimit = std::chrono::seconds(2);

    // Runs for a newly served connection before its greeting and before anything it sent is read. A
    // TProtocolError it throws closes that connection without greeting it.
    using TConnectHandler = std::function<void(TLineConnection &)>;

    explicit TLineServer(const TCommandHandlers &handlers, QObject *parent = nullptr);
    ~TLineServer() override;

    void SetConnectHandler(TConnectHandler handler) { FConnectHandler = std::move(handler); }

    // Binds and listens; port 0 takes a free port, the same on both addresses. Fails with TProtocolError
    // "Could not bind socket. Address and port are already in use." (or the system's reason when the port is
    // refused otherwise), and then nothing stays bound. Does nothing while already listening.
    void StartListening(quint16 port);
    // Closes the listening sockets and every connection; written lines still go out. Nothing is read or
    // dispatched after it returns.
    void StopListening();
    // Serves a connection whose other end is part of this program (the computer player), as an accepted one
    // is served: the connect handler, then the greeting. Nothing listens. The caller keeps the other end,
    // which reads with peerCommands; it outlives this side's close, and learns of it as of a peer's.
    std::unique_ptr<TLineConnection> ServeInProcess(TCommandTable peerCommands);

    bool IsListening() const;
    bool ListensOnIPv6() const;
    quint16 ServerPort() const;
    // The connection being served, if any. An ended connection stays alive, closed, until the next one is
    // served or listening stops; hold it in a QPointer all the same.
    TLineConnection *ServedConnection() const;
    const TCommandTable &Commands() const { return FCommands; }

private:
    bool ListenOn(QTcpServer *server, quint16 port, bool optional);
    void AcceptPending(QTcpServer *server);
    void Serve(QTcpSocket *socket);
    // Makes connection the served one and greets it; false when its connect handler closed it.
    bool Begin(TLineConnection *connection);
    void TurnAway(QTcpSocket *socket);

    TCommandTable FCommands;
    TConnectHandler FConnectHandler;
    QTcpServer *FIPv4 = nullptr;
    QTcpServer *FIPv6 = nullptr;
    QPointer<TLineConnection> FServed;
    QList<QPointer<QTcpSocket>> FTurnedAway;
};
