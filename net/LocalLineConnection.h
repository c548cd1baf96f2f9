#pragma once

#include "LineConnection.h"

#include <QPointer>

#include <memory>
#include <utility>

// One end of a connection inside this process, for a peer that is part of the program (the computer
// player). What one end writes reaches the other on a later pass of the event loop, as bytes from a socket
// would, so a handler never runs inside the call that wrote its line, and lines arrive in the order they
// were written. Closing one end lets its written lines arrive first and then ends the other end.
class TLocalLineConnection final : public TLineConnection
{
    Q_OBJECT

public:
    using TPair = std::pair<std::unique_ptr<TLocalLineConnection>, std::unique_ptr<TLocalLineConnection>>;

    // Two connected ends; each dispatches what it reads through its own table.
    static TPair MakePair(TCommandTable firstCommands, TCommandTable secondCommands);

protected:
    void SendBytes(const QByteArray &bytes) override;
    void CloseTransport() override;

private:
    explicit TLocalLineConnection(TCommandTable commands);

    QPointer<TLocalLineConnection> FPeer;
};
