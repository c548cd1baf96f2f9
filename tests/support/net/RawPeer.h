#pragma once

#include <QHostAddress>
#include <QObject>
#include <QTcpSocket>

// The other end of a connection in the tests: a bare socket that records every byte it receives, so that
// the tests compare exactly what went over the wire.
class TRawPeer : public QObject
{
public:
    // Without a socket the peer makes its own and connects with ConnectTo; a socket a server accepted is
    // taken over, and what already arrived on it is kept.
    explicit TRawPeer(QTcpSocket *socket = nullptr);

    void ConnectTo(quint16 port, const QHostAddress &address = QHostAddress(QHostAddress::LocalHost));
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
