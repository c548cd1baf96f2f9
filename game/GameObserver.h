#pragma once

#include "LineClient.h"

#include <QByteArray>
#include <cstdint>

class TScore;

// What the game tells the window it is shown in. Every call comes on the game's thread, in the order the
// game changed; a call made while the peer's line is handled may fail, and the peer then hears of it.
class TGameObserver
{
public:
    // The board grew (flags as TSpace's OnChange) or is a new one (0).
    virtual void SpaceChanged(std::uint32_t flags) = 0;
    // A mark was placed, the player's or the peer's; a line of five it made is counted before this.
    virtual void TurnDone(std::int32_t x, std::int32_t y, std::int32_t color) = 0;
    // A line of five was made; the score has counted it.
    virtual void ScoreChanged(const TScore &score) = 0;
    // The move just made scored a line of five in color, counted in score; told once, on each side's own
    // board, after ScoreChanged.
    virtual void LineScored(std::int32_t color, const TScore &score) = 0;
    virtual void MyTurnChanged(bool myTurn) = 0;
    // Both players are there: the creator has its joiner, the joiner its creator, or the computer joined.
    virtual void GameStarted() = 0;
    // The peer's name (bytes from the wire) for the label of the peer's colour.
    virtual void ShowOpponentName(const QByteArray &name) = 0;
    // One line of the chat log, bytes from the wire.
    virtual void AddChatLine(const QByteArray &line) = 0;
    // A move was refused (see TSessionHost::ShowRefusedMove).
    virtual void ShowRefusedMove(bool peersMove, const QByteArray &reason) = 0;
    // The game has ended on the network side; the window resets later, on its own turn.
    virtual void PostResetGame() = 0;
    // The joiner's connect failed or the creator turned it away.
    virtual void JoinFailed(TLineClient::TFailure reason) = 0;
    // The router's answer about the game port changed.
    virtual void PortMappingChanged() = 0;
    // The board's moves changed other than by one move: moves were taken back, or a kept game's moves were
    // all put on the board at once. Marks, scored marks and the turn are as the board now holds them
    // (ScoreChanged follows when the score changed with them).
    virtual void TurnsReplaced() = 0;
    // Taking moves back by consent in a network game: what the player can ask or answer changed.
    enum TTakeBackEvent {
        tbPeerTakesBack, // the peer's program announced it: the player may ask from now on
        tbAsked,         // the player's request went out; he makes no move until the answer
        tbQuestion,      // the peer asks: the player allows or refuses (TGame::AnswerTakeBack)
        tbGranted,       // the peer allowed the player's request: the moves are taken back (TurnsReplaced)
        tbRefused,       // the peer refused it
        tbCrossed,       // the peer's move crossed it: the move stands, nothing is taken back
        tbAnswered,      // the player answered the peer's question, or his move refused it
    };
    virtual void TakeBackChanged(TTakeBackEvent event) = 0;

protected:
    ~TGameObserver() = default;
};
