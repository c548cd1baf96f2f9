#pragma once

#include <QByteArray>
#include <cstdint>

struct TCommand;

// Taking moves back by consent, this program's addition to the wire. A peer that does not know it answers
// the one "TAKEBACK ON" it ever gets with its two 400 lines (a joiner ignores it) and never announces it;
// only between two programs that both sent "TAKEBACK ON" are the other lines sent:
//
//   TAKEBACK ON                  this program takes moves back by consent; sent once, right after NAME
//   TAKEBACK ASK moves count     take back the last count (1 or 2) of the moves on the board, the first of
//                                them the asker's: his last move, or it and the answer to it
//   TAKEBACK YES moves count     granted: the sender has taken them back, the receiver does the same and has
//                                the move
//   TAKEBACK NO moves count      refused, or the request met a board that no longer has that many moves
//
// The asker makes no move until the answer. The asked side refuses at once a request that crossed a move in
// flight (its board holds a different number of moves) or its own request; a move it makes while the
// question is open refuses the question, its TURN going first. A TURN that reaches the asker while he waits
// ends his request: the refusal follows. So both boards end the same whatever crosses on the wire.
class TTakeBackLine
{
public:
    enum TKind { tkOn, tkAsk, tkYes, tkNo };

    static QByteArray Build(TKind kind, std::int32_t moves = 0, std::int32_t count = 0);
    // A received TAKEBACK line; a kind it does not know, or numbers that are missing, not integers or out
    // of range, fail with TProtocolError.
    explicit TTakeBackLine(const TCommand &command);

    TKind Kind() const { return FKind; }
    std::int32_t Moves() const { return FMoves; }
    std::int32_t Count() const { return FCount; }

private:
    TKind FKind = tkOn;
    std::int32_t FMoves = 0;
    std::int32_t FCount = 0;
};
