#pragma once

#include "LineConnection.h"

class QTcpSocket;

// A LineConnection over a connected TCP socket. Reading starts with startReading(), so that the owner can run
// its connect handler first; it goes chunk by chunk, so that at most one chunk and one partial line are held.
// Connections are released with deleteLater() by their owner once they have ended; never delete one directly.
class TcpLineConnection final : public LineConnection
{
    Q_OBJECT

public:
    static constexpr qint64 ChunkSize = 64 * 1024;
    // Reading pauses while this much is still waiting to go out, so that a peer that sends lines without
    // reading the answers is held back by TCP instead of filling our memory.
    static constexpr qint64 MaxPendingWrite = 1024 * 1024;

    // Takes over the socket. Once the connection is closed, the socket is handed to socketKeeper, which
    // outlives it until the last written bytes are out.
    TcpLineConnection(QTcpSocket *socket, CommandTable commands, QObject *socketKeeper, QObject *parent);
    ~TcpLineConnection() override;

    void startReading();

protected:
    void sendBytes(const QByteArray &bytes) override;
    void closeTransport() override;

private:
    void readAvailable();
    void socketEnded();
    void releaseSocket();

    QTcpSocket *m_socket;
    QObject *m_socketKeeper;
    bool m_reading = false;
    bool m_insideRead = false;
};
