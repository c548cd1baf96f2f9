#include "Game.h"

#include "CellValue.h"
#include "ComputerOpponent.h"
#include "GameObserver.h"
#include "JoinAddresses.h"
#include "LineConnection.h"
#include "PortMapper.h"
#include "TakeBackLine.h"
#include "TurnLine.h"

#include <QDateTime>
#include <QMetaObject>
#include <algorithm>
#include <optional>
#include <utility>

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
    if (!FMyTurn || FTakeBackPending || FTakeBackAsked || Space->GetCell(x, y) != cvEmpty)
        return;
    const std::int32_t color = FSession->PlayerColor();
    send(TTurnLine::Build(x, y, color));
    DoTurn(x, y, color);
    SetMyTurn(false);
    // A move instead of an answer refuses the peer's question; its TURN went first, so the peer sees the
    // request crossed by it.
    if (const auto question = std::exchange(FTakeBackQuestion, std::nullopt)) {
        send(TTakeBackLine::Build(TTakeBackLine::tkNo, question->Moves, question->Count));
        FObserver.TakeBackChanged(TGameObserver::tbAnswered);
    }
}

void TGame::Reset()
{
    FSession->Reset();
    FPortMapper->Stop();
    FComputer.reset();
    FStarted = false;
    FTakeBackAsked.reset();
    FTakeBackQuestion.reset();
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
    ShowTakenBack(TakeBackCount(FSession->PlayerColor()), true);
    FComputer->TakeBack(Space->Turns());
}

std::int32_t TGame::TakeBackCount(std::int32_t color) const
{
    const auto &turns = Space->Turns();
    if (!turns.empty() && turns.back().Color == color)
        return 1;
    if (turns.size() >= 2 && turns[turns.size() - 2].Color == color)
        return 2;
    return 0;
}

// The board loses the moves, the score their fives, and the peer's last move is an earlier one again.
void TGame::ShowTakenBack(std::int32_t count, bool myTurn)
{
    bool unscored = false;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::optional<TSpaceTurn> turn = Space->TakeBackTurn();
        if (!turn)
            break;
        if (!turn->Scored.empty()) {
            FScore.TakeBackWin(turn->Color);
            unscored = true;
        }
    }
    ShowPeersLastTurn();
    FObserver.TurnsReplaced();
    SetMyTurn(myTurn);
    if (unscored)
        FObserver.ScoreChanged(FScore);
}

bool TGame::CanAskTakeBack() const
{
    return FStarted && !FComputer && FSession->PeerTakesBack() && !FTakeBackAsked && !FTakeBackQuestion &&
           TakeBackCount(FSession->PlayerColor()) > 0;
}

void TGame::AskTakeBack(const std::function<void(const QByteArray &line)> &send)
{
    if (!CanAskTakeBack())
        return;
    const TTakeBackRequest request{static_cast<std::int32_t>(Space->Turns().size()),
                                   TakeBackCount(FSession->PlayerColor())};
    send(TTakeBackLine::Build(TTakeBackLine::tkAsk, request.Moves, request.Count));
    FTakeBackAsked = request;
    FObserver.TakeBackChanged(TGameObserver::tbAsked);
}

void TGame::AnswerTakeBack(bool grant, const std::function<void(const QByteArray &line)> &send)
{
    if (!FTakeBackQuestion)
        return;
    const TTakeBackRequest request = *FTakeBackQuestion;
    send(TTakeBackLine::Build(grant ? TTakeBackLine::tkYes : TTakeBackLine::tkNo, request.Moves,
                              request.Count));
    FTakeBackQuestion.reset();
    // The asker's move is off the board: his move again.
    if (grant)
        ShowTakenBack(request.Count, false);
    FObserver.TakeBackChanged(TGameObserver::tbAnswered);
}

void TGame::PeerTakesBack()
{
    FObserver.TakeBackChanged(TGameObserver::tbPeerTakesBack);
}

// A request that met a different board (a move crossed it), crossed the player's own, or does not take
// back the peer's last move is refused at once, without asking the player.
void TGame::TakeBackAsked(std::int32_t moves, std::int32_t count)
{
    if (!FStarted || FComputer)
        return;
    const std::int32_t peer = FSession->PlayerColor() == cvRed ? cvBlue : cvRed;
    if (FTakeBackAsked || FTakeBackQuestion || moves != static_cast<std::int32_t>(Space->Turns().size()) ||
        count != TakeBackCount(peer)) {
        FSession->SendLine(TTakeBackLine::Build(TTakeBackLine::tkNo, moves, count));
        return;
    }
    FTakeBackQuestion = TTakeBackRequest{moves, count};
    FObserver.TakeBackChanged(TGameObserver::tbQuestion);
}

// An answer to a request that a crossing move already ended is one the player has heard of.
void TGame::TakeBackAnswered(bool granted, std::int32_t moves, std::int32_t count)
{
    if (!FTakeBackAsked || FTakeBackAsked->Moves != moves || FTakeBackAsked->Count != count)
        return;
    FTakeBackAsked.reset();
    if (!granted || moves != static_cast<std::int32_t>(Space->Turns().size())) {
        FObserver.TakeBackChanged(TGameObserver::tbRefused);
        return;
    }
    ShowTakenBack(count, true);
    FObserver.TakeBackChanged(TGameObserver::tbGranted);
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
    // The peer moved before he saw the player's request: the move stands, and his refusal follows.
    if (FTakeBackAsked && color != FSession->PlayerColor()) {
        FTakeBackAsked.reset();
        FObserver.TakeBackChanged(TGameObserver::tbCrossed);
    }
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
