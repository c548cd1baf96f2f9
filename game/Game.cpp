#include "Game.h"

#include "CellValue.h"
#include "ComputerOpponent.h"
#include "GameObserver.h"
#include "JoinAddresses.h"
#include "LineConnection.h"
#include "PortMapper.h"
#include "TurnLine.h"

#include <QDateTime>
#include <QMetaObject>
#include <algorithm>
#include <optional>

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
    FComputerLevel = level;
    FComputer = std::make_unique<TComputerOpponent>(level, TComputerOpponent::FreshSeed());
    FComputer->Attach(FSession->StartInProcess(playerName, FComputer->Commands()));
}

void TGame::ResumeComputer(const QByteArray &playerName, const TGameRecord &record)
{
    FScore.Set(cvRed, record.RedScore);
    FScore.Set(cvBlue, record.BlueScore);
    StartComputer(playerName, record.ComputerLevel.value_or(lvMedium));
    FStartedAt = record.Date;
    FResuming = true;
    for (const TSpaceTurn &turn : record.Moves)
        Space->MakeTurn(turn.X, turn.Y, turn.Color);
    FResuming = false;
    const auto &turns = Space->Turns();
    ShowPeersLastTurn();
    FComputer->Resume(turns);
    FObserver.TurnsReplaced();
    FObserver.ScoreChanged(FScore);
    SetMyTurn(turns.empty() || turns.back().Color == cvBlue);
}

void TGame::PlayerMove(std::int32_t x, std::int32_t y,
                       const std::function<void(const QByteArray &line)> &send)
{
    if (!FMyTurn || FTakeBackPending || Space->GetCell(x, y) != cvEmpty)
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

bool TGame::CanTakeBack() const
{
    if (!FComputer)
        return false;
    const std::int32_t color = FSession->PlayerColor();
    const auto &turns = Space->Turns();
    return std::any_of(turns.begin(), turns.end(),
                       [color](const TSpaceTurn &turn) { return turn.Color == color; });
}

void TGame::TakeBack()
{
    if (!CanTakeBack() || FTakeBackPending)
        return;
    FComputer->StopThinking();
    FTakeBackPending = true;
    // Queued behind the lines in flight: the player's move reaches the computer (which then drops it with
    // the rest), and the computer's answer already written reaches the board, before anything is taken.
    QMetaObject::invokeMethod(
        this, [this] { FinishTakeBack(); }, Qt::QueuedConnection);
}

void TGame::FinishTakeBack()
{
    FTakeBackPending = false;
    // A reset may have come first: the game it was asked in is gone.
    if (!CanTakeBack())
        return;
    const std::int32_t color = FSession->PlayerColor();
    bool unscored = false;
    while (const std::optional<TSpaceTurn> turn = Space->TakeBackTurn()) {
        if (!turn->Scored.empty()) {
            FScore.TakeBackWin(turn->Color);
            unscored = true;
        }
        if (turn->Color == color)
            break;
    }
    FComputer->TakeBack(Space->Turns());
    ShowPeersLastTurn();
    FMyTurn = true;
    FObserver.TurnsReplaced();
    FObserver.MyTurnChanged(true);
    if (unscored)
        FObserver.ScoreChanged(FScore);
}

// "Show last move" goes to the computer's last move on the board (to the origin when none is).
void TGame::ShowPeersLastTurn()
{
    const TLastMove peers = LastMove(FSession->PlayerColor() == cvRed ? cvBlue : cvRed);
    FSession->SetLastTurn(peers.X, peers.Y);
}

TGame::TLastMove TGame::LastMove(std::int32_t color) const
{
    const auto &turns = Space->Turns();
    const auto last = std::find_if(turns.rbegin(), turns.rend(),
                                   [color](const TSpaceTurn &turn) { return turn.Color == color; });
    return last == turns.rend() ? TLastMove() : TLastMove{true, last->X, last->Y};
}

TGameRecord TGame::Record() const
{
    TGameRecord record;
    record.Date = FStartedAt;
    const bool playerIsRed = FSession->PlayerColor() == cvRed;
    record.RedName = playerIsRed ? FSession->PlayerName() : FSession->OpponentName();
    record.BlueName = playerIsRed ? FSession->OpponentName() : FSession->PlayerName();
    record.RedScore = FStartScore.Red();
    record.BlueScore = FStartScore.Blue();
    record.Moves = Space->Turns();
    if (FComputer)
        record.ComputerLevel = FComputerLevel;
    return record;
}

bool TGame::IsLastMove(std::int32_t x, std::int32_t y) const
{
    return Space->IsLastMark(x, y);
}

void TGame::NewSpace()
{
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
    if (FResuming)
        return;
    FObserver.ScoreChanged(FScore);
    FObserver.LineScored(color, FScore);
}

void TGame::DoTurn(std::int32_t x, std::int32_t y, std::int32_t color)
{
    Space->MakeTurn(x, y, color);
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
    FStartedAt = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")).toLatin1();
    FStartScore = FScore;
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
