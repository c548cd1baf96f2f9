#pragma once

#include <QHostAddress>
#include <QObject>
#include <QTcpSocket>

// The other end of a connection in the tests: a bare socket that records every byte it receives, so that
// the tests compare exactly what went over the wire.
class RawPeer : public QObject
{
public:
    explicit RawPeer(QTcpSocket *socket = nullptr) : m_socket(socket ? socket : new QTcpSocket(this))
    {
        m_socket->setParent(this);
        connect(m_socket, &QTcpSocket::readyRead, this, [this] {
            if (reading)
                received += m_socket->readAll();
        });
        connect(m_socket, &QTcpSocket::disconnected, this, [this] { closed = true; });
        if (m_socket->isOpen())
            received += m_socket->readAll();
    }

    void connectTo(quint16 port, const QHostAddress &address = QHostAddress(QHostAddress::LocalHost))
    {
        m_socket->connectToHost(address, port);
    }
    bool isConnected() const { return m_socket->state() == QAbstractSocket::ConnectedState; }
    void send(const QByteArray &bytes) { m_socket->write(bytes); }
    void close() { m_socket->disconnectFromHost(); }
    QTcpSocket *socket() const { return m_socket; }

    QByteArray received;
    bool closed = false;
    bool reading = true; // false: bytes stay in the socket, and the sender is held back once its buffers fill

private:
    QTcpSocket *m_socket;
};
