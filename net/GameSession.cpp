#include "GameSession.h"

#include "Command.h"
#include "LineConnection.h"
#include "ProtocolError.h"
#include "SessionHost.h"

namespace
{
constexpr qint32 RedColor = 4;
constexpr qint32 BlueColor = 8;
} // namespace

TGameSession::TGameSession(TSessionHost &host, QObject *parent)
    : QObject(parent), Host(host), Server(Handlers(), this), Client(Handlers(), this)
{
    Server.setConnectHandler([this](LineConnection &connection) { ServerConnect(connection); });
    Client.setConnectedHandler([this](LineConnection &connection) { ClientConnected(connection); });
    connect(&Client, &LineClient::connected, this, &TGameSession::joined);
    connect(&Client, &LineClient::connectFailed, this, &TGameSession::joinFailed);
    connect(&Client, &LineClient::disconnected, this, &TGameSession::ClientDisconnect);
    connect(&Client, &LineClient::peerClosed, this, &TGameSession::ConnectionLost);
    connect(&Client, &LineClient::readFailed, this, &TGameSession::ConnectionLost);
    connect(&Client, &LineClient::answerReceived, this, &TGameSession::FinishLeave);
    connect(&Client, &LineClient::waitFailed, this, &TGameSession::FinishLeave);
    FLeaveTimer.setSingleShot(true);
    FLeaveTimer.setInterval(LeaveTimeLimit);
    connect(&FLeaveTimer, &QTimer::timeout, this, &TGameSession::FinishLeave);
}

TGameSession::~TGameSession()
{
    // The window is going away: nothing may call back into it.
    Server.blockSignals(true);
    Client.blockSignals(true);
    if (PeerContext)
        PeerContext->blockSignals(true);
}

CommandHandlers TGameSession::Handlers()
{
    CommandHandlers handlers;
    handlers.turn = [this](const Command &command) { TURNCommand(command); };
    handlers.name = [this](const Command &command) { NAMECommand(command); };
    handlers.chat = [this](const Command &command) { CHATCommand(command); };
    handlers.quit = [this](const Command &command) { QUITCommand(command); };
    return handlers;
}

void TGameSession::StartCreating(const QByteArray &playerName, quint16 port)
{
    PlayerName = playerName;
    PlayerColor = RedColor;
    FResetRequested = false;
    Server.startListening(port);
}

void TGameSession::StartJoining(const QByteArray &playerName, const QString &host, quint16 port,
                                std::chrono::milliseconds timeLimit)
{
    PlayerName = playerName;
    PlayerColor = BlueColor;
    FResetRequested = false;
    try {
        Client.connectToHost(host, port, timeLimit);
    } catch (const ProtocolError &error) {
        emit joinFailed(error.message());
    }
}

void TGameSession::SendLine(QByteArrayView text)
{
    if (!IsServer) {
        Client.writeLine(text);
        return;
    }
    // Between the peer's QUIT and the reset it posts there is no peer; sending nothing is enough.
    if (PeerContext)
        PeerContext->writeLine(text);
}

void TGameSession::LeaveGame(std::function<void()> done)
{
    if (IsServer) {
        if (PeerContext) {
            SendLine("QUIT");
            PeerContext->close();
        }
        done();
        return;
    }
    if (!Client.isConnected()) {
        done();
        return;
    }
    // The creator answers QUIT by closing the connection; the wait ends with that close, or with the time
    // limit, so that a silent creator cannot hold the window.
    FLeaving = true;
    FLeaveDone = std::move(done);
    try {
        Client.sendAndWait("QUIT");
    } catch (const ProtocolError &) {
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
    Client.abort();
    auto done = std::move(FLeaveDone);
    FLeaveDone = nullptr;
    if (done)
        done();
}

void TGameSession::Reset()
{
    Server.stopListening();
    PeerContext = nullptr;
    if (!FLeaving)
        Client.abort();
    FResetRequested = false;
}

void TGameSession::ServerConnect(LineConnection &connection)
{
    PeerContext = &connection;
    FResetRequested = false;
    connect(&connection, &LineConnection::peerClosed, this, &TGameSession::ConnectionLost);
    connect(&connection, &LineConnection::readFailed, this, &TGameSession::ConnectionLost);
    SendLine("NAME " + PlayerName);
    Host.SetMyTurn(true);
    Host.StartGame();
}

void TGameSession::ClientConnected(LineConnection &connection)
{
    connection.writeLine("NAME " + PlayerName);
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
    if (IsServer)
        PeerContext = nullptr;
    RequestReset();
}

void TGameSession::RequestReset()
{
    if (FResetRequested)
        return;
    FResetRequested = true;
    Host.PostResetGame();
}

// A move from the peer. The peer is checked before the move counts: it must be the peer's move, in the
// peer's colour, on an empty cell of the stored board; otherwise the board and the turn stay as they were.
void TGameSession::TURNCommand(const Command &command)
{
    const qint32 previousX = LastTurnX;
    const qint32 previousY = LastTurnY;
    LastTurnX = command.intParam(0);
    LastTurnY = command.intParam(1);
    const qint32 color = command.intParam(2);
    const char *refusal = nullptr;
    if (Host.MyTurn())
        refusal = "Not your turn";
    else if (color != (IsServer ? BlueColor : RedColor))
        refusal = "Wrong colour";
    else if (Host.CellAt(LastTurnX, LastTurnY) != 0)
        refusal = "Cell is not free";
    if (refusal) {
        LastTurnX = previousX;
        LastTurnY = previousY;
        throw ProtocolError(refusal);
    }
    Host.DoTurn(LastTurnX, LastTurnY, color);
    Host.SetMyTurn(true);
}

void TGameSession::NAMECommand(const Command &command)
{
    OpponentName = command.param(0);
    Host.ShowOpponentName(OpponentName);
}

// The text is everything after "CHAT ", blanks included; the word alone is an empty line.
void TGameSession::CHATCommand(const Command &command)
{
    Host.AddChatLine(OpponentName + "> " + command.line.mid(5));
}

void TGameSession::QUITCommand(const Command &command)
{
    if (!IsServer)
        return; // the joiner's table closes the connection after the answer, which reports ClientDisconnect
    command.connection->close();
    PeerContext = nullptr;
    RequestReset();
}
