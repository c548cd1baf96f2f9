#include "TcpLineConnection.h"

#include "ProtocolError.h"

#include <QPointer>
#include <QScopedValueRollback>
#include <QTcpSocket>

TcpLineConnection::TcpLineConnection(QTcpSocket *socket, CommandTable commands, QObject *socketKeeper,
                                     QObject *parent)
    : LineConnection(std::move(commands), parent), m_socket(socket), m_socketKeeper(socketKeeper)
{
    m_socket->setParent(this);
    // Qt would otherwise pull everything the peer sends into memory; this keeps the rest in the kernel.
    m_socket->setReadBufferSize(ChunkSize);
    // Every line is a whole message a player waits for; holding it back to fill a segment only adds delay.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(m_socket, &QTcpSocket::readyRead, this, &TcpLineConnection::readAvailable);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &TcpLineConnection::readAvailable);
    connect(m_socket, &QTcpSocket::disconnected, this, &TcpLineConnection::socketEnded);
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this] {
        if (m_socket && m_socket->state() != QAbstractSocket::ConnectedState)
            socketEnded();
    });
}

TcpLineConnection::~TcpLineConnection() = default;

void TcpLineConnection::startReading()
{
    m_reading = true;
    readAvailable();
    if (isOpen() && m_socket && m_socket->state() != QAbstractSocket::ConnectedState)
        socketEnded();
}

void TcpLineConnection::readAvailable()
{
    // A handler that spins an event loop must not start a second reader: this one goes on when it returns.
    if (!m_reading || m_insideRead)
        return;
    QScopedValueRollback guard(m_insideRead, true);
    const QPointer<TcpLineConnection> self(this);
    while (self && isOpen() && m_socket && m_socket->bytesAvailable() > 0 &&
           m_socket->bytesToWrite() < MaxPendingWrite)
        receive(m_socket->read(ChunkSize));
}

void TcpLineConnection::socketEnded()
{
    if (!isOpen())
        return;
    // The peer may have sent lines right before it closed; they are read first, as they arrived.
    if (m_reading)
        readAvailable();
    if (isOpen())
        transportEnded();
    releaseSocket();
}

void TcpLineConnection::sendBytes(const QByteArray &bytes)
{
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState ||
        m_socket->write(bytes) != bytes.size())
        throw ProtocolError(ProtocolMessages::ConnectionClosed);
}

void TcpLineConnection::closeTransport()
{
    releaseSocket();
}

void TcpLineConnection::releaseSocket()
{
    if (!m_socket)
        return;
    QTcpSocket *socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    if (socket->state() == QAbstractSocket::UnconnectedState) {
        socket->deleteLater();
        return;
    }
    // The socket lives on under its keeper until what was written has gone out.
    socket->setParent(m_socketKeeper);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    socket->disconnectFromHost();
}
