#pragma once

#include "GamePort.h"
#include "GameRecord.h"
#include "GameSession.h"
#include "Level.h"
#include "LineClient.h"
#include "Score.h"
#include "SessionHost.h"
#include "Space.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class TComputerOpponent;
class TGameObserver;
class TPortMapper;

// One game as a window plays it, without the window: the board, whose turn it is, the score, the role the
// start panel chose, the session with the peer (this is its host), the router's port mapping while the
// creator listens, and the computer when it is the other player. Everything it changes it tells its
// observer, on its own thread and at once. One per window, so that two windows can play each other.
class TGame : public QObject, public TSessionHost
{
    Q_OBJECT
public:
    // The start panel's three choices.
    enum class TRole { roCreate, roJoin, roComputer };

    explicit TGame(TGameObserver &observer, QObject *parent = nullptr);
    // Stops a computer still thinking and takes the port mapping off the router; the observer hears
    // nothing more.
    ~TGame() override;

    // The board of the game now played; a reset replaces it. Writing to it directly bypasses the rule and
    // the observer: tests use that to make the two sides' boards differ.
    const TSpace &GetSpace() const { return *Space; }
    TSpace &GetSpace() { return *Space; }
    // It is this player's move.
    bool MyTurn() const override { return FMyTurn; }
    std::int32_t CellAt(std::int32_t x, std::int32_t y) const override { return Space->GetCell(x, y); }
    const TScore &Score() const { return FScore; }
    TGameSession &Session() { return *FSession; }
    const TGameSession &Session() const { return *FSession; }
    TPortMapper &PortMapper() { return *FPortMapper; }
    const TPortMapper &PortMapper() const { return *FPortMapper; }

    // Where a colour placed its last mark in the game now played; none before its first and after a reset.
    struct TLastMove {
        bool Placed = false;
        std::int32_t X = 0;
        std::int32_t Y = 0;
    };
    // Read from the board's own record of the moves, so that a take-back moves it back too.
    TLastMove LastMove(std::int32_t color) const;
    // (x, y) holds the last mark of either side, so the board marks it.
    bool IsLastMove(std::int32_t x, std::int32_t y) const;
    // Both players are there, from the start until the reset.
    bool Started() const { return FStarted; }
    // A game is on and a mark is on its board: leaving it loses a position.
    bool HasMarks() const { return FStarted && !Space->Turns().empty(); }
    // The game now played as its record: the names by colour, when it began, the score it began with and
    // every move on the board, as a take-back leaves them; against the computer, its level.
    TGameRecord Record() const;

    // The role the next start takes; the creator's until chosen.
    void ChooseRole(TRole role) { FRole = role; }
    TRole Role() const { return FRole; }

    // Listens on GamePortNumber, then asks the router to forward it; fails with TProtocolError when the
    // port is taken.
    void StartCreating(const QByteArray &playerName);
    // Connects to host; the outcome is the observer's GameStarted or JoinFailed.
    void StartJoining(const QByteArray &playerName, const QString &host);
    // The player creates and the computer joins at once, over a connection inside the program.
    void StartComputer(const QByteArray &playerName, TLevel level);
    // The same for a game against the computer kept from an earlier start: its level, its date, the score
    // it began with and its moves (the scores of its fives counted again), and the computer thinks at once
    // when the player's move was the last.
    void ResumeComputer(const QByteArray &playerName, const TGameRecord &record);
    // The player's move at (x, y): nothing unless it is the player's turn and the cell is free. The peer
    // hears of it first, through send; a send that fails leaves the board and the turn as they were.
    void PlayerMove(std::int32_t x, std::int32_t y, const std::function<void(const QByteArray &line)> &send);
    // Back to no game: listening and the router's mapping off, the computer gone, a new empty board and
    // not the player's turn. The score, the role and the names stay.
    void Reset();
    // Against the computer, a move of the player's is on the board to take back.
    bool CanTakeBack() const;
    // Against the computer: takes back the player's last move and the computer's answer to it, if given,
    // so that it is the player's move again. The computer stops thinking at once; the board changes on the
    // next pass of the event loop, after every line already on the in-process connection has arrived, so
    // that no move of either side crosses the take-back. Nothing in a network game.
    void TakeBack();

    // Taking moves back by consent in a network game, with a peer whose program announced it
    // (TTakeBackLine): the player asks to take back his last move, and the peer's answer to it when given;
    // the peer allows or refuses. Both boards, scores and turns end the same.
    // The player can ask now: both there, nothing asked either way, a move of his on the board.
    bool CanAskTakeBack() const;
    // The player asks; send writes the line to the peer (a failure leaves nothing asked).
    void AskTakeBack(const std::function<void(const QByteArray &line)> &send);
    // The peer has asked and waits for the player's answer.
    bool TakeBackQuestionOpen() const { return FTakeBackQuestion.has_value(); }
    // The player's answer to the peer's question: allowed, the moves are taken back here first.
    void AnswerTakeBack(bool grant, const std::function<void(const QByteArray &line)> &send);

    // What the session tells the game, and what a test drives directly.
    void DoTurn(std::int32_t x, std::int32_t y, std::int32_t color) override;
    void SetMyTurn(bool value) override;
    void StartGame() override;
    void ShowOpponentName(const QByteArray &name) override;
    void AddChatLine(const QByteArray &line) override;
    void ShowRefusedMove(bool peersMove, const QByteArray &reason) override;
    void PostResetGame() override;
    void PeerTakesBack() override;
    void TakeBackAsked(std::int32_t moves, std::int32_t count) override;
    void TakeBackAnswered(bool granted, std::int32_t moves, std::int32_t count) override;

    // Where a game is created or joined; tests use free ports and short limits.
    quint16 GamePortNumber = GamePort;
    std::chrono::milliseconds ConnectTimeLimit = TLineClient::ConnectTimeLimit;
    // Where this machine can be reached, for the creator's waiting panel; tests replace it.
    std::function<QStringList()> JoinAddresses;

private:
    void NewSpace();
    void BindSpace();
    void SpaceWin(std::int32_t color);
    void FinishTakeBack();
    // How many of the last moves a take-back of colour's last move takes: it alone when it is the last
    // move, it and the answer when the other side has answered; 0 when colour has no move to take back.
    std::int32_t TakeBackCount(std::int32_t color) const;
    // Takes the last count moves off the board and their fives off the score, and tells the observer, with
    // whose move it now is.
    void ShowTakenBack(std::int32_t count, bool myTurn);
    // Points the session's last peer move at the computer's last mark after the board's moves changed.
    void ShowPeersLastTurn();

    TGameObserver &FObserver;
    std::unique_ptr<TSpace> Space;
    bool FMyTurn = false;
    TScore FScore;
    // When the game now played began ("2026-12-16 21:34", local time), and the score then.
    QByteArray FStartedAt;
    TScore FStartScore;
    TRole FRole = TRole::roCreate;
    // The game with the peer: role, names, colour, the peer's last move and its connection.
    std::unique_ptr<TGameSession> FSession;
    // Forwards the game port on the home router while the creator listens.
    std::unique_ptr<TPortMapper> FPortMapper;
    // The other player when it is the computer; made by the start and dropped by the reset.
    std::unique_ptr<TComputerOpponent> FComputer;
    TLevel FComputerLevel = lvMedium;
    // Between TakeBack and the board's change: the player's clicks wait.
    bool FTakeBackPending = false;
    // A take-back by consent: the player's request waiting for the peer's answer, and the peer's waiting for
    // the player's: the moves on the board when asked, and how many of the last to take back.
    struct TTakeBackRequest {
        std::int32_t Moves = 0;
        std::int32_t Count = 0;
    };
    std::optional<TTakeBackRequest> FTakeBackAsked;
    std::optional<TTakeBackRequest> FTakeBackQuestion;
    // While a kept game's moves are put on the board: its fives are counted, not told.
    bool FResuming = false;
    bool FStarted = false;
};
