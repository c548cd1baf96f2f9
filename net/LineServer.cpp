#include "LineServer.h"

#include "ProtocolError.h"
#include "TcpLineConnection.h"

#include <QTcpServer>
#include <QTcpSocket>

LineServer::LineServer(const CommandHandlers &handlers, QObject *parent)
    : QObject(parent), m_commands(CommandTable::creatorTable(handlers))
{
}

LineServer::~LineServer()
{
    // Whoever listens to the connection may be going away with us: close it without telling anyone.
    if (m_served)
        m_served->blockSignals(true);
    stopListening();
}

void LineServer::startListening(quint16 port)
{
    // Help belongs to the table from the first attempt on, whether or not that attempt binds.
    m_commands.appendHelp();
    if (isListening())
        return;
    m_ipv4 = new QTcpServer(this);
    m_ipv6 = new QTcpServer(this);
    const bool bound = listenOn(m_ipv4, port, false) && listenOn(m_ipv6, m_ipv4->serverPort(), true);
    if (!bound) {
        const QTcpServer *failed = m_ipv4->isListening() ? m_ipv6 : m_ipv4;
        const QByteArray message = failed->serverError() == QAbstractSocket::AddressInUseError
                                       ? QByteArray(ProtocolMessages::AddressInUse)
                                       : "Could not bind socket. " + failed->errorString().toUtf8();
        stopListening();
        throw ProtocolError(message);
    }
    if (!m_ipv6->isListening()) {
        delete m_ipv6;
        m_ipv6 = nullptr;
    }
}

// Binds one wildcard address. The IPv6 one is optional: a system without IPv6 listens on IPv4 alone.
bool LineServer::listenOn(QTcpServer *server, quint16 port, bool optional)
{
    server->setListenBacklogSize(ListenBacklog);
    const QHostAddress address(optional ? QHostAddress::AnyIPv6 : QHostAddress::AnyIPv4);
    if (server->listen(address, port)) {
        connect(server, &QTcpServer::newConnection, this, [this, server] { acceptPending(server); });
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

void LineServer::stopListening()
{
    for (QTcpServer **server : {&m_ipv4, &m_ipv6}) {
        if (*server) {
            (*server)->close();
            delete *server;
            *server = nullptr;
        }
    }
    if (TcpLineConnection *served = m_served) {
        m_served = nullptr;
        served->close();
        served->deleteLater();
    }
    for (const QPointer<QTcpSocket> &socket : std::as_const(m_turnedAway)) {
        if (socket)
            socket->abort();
    }
    m_turnedAway.clear();
}

bool LineServer::isListening() const
{
    return m_ipv4 && m_ipv4->isListening();
}

bool LineServer::listensOnIPv6() const
{
    return m_ipv6 && m_ipv6->isListening();
}

quint16 LineServer::serverPort() const
{
    return isListening() ? m_ipv4->serverPort() : 0;
}

LineConnection *LineServer::servedConnection() const
{
    return m_served && m_served->isOpen() ? m_served.data() : nullptr;
}

void LineServer::acceptPending(QTcpServer *server)
{
    while (QTcpSocket *socket = server->nextPendingConnection()) {
        if (m_served && m_served->isOpen())
            turnAway(socket);
        else
            serve(socket);
    }
}

void LineServer::serve(QTcpSocket *socket)
{
    // The previous connection has ended, but was kept so that a session still holding it gets "Connection
    // Closed Gracefully." from a write instead of touching freed memory; the new one takes its place.
    if (m_served)
        m_served->deleteLater();
    auto *connection = new TcpLineConnection(socket, m_commands, this, this);
    m_served = connection;
    if (m_connectHandler) {
        try {
            m_connectHandler(*connection);
        } catch (const std::exception &) {
            connection->close();
        }
    }
    if (connection->isOpen()) {
        try {
            connection->writeLine("200 helo");
        } catch (const ProtocolError &) {
        }
        connection->startReading();
    }
}

// The second joiner gets one line and the door. What it sent is drained unread, so that the close goes out
// as an orderly end instead of a reset that could destroy the line before the joiner reads it.
void LineServer::turnAway(QTcpSocket *socket)
{
    socket->setParent(this);
    m_turnedAway.append(socket);
    connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QObject::destroyed, this, [this] { m_turnedAway.removeAll(nullptr); });
    socket->write("300 Too many connections. Try again later.\r\n");
    socket->disconnectFromHost();
}
