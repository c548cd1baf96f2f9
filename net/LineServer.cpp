#include "LineServer.h"

#include "LocalLineConnection.h"

#include "ProtocolError.h"
#include "TcpLineConnection.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

namespace
{

// The end of what this side sends, while what the other side sends is still read.
void ShutDownSending(qintptr descriptor)
{
    if (descriptor == -1)
        return;
#ifdef Q_OS_WIN
    ::shutdown(SOCKET(descriptor), SD_SEND);
#else
    ::shutdown(int(descriptor), SHUT_WR);
#endif
}

} // namespace

TLineServer::TLineServer(const TCommandHandlers &handlers, QObject *parent)
    : QObject(parent), FCommands(TCommandTable::CreatorTable(handlers))
{
}

TLineServer::~TLineServer()
{
    // Whoever listens to the connection may be going away with us: close it without telling anyone.
    if (FServed)
        FServed->blockSignals(true);
    StopListening();
}

void TLineServer::StartListening(quint16 port)
{
    // Help belongs to the table from the first attempt on, whether or not that attempt binds.
    FCommands.AppendHelp();
    if (IsListening())
        return;
    FIPv4 = new QTcpServer(this);
    FIPv6 = new QTcpServer(this);
    const bool bound = ListenOn(FIPv4, port, false) && ListenOn(FIPv6, FIPv4->serverPort(), true);
    if (!bound) {
        const QTcpServer *failed = FIPv4->isListening() ? FIPv6 : FIPv4;
        const QByteArray message = failed->serverError() == QAbstractSocket::AddressInUseError
                                       ? QByteArray(ProtocolMessages::AddressInUse)
                                       : "Could not bind socket. " + failed->errorString().toUtf8();
        StopListening();
        throw TProtocolError(message);
    }
    if (!FIPv6->isListening()) {
        delete FIPv6;
        FIPv6 = nullptr;
    }
}

// Binds one wildcard address. The IPv6 one is optional: a system without IPv6 listens on IPv4 alone.
bool TLineServer::ListenOn(QTcpServer *server, quint16 port, bool optional)
{
    server->setListenBacklogSize(ListenBacklog);
    const QHostAddress address(optional ? QHostAddress::AnyIPv6 : QHostAddress::AnyIPv4);
    if (server->listen(address, port)) {
        connect(server, &QTcpServer::newConnection, this, [this, server] { AcceptPending(server); });
        return true;
    }
    if (!optional)
        return false;
    switch (server->serverError()) {
    case QAbstractSocket::UnsupportedSocketOperationError:
    case QAbstractSocket::SocketAddressNotAvailableError:
        return true;
    default:
        return false;
    }
}

void TLineServer::StopListening()
{
    for (QTcpServer **server : {&FIPv4, &FIPv6}) {
        if (*server) {
            (*server)->close();
            delete *server;
            *server = nullptr;
        }
    }
    if (TLineConnection *served = FServed) {
        FServed = nullptr;
        served->Close();
        served->deleteLater();
    }
    for (const QPointer<QTcpSocket> &socket : std::as_const(FTurnedAway)) {
        if (socket)
            socket->abort();
    }
    FTurnedAway.clear();
}

bool TLineServer::IsListening() const
{
    return FIPv4 && FIPv4->isListening();
}

bool TLineServer::ListensOnIPv6() const
{
    return FIPv6 && FIPv6->isListening();
}

quint16 TLineServer::ServerPort() const
{
    return IsListening() ? FIPv4->serverPort() : 0;
}

TLineConnection *TLineServer::ServedConnection() const
{
    return FServed && FServed->IsOpen() ? FServed.data() : nullptr;
}

void TLineServer::AcceptPending(QTcpServer *server)
{
    while (QTcpSocket *socket = server->nextPendingConnection()) {
        if (FServed && FServed->IsOpen())
            TurnAway(socket);
        else
            Serve(socket);
    }
}

void TLineServer::Serve(QTcpSocket *socket)
{
    auto *connection = new TTcpLineConnection(socket, FCommands, this, this);
    if (Begin(connection))
        connection->StartReading();
}

std::unique_ptr<TLineConnection> TLineServer::ServeInProcess(TCommandTable peerCommands)
{
    auto [ours, theirs] = TLocalLineConnection::MakePair(FCommands, std::move(peerCommands));
    TLineConnection *connection = ours.release();
    connection->setParent(this);
    Begin(connection);
    return std::move(theirs);
}

bool TLineServer::Begin(TLineConnection *connection)
{
    // The previous connection has ended, but was kept so that a session still holding it gets "Connection
    // Closed Gracefully." from a write instead of touching freed memory; the new one takes its place.
    if (FServed)
        FServed->deleteLater();
    FServed = connection;
    if (FConnectHandler) {
        try {
            FConnectHandler(*connection);
        } catch (const std::exception &) {
            connection->Close();
        }
    }
    if (!connection->IsOpen())
        return false;
    try {
        connection->WriteLine("200 helo");
    } catch (const TProtocolError &) {
    }
    return true;
}

// The second joiner gets one line and the door. Every joiner has sent its NAME by then, and a socket closed
// with unread bytes goes out as a reset that can destroy the line before the joiner reads it. So only the
// sending side is shut once the line is out, and what the joiner sends is read and dropped until it closes
// or TurnAwayDrainLimit has passed.
void TLineServer::TurnAway(QTcpSocket *socket)
{
    socket->setParent(this);
    FTurnedAway.append(socket);
    connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QObject::destroyed, this, [this] { FTurnedAway.removeAll(nullptr); });
    connect(socket, &QTcpSocket::bytesWritten, socket, [socket] {
        if (socket->bytesToWrite() == 0)
            ShutDownSending(socket->socketDescriptor());
    });
    auto *limit = new QTimer(socket);
    limit->setSingleShot(true);
    connect(limit, &QTimer::timeout, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    limit->start(TurnAwayDrainLimit);
    socket->write("300 Too many connections. Try again later.\r\n");
}
