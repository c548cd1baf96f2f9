// The game as the window plays it: the reset and the three window states, creating and joining, the local
// move and the peer's, the score and the chat. Everything the window reads or writes of the session's
// role, colour and last move is here.
#include "AppError.h"
#include "ChatLog.h"
#include "ChatView.h"
#include "ComputerOpponent.h"
#include "DrawGrid.h"
#include "GroupHeader.h"
#include "JoinAddressList.h"
#include "LineConnection.h"
#include "Main.h"
#include "PortMapper.h"
#include "RadioGroup.h"
#include "Starfield.h"
#include "TurnLine.h"
#include "WindowText.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

void TfrmMain::ResetGame()
{
    // A maximised window is as wide as the screen; the minimum is the width it goes back to.
    const QRect normal = normalGeometry();
    setMinimumWidth(normal.isValid() ? normal.width() : width());
    StopListening();
    FComputer.reset();

    Space = std::make_unique<TSpace>();
    Space->OnChange = [this](TSpace &, TGrowFlags flags) { SpaceChanged(flags); };
    SpaceChanged(0);
    Space->OnWin = [this](TSpace &sender, std::int32_t color) { SpaceWin(sender, color); };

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
    SetWaiting(false);
    pBegin->show();
    SetMyTurn(false);
}

void TfrmMain::SetGameEnabled(bool value)
{
    const QList<QWidget *> controls = {pMap,       sbHor, sbVer,   pSpace,   dgSpace,         lChat,
                                       mChat,      eChat, pScore,  lRedName, lRedScore,       lBlueName,
                                       lBlueScore, lTurn, ghScore, bNewGame, bExitBottomRight};
    for (QWidget *control : controls)
        control->setEnabled(value);
}

void TfrmMain::SetWaiting(bool value)
{
    for (QObject *child : pBegin->children()) {
        if (auto *control = qobject_cast<QWidget *>(child))
            control->setEnabled(!value);
    }
    bExit->setEnabled(true);
    // The creator's copy buttons stay usable.
    pWaitConnection->setEnabled(true);
    PlaceWaitingPanel(value && FCreateChosen);
    if (value && FCreateChosen)
        ShowJoinAddresses();
    pWaitConnection->setVisible(value);
    // Only a real change starts or stops the stars.
    if (Starfield->Active() != value)
        Starfield->SetActive(value);
}

void TfrmMain::StartGame()
{
    SetWaiting(false);
    SetGameEnabled(true);
    pBegin->hide();
    eChat->setFocus();
}

void TfrmMain::SetMyTurn(bool value)
{
    FMyTurn = value;
    lTurn->setText(value ? QStringLiteral("Ваш ход") : QStringLiteral("Ход противника"));
}

void TfrmMain::SpaceWin(TSpace &, std::int32_t color)
{
    dgSpace->update();
    dgMap->update();
    if (color == cvRed)
        lRedScore->setText(IncStr(lRedScore->text()));
    else if (color == cvBlue)
        lBlueScore->setText(IncStr(lBlueScore->text()));
}

QString TfrmMain::IncStr(const QString &text)
{
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok)
        throw TAppError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return QString::number(value + 1);
}

void TfrmMain::rgGameOptionsClick()
{
    FCreateChosen = rgGameOptions->ItemIndex() == 0;
    FComputerChosen = rgGameOptions->ItemIndex() == 2;
    eServerName->setEnabled(!FCreateChosen && !FComputerChosen);
    cbLevel->setEnabled(FComputerChosen);
}

void TfrmMain::bExitClick()
{
    close();
}

void TfrmMain::bNewGameClick()
{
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

// A line break pasted into a box would end the line on the wire early and leave the rest for the peer to
// take as a command of its own; it counts as a blank, as it does in the name the settings file keeps.
static QByteArray OneLineOfTypedText(const QLineEdit &box)
{
    QString text = box.text();
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return FromWindowText(AsSentText(text));
}

void TfrmMain::bOkClick()
{
    QByteArray name = OneLineOfTypedText(*ePlayerName);
    // Nothing below blocks: listening starts at once and the joiner's connect reports back later, so the
    // waiting panel is drawn by the event loop as usual.
    SetWaiting(true);
    if (FComputerChosen) {
        // The player creates the game and the computer joins it at once, over a connection inside the
        // program; from here on the session plays it as any other joiner.
        if (name.isEmpty())
            name = FromWindowText(QStringLiteral("Красный"));
        lRedName->setText(ToWindowText(name));
        FComputer = std::make_unique<TComputerOpponent>(static_cast<TLevel>(cbLevel->currentIndex()),
                                                        TComputerOpponent::FreshSeed());
        FComputer->Attach(Session->StartInProcess(name, FComputer->Commands()));
        return;
    }
    if (FCreateChosen) {
        if (name.isEmpty())
            name = FromWindowText(QStringLiteral("Красный"));
        lRedName->setText(ToWindowText(name));
        try {
            Session->StartCreating(name, GamePortNumber);
            // Only once listening: the router's answer may take seconds, the joiner next door need not wait.
            PortMapper->Start(Session->ServerPort());
        } catch (const std::exception &error) {
            // The port is taken: say so, then let the player try again or join instead.
            aeMainException(error);
            SetWaiting(false);
        }
        return;
    }
    if (name.isEmpty())
        name = FromWindowText(QStringLiteral("Синий"));
    lBlueName->setText(ToWindowText(name));
    Session->StartJoining(name, eServerName->text(), GamePortNumber, ConnectTimeLimit);
}

void TfrmMain::JoinFailed(TLineClient::TFailure reason)
{
    QString text = QStringLiteral("Невозможно соединиться с сервером");
    const QString why = JoinFailureText(reason);
    if (!why.isEmpty())
        text += QLatin1Char('\n') + why;
    ShowMessage(text);
    SetWaiting(false);
}

// The system's own wording is English and technical; the player gets what to check instead.
QString TfrmMain::JoinFailureText(TLineClient::TFailure reason)
{
    switch (reason) {
    case TLineClient::TFailure::cfRefused:
        return QStringLiteral("По этому адресу игра не создана.");
    case TLineClient::TFailure::cfTimedOut:
        return QStringLiteral("Компьютер не отвечает: проверьте адрес и что порт %1 открыт в брандмауэре "
                              "создателя игры.")
            .arg(GamePort);
    case TLineClient::TFailure::cfHostNotFound:
        return QStringLiteral("Нет компьютера с таким именем.");
    case TLineClient::TFailure::cfNoNameServer:
        return QStringLiteral("Нет связи с сервером имён: проверьте подключение к сети.");
    case TLineClient::TFailure::cfNoInterface:
        return QStringLiteral("Адрес fe80:… пишут с именем сетевого интерфейса этого компьютера после «%» "
                              "(например, fe80::1%eth0): такой интерфейс не указан или его нет.");
    case TLineClient::TFailure::cfUnreachable:
        return QStringLiteral("Компьютер недоступен: проверьте адрес и подключение к сети.");
    case TLineClient::TFailure::cfTurnedAway:
        return QStringLiteral("По этому адресу уже идёт игра.");
    case TLineClient::TFailure::cfOtherPort:
        return QStringLiteral("Игра всегда использует порт %1.").arg(GamePort);
    case TLineClient::TFailure::cfOther:
        break;
    }
    return QString();
}

// Enter sends the chat line, blanks and all; an empty input still sends the word and its blank.
void TfrmMain::eChatKeyDown(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    const QByteArray text = OneLineOfTypedText(*eChat);
    SendLine("CHAT " + text);
    AddChatLine(Session->PlayerName() + "> " + text);
    FChatLog->Flush();
    eChat->clear();
}

void TfrmMain::ShowOpponentName(const QByteArray &name)
{
    (Session->IsServer() ? lBlueName : lRedName)->setText(OneLineOfPeerText(name));
}

void TfrmMain::AddChatLine(const QByteArray &line)
{
    FChatLog->Add(line);
}

void TfrmMain::ShowRefusedMove(bool peersMove, const QByteArray &reason)
{
    FChatLog->Add(FromWindowText(peersMove ? QStringLiteral("Ход соперника отклонён: ")
                                           : QStringLiteral("Ваш ход отклонён соперником: ")) +
                  reason);
}

void TfrmMain::DoTurn(std::int32_t x, std::int32_t y, std::int32_t color)
{
    Space->MakeTurn(x, y, color);
    dgSpace->update();
    dgMap->update();
}

void TfrmMain::SendLine(const QByteArray &line)
{
    Session->SendLine(line);
}

void TfrmMain::LeaveGame(std::function<void()> done)
{
    Session->LeaveGame(std::move(done));
}

void TfrmMain::StopListening()
{
    Session->Reset();
    PortMapper->Stop();
}

void TfrmMain::ShowJoinAddresses()
{
    FJoinAddresses = JoinAddresses();
    UpdateJoinAddresses();
}

void TfrmMain::UpdateJoinAddresses()
{
    if (!wJoinAddresses->isVisibleTo(pWaitConnection))
        return;
    const bool opened = PortMapper->State() == TPortMapper::TState::psOpened;
    wJoinAddresses->SetAddresses(FJoinAddresses, opened ? PortMapper->ExternalAddress() : QString());
    wJoinAddresses->SetPortLine(PortMappingLine());
    PlaceWaitingPanel(true);
}

QString TfrmMain::PortMappingLine() const
{
    const QString port = QString::number(Session->ServerPort());
    switch (PortMapper->State()) {
    case TPortMapper::TState::psOff:
        if (!PortMapper->IsEnabled())
            return QStringLiteral("Автоматическое открытие порта выключено");
        break;
    case TPortMapper::TState::psTrying:
        break;
    case TPortMapper::TState::psOpened:
        return QStringLiteral("Порт %1 открыт на роутере").arg(port);
    case TPortMapper::TState::psRefused:
        return QStringLiteral("Роутер не открыл порт %1: откройте его вручную").arg(port);
    case TPortMapper::TState::psNoRouter:
        return QStringLiteral("Роутер не найден: если он есть, откройте на нём порт %1 вручную").arg(port);
    case TPortMapper::TState::psUnanswered:
        return QStringLiteral("Роутер не ответил: откройте на нём порт %1 вручную").arg(port);
    case TPortMapper::TState::psShared:
        return QStringLiteral(
            "Провайдер не даёт вам своего адреса: открытие порта не поможет, играйте по IPv6 "
            "или пусть игру создаст другой игрок");
    }
    return QStringLiteral("Запрашиваем роутер…");
}

void TfrmMain::dgSpaceClick()
{
    if (!FMyTurn)
        return;
    const std::int32_t x = Viewport.SpaceLeft() + dgSpace->Col();
    const std::int32_t y = Viewport.SpaceTop() + dgSpace->Row();
    if (Space->GetCell(x, y) != cvEmpty)
        return;
    // The peer hears of the move before the board changes; a failed send leaves board and turn alone.
    SendLine(TTurnLine::Build(x, y, Session->PlayerColor()));
    DoTurn(x, y, Session->PlayerColor());
    SetMyTurn(false);
}

void TfrmMain::ibShowLastTurnClick()
{
    CenterOn(Session->LastTurnX(), Session->LastTurnY());
}
