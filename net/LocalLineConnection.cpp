/*
 * Links two connection objects in one process by having each post queued calls to the other. Data
 * and the end notice take the same queue, which keeps them in order. Closing cuts only the closing
 * end's link.
 */
#include "LocalLineConnection.h"

#include "ProtocolError.h"

#include <QMetaObject>

TLocalLineConnection::TLocalLineConnection(TCommandTable commands)
    : TLineConnection(std::move(commands), nullptr)
{
}

TLocalLineConnection::TPair TLocalLineConnection::MakePair(TCommandTable firstCommands,
                                                           TCommandTable secondCommands)
{
    std::unique_ptr<TLocalLineConnection> first(new TLocalLineConnection(std::move(firstCommands)));
    std::unique_ptr<TLocalLineConnection> second(new TLocalLineConnection(std::move(secondCommands)));
    // Neither end owns the other: when one is destroyed, the survivor's FPeer becomes null.
    first->FPeer = second.get();
    second->FPeer = first.get();
    return {std::move(first), std::move(second)};
}

void TLocalLineConnection::SendBytes(const QByteArray &bytes)
{
    if (!FPeer)
        throw TProtocolError(ProtocolMessages::ConnectionClosed);
    // Queued on the peer itself: a peer destroyed before the event loop comes round drops its bytes.
    TLocalLineConnection *peer = FPeer;
    QMetaObject::invokeMethod(
        peer, [peer, bytes] { peer->Receive(bytes); }, Qt::QueuedConnection);
}

void TLocalLineConnection::CloseTransport()
{
    if (!FPeer)
        return;
    TLocalLineConnection *peer = FPeer;
    // Cleared before posting, so a repeated close posts nothing and a later SendBytes throws.
    FPeer = nullptr;
    QMetaObject::invokeMethod(
        peer, [peer] { peer->TransportEnded(); }, Qt::QueuedConnection);
}
