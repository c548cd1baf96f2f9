#pragma once

#include "BackgroundSearch.h"
#include "CommandTable.h"
#include "Position.h"
#include "Space.h"

#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class TLineConnection;
struct TCommand;

// The computer as the other player of a game. It is one more kind of peer: the far end of an in-process
// connection that speaks the joiner's lines (its NAME once, then a TURN for each of its moves, "205" to
// every line it takes), so the session and the game play it exactly as a joiner across the network.
// The engine thinks on a worker thread; its move comes back to this object's thread as a queued call.
//
// Its position keeps to the board's stored area, so every move it finds is one the session takes. Should
// the session refuse one all the same, the computer takes the move back and looks again without that
// cell: a game never waits on a refused move.
class TComputerOpponent : public QObject
{
    Q_OBJECT

public:
    // The name the computer introduces itself with, in Windows-1251 like every name on the wire.
    static QByteArray Name();
    // A seed of its own for every game, so that a player who repeats his moves meets other mistakes.
    static std::uint32_t FreshSeed();

    TComputerOpponent(TLevel level, std::uint32_t seed, QObject *parent = nullptr);
    // Stops a search still running; its move is dropped.
    ~TComputerOpponent() override;

    // The joiner's table this opponent reads its end of the connection with.
    TCommandTable Commands();
    // Takes its end of the connection and introduces itself.
    void Attach(std::unique_ptr<TLineConnection> connection);
    // Drops the search running now: the move it finds, or found and has not yet written, is never played.
    void StopThinking();
    // The board's moves were taken back to `turns`: stops thinking and plays its position again from them,
    // keeping the stored area as grown (the board keeps it too). The player moves next.
    void TakeBack(const std::vector<TSpaceTurn> &turns);
    // Plays its position from a kept game's moves, and thinks at once when the player's move was the last.
    void Resume(const std::vector<TSpaceTurn> &turns);

private:
    void TURNCommand(const TCommand &command);
    void AnswerReceived(const QByteArray &line);
    void Think();
    void PlayFound(std::uint64_t searchNumber, TMove move);

    TPosition FPosition;
    TBackgroundSearch FSearch;
    std::unique_ptr<TLineConnection> FConnection;
    // Numbers each search, so that a move found for a position that has moved on is dropped.
    std::uint64_t FSearchNumber = 0;
    // The position before the computer's last move, until the player's next move shows it was taken.
    std::optional<TPosition> FBeforeOwnMove;
    std::optional<TMove> FOwnMove;
    // Cells the session refused on this turn; the next search treats them as walls.
    std::vector<TMove> FRefused;
};
