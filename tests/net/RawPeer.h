#pragma once

#include <QHostAddress>
#include <QObject>
#include <QTcpSocket>

// The other end of a connection in the tests: a bare socket that records every byte it receives, so that
// the tests compare exactly what went over the wire.
class TRawPeer : public QObject
{
public:
    explicit TRawPeer(QTcpSocket *socket = nullptr) : FSocket(socket ? socket : new QTcpSocket(this))
    {
        FSocket->setParent(this);
        connect(FSocket, &QTcpSocket::readyRead, this, [this] {
            if (Reading)
                Received += FSocket->readAll();
        });
        connect(FSocket, &QTcpSocket::disconnected, this, [this] { Closed = true; });
        if (FSocket->isOpen())
            Received += FSocket->readAll();
    }

    void ConnectTo(quint16 port, const QHostAddress &address = QHostAddress(QHostAddress::LocalHost))
    {
        FSocket->connectToHost(address, port);
    }
    bool IsConnected() const { return FSocket->state() == QAbstractSocket::ConnectedState; }
    void Send(const QByteArray &bytes) { FSocket->write(bytes); }
    void Close() { FSocket->disconnectFromHost(); }
    QTcpSocket *Socket() const { return FSocket; }

    QByteArray Received;
    bool Closed = false;
    bool Reading = true; // false: bytes stay in the socket, and the sender is held back once its buffers fill

private:
    QTcpSocket *FSocket;
};
