// The start panel: the role, creating and joining, a failed join, and the waiting panel with the creator's
// addresses and the router's line.
#include "Game.h"
#include "JoinAddressList.h"
#include "Main.h"
#include "PortMapper.h"
#include "RadioGroup.h"
#include "SentTextBox.h"
#include "Starfield.h"
#include "WindowText.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

void TfrmMain::SetWaiting(bool value)
{
    const bool creating = FGame->Role() == TGame::TRole::roCreate;
    for (QObject *child : pBegin->children()) {
        if (auto *control = qobject_cast<QWidget *>(child))
            control->setEnabled(!value);
    }
    bExit->setEnabled(true);
    // The creator's copy buttons stay usable.
    pWaitConnection->setEnabled(true);
    bCancelJoin->setVisible(value && FGame->Role() == TGame::TRole::roJoin);
    PlaceWaitingPanel(value && creating);
    if (value && creating)
        ShowJoinAddresses();
    pWaitConnection->setVisible(value);
    // Only a real change starts or stops the stars.
    if (Starfield->Active() != value)
        Starfield->SetActive(value);
}

void TfrmMain::rgGameOptionsClick()
{
    ShowGameEnd(QString());
    const int index = rgGameOptions->ItemIndex();
    FGame->ChooseRole(index == 0   ? TGame::TRole::roCreate
                      : index == 2 ? TGame::TRole::roComputer
                                   : TGame::TRole::roJoin);
}

// Both boxes stay usable whatever is chosen: using one chooses its item, so "Ok" starts what was set up.
void TfrmMain::ChooseOption(int index)
{
    if (rgGameOptions->ItemIndex() == index)
        return;
    rgGameOptions->SetItemIndex(index);
    rgGameOptionsClick();
}

void TfrmMain::bExitClick()
{
    close();
}

QByteArray TfrmMain::ShowPlayerName(QLabel &label, const QString &colourName)
{
    QByteArray name = OneLineOfTypedText(*ePlayerName);
    if (name.isEmpty())
        name = FromWindowText(colourName);
    label.setText(ToWindowText(name));
    return name;
}

void TfrmMain::bOkClick()
{
    ShowGameEnd(QString());
    // Nothing below blocks: listening starts at once and the joiner's connect reports back later, so the
    // waiting panel is drawn by the event loop as usual.
    SetWaiting(true);
    // A new game against the computer replaces the kept one; any other leaves it for the next start.
    DropKeptComputerGame(FGame->Role() == TGame::TRole::roComputer);
    switch (FGame->Role()) {
    case TGame::TRole::roComputer:
        // The player creates the game and the computer joins it at once.
        FGame->StartComputer(ShowPlayerName(*lRedName, QStringLiteral("Красный")),
                             static_cast<TLevel>(cbLevel->currentIndex()));
        return;
    case TGame::TRole::roCreate:
        try {
            FGame->StartCreating(ShowPlayerName(*lRedName, QStringLiteral("Красный")));
        } catch (const std::exception &error) {
            // The port is taken: say so, then let the player try again or join instead.
            aeMainException(error);
            SetWaiting(false);
        }
        return;
    case TGame::TRole::roJoin:
        break;
    }
    FGame->StartJoining(ShowPlayerName(*lBlueName, QStringLiteral("Синий")), eServerName->text());
}

void TfrmMain::bResumeComputerClick()
{
    if (!FKeptComputerGame)
        return;
    const TGameRecord record = std::move(*FKeptComputerGame);
    DropKeptComputerGame(true);
    ShowGameEnd(QString());
    ChooseOption(2);
    cbLevel->setCurrentIndex(record.ComputerLevel.value_or(lvMedium));
    SetWaiting(true);
    FGame->ResumeComputer(ShowPlayerName(*lRedName, QStringLiteral("Красный")), record);
    // Where the game stopped, however far from the origin it was played.
    if (!record.Moves.empty())
        CenterOn(record.Moves.back().X, record.Moves.back().Y);
}

// The connect is dropped at once, lookups and rounds still under way with it, so nothing it started can
// report back later; the panel is the start panel again.
void TfrmMain::bCancelJoinClick()
{
    ResetGame();
    bOk->setFocus();
}

void TfrmMain::JoinFailed(TLineClient::TFailure reason)
{
    Guarded([this, reason] {
        QString text = QStringLiteral("Невозможно соединиться с сервером");
        const QString why = JoinFailureText(reason);
        if (!why.isEmpty())
            text += QLatin1Char('\n') + why;
        ShowMessage(text);
        SetWaiting(false);
    });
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

void TfrmMain::ShowJoinAddresses()
{
    FJoinAddresses = FGame->JoinAddresses();
    UpdateJoinAddresses();
}

void TfrmMain::UpdateJoinAddresses()
{
    if (!wJoinAddresses->isVisibleTo(pWaitConnection))
        return;
    const TPortMapper &mapper = FGame->PortMapper();
    const bool opened = mapper.State() == TPortMapper::TState::psOpened;
    wJoinAddresses->SetAddresses(FJoinAddresses, opened ? mapper.ExternalAddress() : QString());
    wJoinAddresses->SetPortLine(PortMappingLine());
    PlaceWaitingPanel(true);
}

void TfrmMain::PortMappingChanged()
{
    Guarded([this] { UpdateJoinAddresses(); });
}

QString TfrmMain::PortMappingLine() const
{
    const TPortMapper &mapper = FGame->PortMapper();
    const QString port = QString::number(FGame->Session().ServerPort());
    switch (mapper.State()) {
    case TPortMapper::TState::psOff:
        if (!mapper.IsEnabled())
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
