#pragma once

#include <QByteArray>
#include <cstdint>

// What a game session needs from the game it plays (TGame, in game/). Every call comes on the session's
// thread, in the order in which the peer's lines arrived.
class TSessionHost
{
public:
    // It is this player's move (the game's FMyTurn).
    virtual bool MyTurn() const = 0;
    // The board's value at a cell: cvOutside outside the stored board, cvEmpty on a free cell.
    virtual std::int32_t CellAt(std::int32_t x, std::int32_t y) const = 0;
    virtual void DoTurn(std::int32_t x, std::int32_t y, std::int32_t color) = 0;
    virtual void SetMyTurn(bool value) = 0;
    virtual void StartGame() = 0;
    // The peer's name (bytes from the wire) goes into the label of the peer's colour.
    virtual void ShowOpponentName(const QByteArray &name) = 0;
    // One line of the chat log, bytes from the wire or typed here.
    virtual void AddChatLine(const QByteArray &line) = 0;
    // A move was refused, so the two boards now differ: the peer's move by this side (reason is this side's
    // refusal), or this side's move by the peer (reason is the text of the peer's 500 answer). The wire
    // carries no more than the answer, which a peer may ignore; without this both players would wait for
    // each other.
    virtual void ShowRefusedMove(bool peersMove, const QByteArray &reason) = 0;
    // Asks for the reset; the window runs it later, on its own turn, unless the program is terminating.
    virtual void PostResetGame() = 0;
    // Taking moves back by consent (TTakeBackLine): the peer announced it, asks to take back the last
    // count of the moves on the board, or answers this side's request.
    virtual void PeerTakesBack() = 0;
    virtual void TakeBackAsked(std::int32_t moves, std::int32_t count) = 0;
    virtual void TakeBackAnswered(bool granted, std::int32_t moves, std::int32_t count) = 0;

protected:
    ~TSessionHost() = default;
};
