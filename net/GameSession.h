#pragma once

#include "GamePort.h"
#include "LineClient.h"
#include "LineServer.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>

class TLineConnection;
class TSessionHost;
struct TCommand;

// The game played over the line protocol: roles, names, moves and turns, chat, leaving, and the events that
// send the window back to its start panel; and taking moves back by consent, this program's addition to the
// wire (TTakeBackLine holds its lines and rules). One per window, so that two windows can play each other.
class TGameSession : public QObject
{
    Q_OBJECT
public:
    // How long the joiner's leave waits for the creator to close before it drops the connection itself,
    // unless SetLeaveTimeLimit says otherwise.
    static constexpr std::chrono::milliseconds LeaveTimeLimit = std::chrono::seconds(5);

    explicit TGameSession(TSessionHost &host, QObject *parent = nullptr);
    ~TGameSession() override;

    // The role of the last start: true created (red), false joined (blue); the creator's until then.
    bool IsServer() const { return FIsServer; }
    const QByteArray &PlayerName() const { return FPlayerName; }
    // The first word of the name the peer sent; kept across games.
    const QByteArray &OpponentName() const { return FOpponentName; }
    // The role's colour: cvRed for the creator, cvBlue for the joiner.
    qint32 PlayerColor() const;
    // The last move received from the peer; never reset.
    qint32 LastTurnX() const { return FLastTurnX; }
    qint32 LastTurnY() const { return FLastTurnY; }
    // Moves taken back against the computer: the peer's last move is an earlier one again.
    void SetLastTurn(qint32 x, qint32 y)
    {
        FLastTurnX = x;
        FLastTurnY = y;
    }
    // On the creator, the joined peer's connection; cleared by its QUIT and by the reset.
    TLineConnection *PeerContext() const;
    // The peer's program announced that it takes moves back by consent (TTakeBackLine); until the reset.
    bool PeerTakesBack() const { return FPeerTakesBack; }

    // Takes the creator's role and starts listening; fails with TProtocolError (port taken), the role and the
    // name taken all the same.
    void StartCreating(const QByteArray &playerName, quint16 port = GamePort);
    // Takes the creator's role against a peer that is part of this program: nothing listens, the game starts
    // at once, and the peer's end of the connection is returned to it, reading with peerCommands.
    std::unique_ptr<TLineConnection> StartInProcess(const QByteArray &playerName, TCommandTable peerCommands);
    // Takes the joiner's role and starts connecting; the outcome is joined() or joinFailed().
    void StartJoining(const QByteArray &playerName, const QString &host, quint16 port = GamePort,
                      std::chrono::milliseconds timeLimit = TLineClient::ConnectTimeLimit);
    // Writes one line to the peer. The creator without a peer writes nothing; the joiner without a
    // connection fails with "Connection Closed Gracefully.".
    void SendLine(QByteArrayView text);
    // Tells the peer that this player leaves. The creator sends QUIT and closes at once; the joiner sends
    // QUIT and waits (at most LeaveTimeLimit) for the creator to close. done runs when the leave is over, at
    // once when there is nothing to wait for; every failure of the joiner's wait is swallowed.
    void LeaveGame(std::function<void()> done);
    bool IsLeaving() const { return FLeaving; }
    // For the tests, which cannot wait the whole LeaveTimeLimit for a creator that never closes.
    void SetLeaveTimeLimit(std::chrono::milliseconds limit);
    // The reset's part: listening off, PeerContext cleared, the joiner's connection dropped if still open.
    void Reset();

    // The port the creator listens on (a free one when 0 was asked for).
    quint16 ServerPort() const { return FServer.ServerPort(); }

signals:
    void joined();
    // A connect that failed, or a creator that turned this joiner away (then after joined(), and the reset
    // follows as for any lost connection).
    void joinFailed(const QByteArray &message, TLineClient::TFailure reason);

private:
    // The command handlers, named after the commands.
    void TURNCommand(const TCommand &command);
    void NAMECommand(const TCommand &command);
    void CHATCommand(const TCommand &command);
    void QUITCommand(const TCommand &command);
    void TAKEBACKCommand(const TCommand &command);
    void ServerConnect(TLineConnection &connection);
    void ClientConnected(TLineConnection &connection);
    void ClientDisconnect();
    void AnswerReceived(const QByteArray &line);
    // A connection that ended without QUIT: a killed peer, a broken network, a joiner turned away.
    void ConnectionLost();
    void RequestReset();
    void FinishLeave();
    qint32 PeerColor() const;

    TCommandHandlers Handlers();

    TSessionHost &FHost;
    TLineServer FServer;
    TLineClient FClient;
    bool FIsServer = true;
    QByteArray FPlayerName;
    QByteArray FOpponentName;
    qint32 FLastTurnX = 0;
    qint32 FLastTurnY = 0;
    QPointer<TLineConnection> FPeerContext;
    // One reset per game: a QUIT and the close that follows it must not reset the window twice.
    bool FResetRequested = false;
    // The joiner's first line from the creator tells a game ("NAME") from a turn-away ("300").
    bool FAwaitingFirstLine = false;
    bool FTurnedAway = false;
    bool FLeaving = false;
    bool FPeerTakesBack = false;
    bool FInProcess = false; // the peer is the computer inside the program
    std::function<void()> FLeaveDone;
    QTimer FLeaveTimer;
};
