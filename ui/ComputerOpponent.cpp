/*
 * Plays blue as a peer at the other end of a line connection. An accepted red TURN updates the
 * private position and starts a search; the move found comes back through the event loop, is
 * played on the same position and is written out as a TURN of its own. The side to move is set
 * after each accepted move, before the next step relies on it.
 */
#include "ComputerOpponent.h"

#include "Command.h"
#include "LineConnection.h"
#include "Space.h"
#include "WindowText.h"

#include <QMetaObject>

QByteArray TComputerOpponent::Name()
{
    return FromWindowText(QStringLiteral("Компьютер"));
}

TComputerOpponent::TComputerOpponent(TLevel level, QObject *parent) : QObject(parent), FSearch(level)
{
    FPosition.SetSideToMove(cvRed);
}

TComputerOpponent::~TComputerOpponent()
{
    // The search's callback uses this object, so the search must have ended before the members go;
    // cancelling first keeps the wait short.
    FSearch.Cancel();
    FSearch.Wait();
}

TCommandTable TComputerOpponent::Commands()
{
    TCommandHandlers handlers;
    handlers.Turn = [this](const TCommand &command) { TURNCommand(command); };
    return TCommandTable::JoinerTable(handlers);
}

void TComputerOpponent::Attach(std::unique_ptr<TLineConnection> connection)
{
    FConnection = std::move(connection);
    FConnection->WriteLine("NAME " + Name());
}

// "TURN x y colour": the player's move, checked as the window checks the computer's.
void TComputerOpponent::TURNCommand(const TCommand &command)
{
    const std::int32_t x = command.IntParam(0);
    const std::int32_t y = command.IntParam(1);
    const std::int32_t colour = command.IntParam(2);
    // The colour is tested first, so a command for another colour never reaches the position.
    if (colour != cvRed || !FPosition.Play(x, y, colour).Accepted)
        return;
    FPosition.SetSideToMove(cvBlue);
    Think();
}

void TComputerOpponent::Think()
{
    const std::uint64_t searchNumber = ++FSearchNumber;
    TSearchLimits limits;
    // Posted to this object: a move that arrives after the game was left goes with the object.
    FSearch.Start(FPosition, limits, [this, searchNumber](TMove move) {
        QMetaObject::invokeMethod(
            this, [this, searchNumber, move] { PlayFound(searchNumber, move); }, Qt::QueuedConnection);
    });
}

void TComputerOpponent::PlayFound(std::uint64_t searchNumber, TMove move)
{
    // A move from an outdated search is dropped before it touches the position: once search 2 has
    // begun, a late move numbered 1 fails here.
    if (searchNumber != FSearchNumber || !FConnection || !FConnection->IsOpen())
        return;
    if (!FPosition.Play(move.x, move.y, cvBlue).Accepted)
        return;
    FPosition.SetSideToMove(cvRed);
    FConnection->WriteLine("TURN " + QByteArray::number(move.x) + ' ' + QByteArray::number(move.y) + ' ' +
                           QByteArray::number(cvBlue));
}
