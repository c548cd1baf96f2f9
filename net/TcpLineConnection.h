#pragma once

#include "LineConnection.h"

class QTcpSocket;

// A TLineConnection over a connected TCP socket. Reading starts with StartReading(), so that the owner can
// run its connect handler first; it goes chunk by chunk, and reads the next chunk only once the lines of the
// last one are handled, so that at most one chunk and one partial line are held. Connections are released
// with deleteLater() by their owner once they have ended; never delete one directly.
class TTcpLineConnection final : public TLineConnection
{
    Q_OBJECT

public:
    // What one read takes from the socket: a flood of long lines needs few passes of the event loop, and the
    // framer never holds more than one line and one chunk.
    static constexpr qint64 ChunkSize = 256 * 1024;
    // Reading pauses while this much is still waiting to go out, so that a peer that sends lines without
    // reading the answers is held back by TCP instead of filling our memory.
    static constexpr qint64 MaxPendingWrite = 1024 * 1024;

    // Takes over the socket. Once the connection is closed, the socket is handed to socketKeeper, which
    // outlives it until the last written bytes are out.
    TTcpLineConnection(QTcpSocket *socket, TCommandTable commands, QObject *socketKeeper, QObject *parent);
    ~TTcpLineConnection() override;

    void StartReading();

protected:
    void SendBytes(const QByteArray &bytes) override;
    void CloseTransport() override;
    void ReceiveMore() override;

private:
    void ReadAvailable();
    void SocketEnded();
    void ReleaseSocket();

    QTcpSocket *FSocket;
    QObject *FSocketKeeper;
    bool FReading = false;
    bool FInsideRead = false;
};
