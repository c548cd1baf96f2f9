#include "TcpLineConnection.h"

#include "ProtocolError.h"

#include <QPointer>
#include <QScopedValueRollback>
#include <QTcpSocket>

TTcpLineConnection::TTcpLineConnection(QTcpSocket *socket, TCommandTable commands, QObject *socketKeeper,
                                       QObject *parent)
    : TLineConnection(std::move(commands), parent), FSocket(socket), FSocketKeeper(socketKeeper)
{
    FSocket->setParent(this);
    // Qt would otherwise pull everything the peer sends into memory; this keeps the rest in the kernel.
    FSocket->setReadBufferSize(ChunkSize);
    // Every line is a whole message a player waits for; holding it back to fill a segment only adds delay.
    FSocket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(FSocket, &QTcpSocket::readyRead, this, &TTcpLineConnection::ReadAvailable);
    connect(FSocket, &QTcpSocket::bytesWritten, this, &TTcpLineConnection::ReadAvailable);
    connect(FSocket, &QTcpSocket::disconnected, this, &TTcpLineConnection::SocketEnded);
    connect(FSocket, &QTcpSocket::errorOccurred, this, [this] {
        if (FSocket && FSocket->state() != QAbstractSocket::ConnectedState)
            SocketEnded();
    });
}

TTcpLineConnection::~TTcpLineConnection() = default;

void TTcpLineConnection::StartReading()
{
    FReading = true;
    ReadAvailable();
    if (IsOpen() && FSocket && FSocket->state() != QAbstractSocket::ConnectedState)
        SocketEnded();
}

void TTcpLineConnection::ReadAvailable()
{
    // A handler that spins an event loop must not start a second reader: this one goes on when it returns.
    if (!FReading || FInsideRead)
        return;
    QScopedValueRollback guard(FInsideRead, true);
    const QPointer<TTcpLineConnection> self(this);
    while (self && IsOpen() && !HasBacklog() && FSocket && FSocket->bytesAvailable() > 0 &&
           FSocket->bytesToWrite() < MaxPendingWrite)
        ReceiveFrom(*FSocket, ChunkSize);
}

void TTcpLineConnection::ReceiveMore()
{
    ReadAvailable();
}

void TTcpLineConnection::SocketEnded()
{
    if (!IsOpen() || !FSocket)
        return;
    // The peer may have sent lines right before it closed; they are all taken from the socket now, which goes
    // away, and handled as they arrived, before the end is reported.
    if (FReading) {
        const QPointer<TTcpLineConnection> self(this);
        while (self && IsOpen() && FSocket && FSocket->bytesAvailable() > 0)
            ReceiveFrom(*FSocket, ChunkSize);
        if (!self)
            return;
    }
    if (IsOpen())
        TransportEnded();
    ReleaseSocket();
}

void TTcpLineConnection::SendBytes(const QByteArray &bytes)
{
    if (!FSocket || FSocket->state() != QAbstractSocket::ConnectedState ||
        FSocket->write(bytes) != bytes.size())
        throw TProtocolError(ProtocolMessages::ConnectionClosed);
}

void TTcpLineConnection::CloseTransport()
{
    ReleaseSocket();
}

void TTcpLineConnection::ReleaseSocket()
{
    if (!FSocket)
        return;
    QTcpSocket *socket = FSocket;
    FSocket = nullptr;
    socket->disconnect(this);
    if (socket->state() == QAbstractSocket::UnconnectedState) {
        socket->deleteLater();
        return;
    }
    // The socket lives on under its keeper until what was written has gone out.
    socket->setParent(FSocketKeeper);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    socket->disconnectFromHost();
}
