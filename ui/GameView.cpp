// The game as the window shows it: the reset to the start panel, the board view's and the score panel's
// answers to what the game tells, the player's move, "Новая игра" and the chat line.
#include "CellValue.h"
#include "ChatLog.h"
#include "ChatView.h"
#include "DrawGrid.h"
#include "Game.h"
#include "GroupHeader.h"
#include "Main.h"
#include "Score.h"
#include "SentTextBox.h"
#include "WindowText.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>
#include <iterator>

void TfrmMain::ResetGame()
{
    // A maximised window is as wide as the screen; the minimum is the width it goes back to.
    const QRect normal = normalGeometry();
    setMinimumWidth(normal.isValid() ? normal.width() : width());
    KeepFinishedGame();
    // A new board (SpaceChanged(0) takes its extent) and not the player's turn.
    FGame->Reset();

    // The map keeps showing the stretch it showed before, and board cell (0, 0) is selected under it.
    // After scrolling or centring far away that cell is no longer on the map and cannot be selected;
    // the map then goes back to where it started, around the new board's origin.
    if (!Viewport.OriginOnMap()) {
        Viewport.ResetMap();
        UpdateScrollBars();
        // The map's current cell may already be the one selected below, which then changes nothing.
        Viewport.PlaceView(dgMap->Col(), dgMap->Row());
        dgMap->update();
        dgSpace->update();
    }
    dgMap->SetCol(-Viewport.MapLeft());
    dgMap->SetRow(-Viewport.MapTop());

    SetGameEnabled(false);
    CloseTakeBackQuestion();
    bTakeBack->hide();
    SetWaiting(false);
    pBegin->show();
}

void TfrmMain::SetGameEnabled(bool value)
{
    const QList<QWidget *> controls = {pMap,       sbHor, sbVer,   pSpace,   dgSpace,         lChat,
                                       mChat,      eChat, pScore,  lRedName, lRedScore,       lBlueName,
                                       lBlueScore, lTurn, ghScore, bNewGame, bExitBottomRight};
    for (QWidget *control : controls)
        control->setEnabled(value);
}

void TfrmMain::GameStarted()
{
    Guarded([this] {
        SetWaiting(false);
        SetGameEnabled(true);
        bTakeBack->show();
        NoticeInBackground();
        UpdateTakeBack();
        pBegin->hide();
        eChat->setFocus();
    });
}

void TfrmMain::MyTurnChanged(bool myTurn)
{
    lTurn->setText(myTurn ? QStringLiteral("Ваш ход") : QStringLiteral("Ход противника"));
}

void TfrmMain::ScoreChanged(const TScore &score)
{
    dgSpace->update();
    dgMap->update();
    lRedScore->setText(QString::number(score.Red()));
    lBlueScore->setText(QString::number(score.Blue()));
}

// Told in the chat log too: a player watching the map, or away for a moment, still learns of it.
void TfrmMain::LineScored(std::int32_t color, const TScore &score)
{
    const QString who = color == cvBlue ? QStringLiteral("Синий") : QStringLiteral("Красный");
    FChatLog->Add(FromWindowText(
        QStringLiteral("%1 собрал пять в ряд — %2:%3").arg(who).arg(score.Red()).arg(score.Blue())));
}

// A move changes two cells on screen: its own, and the side's mark before it, which loses its outline. Only
// those are painted again; the map alone has 12,769 cells.
void TfrmMain::TurnDone(std::int32_t x, std::int32_t y, std::int32_t color)
{
    UpdateBoardCell(x, y);
    const auto &turns = FGame->GetSpace().Turns();
    const auto sameSide = [color](const TSpaceTurn &turn) { return turn.Color == color; };
    if (auto last = std::find_if(turns.rbegin(), turns.rend(), sameSide); last != turns.rend()) {
        if (auto before = std::find_if(std::next(last), turns.rend(), sameSide); before != turns.rend())
            UpdateBoardCell(before->X, before->Y);
    }
    UpdateTakeBack();
    if (color != FGame->Session().PlayerColor())
        NoticeInBackground();
}

bool TfrmMain::ConfirmLeave()
{
    return !FGame->HasMarks() || AskConfirm(QStringLiteral("Прервать партию?"));
}

void TfrmMain::ShowGameEnd(const QString &text)
{
    lGameEnd->setText(text);
    lGameEnd->setVisible(!text.isEmpty());
}

void TfrmMain::bNewGameClick()
{
    if (FReplay) {
        LeaveReplay();
        return;
    }
    if (!ConfirmLeave())
        return;
    LeaveGame([this] {
        if (FCloseWhenLeft) {
            FLeftGame = true;
            close();
            return;
        }
        if (!Terminating())
            ResetGame();
    });
}

// Enter sends the chat line, blanks and all; an empty input still sends the word and its blank.
void TfrmMain::eChatKeyDown(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    const QByteArray text = OneLineOfTypedText(*eChat);
    SendLine("CHAT " + text);
    AddChatLine(FGame->Session().PlayerName() + "> " + text);
    FChatLog->Flush();
    eChat->clear();
}

void TfrmMain::ShowOpponentName(const QByteArray &name)
{
    (FGame->Session().IsServer() ? lBlueName : lRedName)->setText(OneLineOfPeerText(name));
}

void TfrmMain::AddChatLine(const QByteArray &line)
{
    FChatLog->Add(line);
    // The player's own lines are typed at the window, which is then active.
    NoticeInBackground();
}

void TfrmMain::ShowRefusedMove(bool peersMove, const QByteArray &reason)
{
    FChatLog->Add(FromWindowText(peersMove ? QStringLiteral("Ход соперника отклонён: ")
                                           : QStringLiteral("Ваш ход отклонён соперником: ")) +
                  reason);
}

void TfrmMain::SendLine(const QByteArray &line)
{
    FGame->Session().SendLine(line);
}

void TfrmMain::LeaveGame(std::function<void()> done)
{
    FGame->Session().LeaveGame(std::move(done));
}

void TfrmMain::dgSpaceClick()
{
    if (FPlacingView)
        return;
    FGame->PlayerMove(Viewport.SpaceLeft() + dgSpace->Col(), Viewport.SpaceTop() + dgSpace->Row(),
                      [this](const QByteArray &line) { SendLine(line); });
}

void TfrmMain::UpdateBoardCell(std::int32_t x, std::int32_t y)
{
    // Far cells lie more than 2^31 from the view's corner.
    const std::int64_t spaceColumn = std::int64_t{x} - Viewport.SpaceLeft();
    const std::int64_t spaceRow = std::int64_t{y} - Viewport.SpaceTop();
    if (spaceColumn >= 0 && spaceColumn < TViewport::ViewCells && spaceRow >= 0 &&
        spaceRow < TViewport::ViewCells)
        dgSpace->update(dgSpace->CellRect(int(spaceColumn), int(spaceRow)));
    const std::int64_t mapColumn = std::int64_t{x} - Viewport.MapLeft();
    const std::int64_t mapRow = std::int64_t{y} - Viewport.MapTop();
    if (mapColumn >= 0 && mapColumn < TViewport::MapCells && mapRow >= 0 && mapRow < TViewport::MapCells)
        dgMap->update(dgMap->CellRect(int(mapColumn), int(mapRow)));
}

void TfrmMain::ibShowLastTurnClick()
{
    CenterOn(FGame->Session().LastTurnX(), FGame->Session().LastTurnY());
}

void TfrmMain::bTakeBackClick()
{
    if (FGame->Role() == TGame::TRole::roComputer)
        FGame->TakeBack();
    else
        FGame->AskTakeBack([this](const QByteArray &line) { SendLine(line); });
}

void TfrmMain::TurnsReplaced()
{
    dgSpace->update();
    dgMap->update();
    UpdateTakeBack();
}

void TfrmMain::UpdateTakeBack()
{
    if (FGame->Role() == TGame::TRole::roComputer) {
        bTakeBack->setEnabled(FGame->CanTakeBack());
        bTakeBack->setToolTip(QStringLiteral("Ход назад (Ctrl+Z)"));
        return;
    }
    bTakeBack->setEnabled(FGame->CanAskTakeBack());
    bTakeBack->setToolTip(FGame->Session().PeerTakesBack()
                              ? QStringLiteral("Попросить соперника взять ход назад (Ctrl+Z)")
                              : QStringLiteral("Программа соперника не умеет брать ходы назад"));
}

// Told in the chat log as well, so that both players can read back what happened to the board.
void TfrmMain::TakeBackChanged(TTakeBackEvent event)
{
    const auto say = [this](const QString &text) { FChatLog->Add(FromWindowText(text)); };
    switch (event) {
    case tbPeerTakesBack:
        break;
    case tbAsked:
        say(QStringLiteral("Вы попросили взять ход назад; ждём ответа соперника."));
        break;
    case tbQuestion:
        say(QStringLiteral("Соперник просит взять ход назад."));
        NoticeInBackground();
        AskTakeBackConsent([this](bool grant) {
            Guarded([this, grant] {
                FGame->AnswerTakeBack(grant, [this](const QByteArray &line) { SendLine(line); });
            });
        });
        break;
    case tbGranted:
        say(QStringLiteral("Соперник разрешил взять ход назад."));
        break;
    case tbRefused:
        say(QStringLiteral("Соперник не разрешил взять ход назад."));
        break;
    case tbCrossed:
        say(QStringLiteral("Соперник успел сделать ход: ход назад не взят."));
        break;
    case tbAnswered:
        CloseTakeBackQuestion();
        break;
    }
    UpdateTakeBack();
}
