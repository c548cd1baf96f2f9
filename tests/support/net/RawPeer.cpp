/*
 * Collects what a socket receives into Received, through readyRead and once at construction.
 */
#include "RawPeer.h"

TRawPeer::TRawPeer(QTcpSocket *socket) : FSocket(socket ? socket : new QTcpSocket(this))
{
    FSocket->setParent(this);
    connect(FSocket, &QTcpSocket::readyRead, this, [this] {
        if (Reading)
            Received += FSocket->readAll();
    });
    connect(FSocket, &QTcpSocket::disconnected, this, [this] { Closed = true; });
    // Bytes that came before the connection above raise no new signal.
    if (FSocket->isOpen())
        Received += FSocket->readAll();
}

void TRawPeer::ConnectTo(quint16 port, const QHostAddress &address)
{
    FSocket->connectToHost(address, port);
}
