#include "GameSession.h"

#include "Command.h"
#include "LineConnection.h"
#include "ProtocolError.h"
#include "SessionHost.h"
#include "Space.h"
#include "TakeBackLine.h"
#include "TurnLine.h"

TGameSession::TGameSession(TSessionHost &host, QObject *parent)
    : QObject(parent), FHost(host), FServer(Handlers(), this), FClient(Handlers(), this)
{
    FServer.SetConnectHandler([this](TLineConnection &connection) { ServerConnect(connection); });
    FClient.SetConnectedHandler([this](TLineConnection &connection) { ClientConnected(connection); });
    connect(&FClient, &TLineClient::connected, this, &TGameSession::joined);
    connect(&FClient, &TLineClient::connectFailed, this, &TGameSession::joinFailed);
    connect(&FClient, &TLineClient::disconnected, this, &TGameSession::ClientDisconnect);
    connect(&FClient, &TLineClient::peerClosed, this, &TGameSession::ConnectionLost);
    connect(&FClient, &TLineClient::readFailed, this, &TGameSession::ConnectionLost);
    connect(&FClient, &TLineClient::answerReceived, this, &TGameSession::FinishLeave);
    connect(&FClient, &TLineClient::waitFailed, this, &TGameSession::FinishLeave);
    FLeaveTimer.setSingleShot(true);
    FLeaveTimer.setInterval(LeaveTimeLimit);
    connect(&FLeaveTimer, &QTimer::timeout, this, &TGameSession::FinishLeave);
}

TGameSession::~TGameSession()
{
    // The window is going away: nothing may call back into it.
    FServer.blockSignals(true);
    FClient.blockSignals(true);
    if (FPeerContext)
        FPeerContext->blockSignals(true);
}

void TGameSession::SetLeaveTimeLimit(std::chrono::milliseconds limit)
{
    FLeaveTimer.setInterval(limit);
}

qint32 TGameSession::PlayerColor() const
{
    return FIsServer ? cvRed : cvBlue;
}

TLineConnection *TGameSession::PeerContext() const
{
    return FPeerContext;
}

qint32 TGameSession::PeerColor() const
{
    return FIsServer ? cvBlue : cvRed;
}

TCommandHandlers TGameSession::Handlers()
{
    TCommandHandlers handlers;
    handlers.Turn = [this](const TCommand &command) { TURNCommand(command); };
    handlers.Name = [this](const TCommand &command) { NAMECommand(command); };
    handlers.Chat = [this](const TCommand &command) { CHATCommand(command); };
    handlers.Quit = [this](const TCommand &command) { QUITCommand(command); };
    handlers.TakeBack = [this](const TCommand &command) { TAKEBACKCommand(command); };
    return handlers;
}

void TGameSession::StartCreating(const QByteArray &playerName, quint16 port)
{
    FIsServer = true;
    FPlayerName = playerName;
    FResetRequested = false;
    FInProcess = false;
    FServer.StartListening(port);
}

std::unique_ptr<TLineConnection> TGameSession::StartInProcess(const QByteArray &playerName,
                                                              TCommandTable peerCommands)
{
    FIsServer = true;
    FPlayerName = playerName;
    FResetRequested = false;
    FInProcess = true;
    return FServer.ServeInProcess(std::move(peerCommands));
}

void TGameSession::StartJoining(const QByteArray &playerName, const QString &host, quint16 port,
                                std::chrono::milliseconds timeLimit)
{
    FIsServer = false;
    FPlayerName = playerName;
    FResetRequested = false;
    try {
        FClient.ConnectToHost(host, port, timeLimit);
    } catch (const TProtocolError &error) {
        emit joinFailed(error.Message(), TLineClient::TFailure::cfOther);
    }
}

void TGameSession::SendLine(QByteArrayView text)
{
    if (!FIsServer) {
        FClient.WriteLine(text);
        return;
    }
    // Between the peer's QUIT and the reset it posts there is no peer; sending nothing is enough.
    if (FPeerContext)
        FPeerContext->WriteLine(text);
}

void TGameSession::LeaveGame(std::function<void()> done)
{
    if (FIsServer) {
        if (FPeerContext) {
            SendLine("QUIT");
            FPeerContext->Close();
        }
        done();
        return;
    }
    if (!FClient.IsConnected()) {
        done();
        return;
    }
    // The creator answers QUIT by closing the connection; the wait ends with that close, or with the time
    // limit, so that a silent creator cannot hold the window.
    FLeaving = true;
    FLeaveDone = std::move(done);
    try {
        FClient.SendAndWait("QUIT");
    } catch (const TProtocolError &) {
        FinishLeave();
        return;
    }
    FLeaveTimer.start();
}

void TGameSession::FinishLeave()
{
    if (!FLeaving)
        return;
    FLeaving = false;
    FLeaveTimer.stop();
    FClient.Abort();
    auto done = std::move(FLeaveDone);
    FLeaveDone = nullptr;
    if (done)
        done();
}

void TGameSession::Reset()
{
    FServer.StopListening();
    FPeerContext = nullptr;
    if (!FLeaving)
        FClient.Abort();
    FResetRequested = false;
    FPeerTakesBack = false;
}

void TGameSession::ServerConnect(TLineConnection &connection)
{
    FPeerContext = &connection;
    FResetRequested = false;
    FPeerTakesBack = false;
    connect(&connection, &TLineConnection::peerClosed, this, &TGameSession::ConnectionLost);
    connect(&connection, &TLineConnection::readFailed, this, &TGameSession::ConnectionLost);
    connect(&connection, &TLineConnection::lineReceived, this, &TGameSession::AnswerReceived);
    SendLine("NAME " + FPlayerName);
    // The computer inside the program takes moves back without being asked.
    if (!FInProcess)
        SendLine(TTakeBackLine::Build(TTakeBackLine::tkOn));
    FHost.SetMyTurn(true);
    FHost.StartGame();
}

void TGameSession::ClientConnected(TLineConnection &connection)
{
    FAwaitingFirstLine = true;
    FTurnedAway = false;
    FPeerTakesBack = false;
    connect(&connection, &TLineConnection::lineReceived, this, [this](const QByteArray &line) {
        if (!FAwaitingFirstLine || line.isEmpty())
            return;
        FAwaitingFirstLine = false;
        FTurnedAway = line.startsWith("300");
    });
    connect(&connection, &TLineConnection::lineReceived, this, &TGameSession::AnswerReceived);
    connection.WriteLine("NAME " + FPlayerName);
    connection.WriteLine(TTakeBackLine::Build(TTakeBackLine::tkOn));
}

// Of the lines this side sends, only TURN is ever refused by a peer like this one; its 500 answer is the only
// word that the boards now differ.
void TGameSession::AnswerReceived(const QByteArray &line)
{
    if (line.startsWith("500") && (line.size() == 3 || line.at(3) == ' '))
        FHost.ShowRefusedMove(false, line.mid(4));
}

void TGameSession::ClientDisconnect()
{
    if (!FLeaving)
        RequestReset();
}

void TGameSession::ConnectionLost()
{
    if (FLeaving)
        return;
    if (FIsServer)
        FPeerContext = nullptr;
    // The creator closes right after its 300 line; the player hears why the game ended before it began.
    if (!FIsServer && std::exchange(FTurnedAway, false))
        emit joinFailed("Too many connections.", TLineClient::TFailure::cfTurnedAway);
    RequestReset();
}

void TGameSession::RequestReset()
{
    if (FResetRequested)
        return;
    FResetRequested = true;
    FHost.PostResetGame();
}

// A move from the peer. The peer is checked before the move counts: it must be the peer's move, in the
// peer's colour, on an empty cell of the stored board; otherwise the board and the turn stay as they were.
void TGameSession::TURNCommand(const TCommand &command)
{
    const qint32 previousX = FLastTurnX;
    const qint32 previousY = FLastTurnY;
    const TTurnLine turn(command);
    FLastTurnX = turn.X();
    FLastTurnY = turn.Y();
    const qint32 color = turn.Colour();
    const char *refusal = nullptr;
    if (FHost.MyTurn())
        refusal = "Not your turn";
    else if (color != PeerColor())
        refusal = "Wrong colour";
    else if (FHost.CellAt(FLastTurnX, FLastTurnY) != cvEmpty)
        refusal = "Cell is not free";
    if (refusal) {
        FLastTurnX = previousX;
        FLastTurnY = previousY;
        FHost.ShowRefusedMove(true, refusal);
        throw TProtocolError(refusal);
    }
    FHost.DoTurn(FLastTurnX, FLastTurnY, color);
    FHost.SetMyTurn(true);
}

void TGameSession::NAMECommand(const TCommand &command)
{
    FOpponentName = command.Param(0);
    FHost.ShowOpponentName(FOpponentName);
}

// The text is everything after "CHAT ", blanks included; the word alone is an empty line.
void TGameSession::CHATCommand(const TCommand &command)
{
    FHost.AddChatLine(FOpponentName + "> " + command.Text);
}

void TGameSession::QUITCommand(const TCommand &command)
{
    if (!FIsServer)
        return; // the joiner's table closes the connection after the answer, which reports ClientDisconnect
    command.Connection->Close();
    FPeerContext = nullptr;
    RequestReset();
}

// Lines of a take-back before the peer announced it are not this program's: refused with 500.
void TGameSession::TAKEBACKCommand(const TCommand &command)
{
    const TTakeBackLine line(command);
    if (line.Kind() == TTakeBackLine::tkOn) {
        FPeerTakesBack = true;
        FHost.PeerTakesBack();
        return;
    }
    if (!FPeerTakesBack)
        throw TProtocolError("Take-backs were not announced");
    if (line.Kind() == TTakeBackLine::tkAsk)
        FHost.TakeBackAsked(line.Moves(), line.Count());
    else
        FHost.TakeBackAnswered(line.Kind() == TTakeBackLine::tkYes, line.Moves(), line.Count());
}
