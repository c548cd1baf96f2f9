#include "Game.h"

#include "CellValue.h"
#include "ComputerOpponent.h"
#include "GameObserver.h"
#include "JoinAddresses.h"
#include "LineConnection.h"
#include "PortMapper.h"
#include "TurnLine.h"

TGame::TGame(TGameObserver &observer, QObject *parent)
    : QObject(parent), FObserver(observer), Space(std::make_unique<TSpace>()),
      FSession(std::make_unique<TGameSession>(*this)), FPortMapper(std::make_unique<TPortMapper>())
{
    connect(FSession.get(), &TGameSession::joined, this, &TGame::StartGame);
    connect(FSession.get(), &TGameSession::joinFailed, this,
            [this](const QByteArray &, TLineClient::TFailure reason) { FObserver.JoinFailed(reason); });
    connect(FPortMapper.get(), &TPortMapper::stateChanged, this, [this] { FObserver.PortMappingChanged(); });
    JoinAddresses = [] { return TJoinAddresses::Current(); };
    BindSpace();
}

TGame::~TGame()
{
    FPortMapper->disconnect(this);
    // Its destruction takes the mapping off the router.
    FPortMapper.reset();
}

void TGame::StartCreating(const QByteArray &playerName)
{
    FSession->StartCreating(playerName, GamePortNumber);
    // Only once listening: the router's answer may take seconds, the joiner next door need not wait.
    FPortMapper->Start(FSession->ServerPort());
}

void TGame::StartJoining(const QByteArray &playerName, const QString &host)
{
    FSession->StartJoining(playerName, host, GamePortNumber, ConnectTimeLimit);
}

void TGame::StartComputer(const QByteArray &playerName, TLevel level)
{
    // From here on the session plays the computer as any other joiner.
    FComputer = std::make_unique<TComputerOpponent>(level, TComputerOpponent::FreshSeed());
    FComputer->Attach(FSession->StartInProcess(playerName, FComputer->Commands()));
}

void TGame::PlayerMove(std::int32_t x, std::int32_t y,
                       const std::function<void(const QByteArray &line)> &send)
{
    if (!FMyTurn || Space->GetCell(x, y) != cvEmpty)
        return;
    const std::int32_t color = FSession->PlayerColor();
    send(TTurnLine::Build(x, y, color));
    DoTurn(x, y, color);
    SetMyTurn(false);
}

void TGame::Reset()
{
    FSession->Reset();
    FPortMapper->Stop();
    FComputer.reset();
    FStarted = false;
    NewSpace();
    SetMyTurn(false);
}

const TGame::TLastMove &TGame::LastMove(std::int32_t color) const
{
    static const TLastMove none;
    return color == cvRed ? FLastRed : color == cvBlue ? FLastBlue : none;
}

bool TGame::IsLastMove(std::int32_t x, std::int32_t y) const
{
    const auto at = [x, y](const TLastMove &move) { return move.Placed && move.X == x && move.Y == y; };
    return at(FLastRed) || at(FLastBlue);
}

void TGame::NewSpace()
{
    FLastRed = TLastMove();
    FLastBlue = TLastMove();
    Space = std::make_unique<TSpace>();
    BindSpace();
    FObserver.SpaceChanged(0);
}

void TGame::BindSpace()
{
    Space->OnChange = [this](TSpace &, TGrowFlags flags) { FObserver.SpaceChanged(flags); };
    Space->OnWin = [this](TSpace &, std::int32_t color) { SpaceWin(color); };
}

void TGame::SpaceWin(std::int32_t color)
{
    FScore.Win(color);
    FObserver.ScoreChanged(FScore);
    FObserver.LineScored(color, FScore);
}

void TGame::DoTurn(std::int32_t x, std::int32_t y, std::int32_t color)
{
    Space->MakeTurn(x, y, color);
    if (color == cvRed)
        FLastRed = {true, x, y};
    else if (color == cvBlue)
        FLastBlue = {true, x, y};
    FObserver.TurnDone(x, y, color);
}

void TGame::SetMyTurn(bool value)
{
    FMyTurn = value;
    FObserver.MyTurnChanged(value);
}

void TGame::StartGame()
{
    FStarted = true;
    FObserver.GameStarted();
}

void TGame::ShowOpponentName(const QByteArray &name)
{
    FObserver.ShowOpponentName(name);
}

void TGame::AddChatLine(const QByteArray &line)
{
    FObserver.AddChatLine(line);
}

void TGame::ShowRefusedMove(bool peersMove, const QByteArray &reason)
{
    FObserver.ShowRefusedMove(peersMove, reason);
}

void TGame::PostResetGame()
{
    FObserver.PostResetGame();
}
