// The main window: its controls, its three states and the moves between them, the local move, the
// exception filter, the reset message and closing.
#include "AppError.h"
#include "Application.h"
#include "CaptionHelpButton.h"
#include "DrawGrid.h"
#include "FindControl.h"
#include "Game.h"
#include "GroupHeader.h"
#include "ImageButton.h"
#include "Main.h"
#include "RadioGroup.h"
#include "Starfield.h"
#include "StaticText.h"
#include "TestWindow.h"

#include <QComboBox>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTcpSocket>
#include <QTest>
#include <stdexcept>

namespace
{
// A window whose peer is a list: it records what would go out and can be told to fail.
class TRecordingMain : public TTestWindow
{
public:
    struct TSent {
        QByteArray Line;
        std::int32_t CellThen;
        bool MyTurnThen;
    };
    QList<TSent> Sent;
    QStringList Calls;
    QPoint WatchedCell;
    bool FailSend = false;
    int FailLeaves = 0;

    TRecordingMain() : TTestWindow(twHidden) {}

    void SendLine(const QByteArray &line) override
    {
        if (FailSend)
            throw TAppError(QStringLiteral("Socket Error # 10053"));
        Sent.append({line, Game().GetSpace().GetCell(WatchedCell.x(), WatchedCell.y()), Game().MyTurn()});
    }

    void LeaveGame(std::function<void()> done) override
    {
        Calls << QStringLiteral("LeaveGame while the start panel is %1")
                     .arg(Find<QFrame>(*this, "pBegin")->isVisibleTo(this) ? "shown" : "hidden");
        if (FailLeaves > 0) {
            --FailLeaves;
            throw TAppError(QStringLiteral("Socket Error # 10054"));
        }
        done();
    }
};

// Throws whatever it is told when it receives a user event.
class TThrower : public QObject
{
public:
    std::function<void()> Throw;
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User) {
            Throw();
            return true;
        }
        return QObject::event(event);
    }
};

TApplication &App()
{
    return *static_cast<TApplication *>(qApp);
}

// A panel is a plain frame; everything else is one control, whatever widgets it is made of inside.
bool IsPanel(const QWidget *widget)
{
    return widget->metaObject() == &QFrame::staticMetaObject;
}

// The controls inside container, as the player sees them: the panels and what they hold, down to the
// controls themselves (a radio group's items or a memo's scroll bars are parts of their control).
QList<QWidget *> ControlsIn(const QWidget &container)
{
    QList<QWidget *> controls;
    for (QWidget *child : container.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isWindow())
            continue;
        controls << child;
        if (IsPanel(child))
            controls << ControlsIn(*child);
    }
    return controls;
}

// Every control of the game itself: everything outside the start panel but the help button, which works in
// every state of the window.
QList<QWidget *> GameControls(TfrmMain &w)
{
    QWidget *start = Find<QFrame>(w, "pBegin");
    QList<QWidget *> controls;
    for (QWidget *control : ControlsIn(w)) {
        // The take-back button is enabled only while there is a move to take back, the replay's bar only
        // shown in a replay.
        if (control != start && !start->isAncestorOf(control) &&
            control->objectName() != "JvCaptionButton_Help" && control->objectName() != "bTakeBack" &&
            control->objectName() != "pReplay")
            controls << control;
    }
    return controls;
}

bool AllEnabled(const QList<QWidget *> &controls, bool enabled)
{
    for (QWidget *control : controls) {
        if (control->isEnabled() != enabled) {
            qWarning() << control->objectName() << "enabled:" << control->isEnabled();
            return false;
        }
    }
    return true;
}

// Everything on the start panel but its exit button, which works in every state of the panel.
QList<QWidget *> StartPanelControls(TfrmMain &w)
{
    QList<QWidget *> controls = ControlsIn(*Find<QFrame>(w, "pBegin"));
    controls.removeOne(Find<QPushButton>(w, "bExit"));
    return controls;
}

// What a control shows as its text, whatever its kind.
QString ControlText(const QWidget *control)
{
    if (auto *label = qobject_cast<const QLabel *>(control))
        return label->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->text();
    if (auto *edit = qobject_cast<const QLineEdit *>(control))
        return edit->text();
    if (auto *memo = qobject_cast<const QPlainTextEdit *>(control))
        return memo->toPlainText();
    if (auto *header = qobject_cast<const TGroupHeader *>(control))
        return header->Caption();
    if (auto *group = qobject_cast<const TRadioGroup *>(control))
        return group->title();
    if (auto *text = qobject_cast<const TStaticText *>(control))
        return text->Text();
    return QString();
}

// Every control of a new window at its design size: its kind, the panel it lies on, where it lies there
// and its text. A control sized to its text gives only its place.
struct TControlRow {
    const char *Name;
    const char *Kind;
    const char *Parent;
    QRect Geometry;
    const char *Text;
};
const TControlRow ControlTable[] = {
    {"pSpace", "QFrame", "", QRect(8, 8, 342, 342), ""},
    {"dgSpace", "TDrawGrid", "pSpace", QRect(1, 1, 340, 340), ""},
    {"pMap", "QFrame", "", QRect(358, 8, 359, 359), ""},
    {"dgMap", "TDrawGrid", "pMap", QRect(1, 1, 340, 340), ""},
    {"sbHor", "QScrollBar", "pMap", QRect(1, 341, 340, 17), ""},
    {"sbVer", "QScrollBar", "pMap", QRect(341, 1, 17, 340), ""},
    {"ibShowLastTurn", "TImageButton", "pMap", QRect(342, 342, 18, 18), ""},
    {"lChat", "QLabel", "", QRect(10, 359, 0, 0), "Чат с соперником:"},
    {"mChat", "TChatView", "", QRect(8, 375, 561, 143), ""},
    {"eChat", "QLineEdit", "", QRect(8, 522, 561, 21), ""},
    // In the chat line's place while a saved game is shown.
    {"pReplay", "QWidget", "", QRect(8, 522, 561, 21), ""},
    {"pScore", "QFrame", "", QRect(578, 374, 142, 136), ""},
    {"ghScore", "TGroupHeader", "pScore", QRect(8, 8, 126, 17), "Счет"},
    {"lRedName", "QLabel", "pScore", QRect(8, 32, 112, 13), "Красный"},
    {"lBlueName", "QLabel", "pScore", QRect(8, 53, 112, 13), "Синий"},
    {"lRedScore", "QLabel", "pScore", QRect(104, 32, 30, 13), "0"},
    {"lBlueScore", "QLabel", "pScore", QRect(104, 53, 30, 13), "0"},
    {"lTurn", "QLabel", "pScore", QRect(8, 74, 126, 13), "Ход противника"},
    {"bNewGame", "QPushButton", "pScore", QRect(16, 103, 110, 25), "Новая игра"},
    // Shown only against the computer, right of the turn line's centred text.
    {"bTakeBack", "QToolButton", "pScore", QRect(116, 71, 18, 18), ""},
    {"bExitBottomRight", "QPushButton", "", QRect(594, 520, 110, 25), "Выход"},
    {"JvCaptionButton_Help", "TCaptionHelpButton", "", QRect(574, 526, 16, 14), ""},
    {"pBegin", "QFrame", "", QRect(163, 172, 400, 234), ""},
    {"ghNewGame", "TGroupHeader", "pBegin", QRect(8, 8, 384, 17), "Новая игра"},
    {"lPlayerName", "QLabel", "pBegin", QRect(16, 44, 0, 0), "Вас зовут:"},
    {"ePlayerName", "QLineEdit", "pBegin", QRect(80, 40, 304, 21), ""},
    {"rgGameOptions", "TRadioGroup", "pBegin", QRect(16, 77, 368, 100), "Параметры игры"},
    {"eServerName", "QLineEdit", "pBegin", QRect(232, 120, 144, 21), "localhost"},
    {"cbLevel", "QComboBox", "pBegin", QRect(232, 147, 144, 21), ""},
    {"bOk", "QPushButton", "pBegin", QRect(226, 193, 75, 25), "Ok"},
    {"bExit", "QPushButton", "pBegin", QRect(309, 193, 75, 25), "Выход"},
    // Empty and hidden until the opponent ends a game.
    {"lGameEnd", "QLabel", "pBegin", QRect(16, 193, 202, 25), ""},
    // In the same place, shown only when a game against the computer was kept at the last close.
    {"bResumeComputer", "QPushButton", "pBegin", QRect(16, 193, 202, 25), "Продолжить партию с компьютером"},
    {"pWaitConnection", "QFrame", "pBegin", QRect(75, 75, 250, 57), ""},
    {"Starfield", "TStarfield", "pWaitConnection", QRect(1, 1, 248, 55), ""},
    {"stConnection", "TStaticText", "pWaitConnection", QRect(27, 21, 194, 20), "Ожидание подключения..."},
    // Shown only while the joiner connects.
    {"bCancelJoin", "QPushButton", "pWaitConnection", QRect(85, 59, 80, 25), "Отмена"},
    // Filled and placed only while the creator waits.
    {"wJoinAddresses", "TJoinAddressList", "pWaitConnection", QRect(0, 0, 100, 30), ""},
};

void ShowActive(QWidget &w)
{
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}
} // namespace

class TMainTest : public QObject
{
    Q_OBJECT
private slots:
    void controlHasItsPlaceAndText_data();
    void controlHasItsPlaceAndText();
    void noControlBeyondTheTable();
    void controlsCarryTheirTexts();
    void fontsAndColours();
    void startState();
    void waitingState();
    void joinFailureUnlocksTheStartPanel();
    void playingState();
    void resetLeavesScoresNamesAndChat();
    void radioGroupChoosesTheRole();
    void boxesChooseTheirItem_data();
    void boxesChooseTheirItem();
    void levelBoxThenOkPlaysTheComputer();
    void spaceWinCounts_data();
    void spaceWinCounts();
    void localMoveSendsFirstAndGivesUpTheTurnLast();
    void noMoveOnOccupiedCellsOrOutOfTurn_data();
    void noMoveOnOccupiedCellsOrOutOfTurn();
    void failedSendLeavesBoardAndTurn();
    void releasesHandTheFocusToTheChat();
    void startUpFocusAndTabOrder();
    void anchorsFollowTheWindowSize();
    void resetSetsTheMinimumWidth();
    void resetWhileMaximisedTakesTheNormalWidth();
    void newGameLeavesThenResets();
    void resetMessage();
    void errorBoxText_data();
    void errorBoxText();
    void exceptionFilter_data();
    void exceptionFilter();
    void failedLeaveStopsTheClose();
    void chatKeepsTheLastTenThousandLines();
};

void TMainTest::controlHasItsPlaceAndText_data()
{
    QTest::addColumn<int>("row");
    for (int row = 0; row < int(std::size(ControlTable)); ++row)
        QTest::newRow(ControlTable[row].Name) << row;
}

void TMainTest::controlHasItsPlaceAndText()
{
    QFETCH(int, row);
    const TControlRow &expected = ControlTable[row];
    TfrmMain w;
    QWidget *control = Find<QWidget>(w, expected.Name);
    QCOMPARE(control->metaObject()->className(), expected.Kind);
    QWidget *parent = *expected.Parent ? Find<QFrame>(w, expected.Parent) : static_cast<QWidget *>(&w);
    QCOMPARE(control->parentWidget(), parent);
    if (expected.Geometry.isEmpty()) {
        QCOMPARE(control->pos(), expected.Geometry.topLeft());
        QCOMPARE(control->size(), control->sizeHint());
    } else {
        QCOMPARE(control->geometry(), expected.Geometry);
    }
    QCOMPARE(ControlText(control), QString::fromUtf8(expected.Text));
}

void TMainTest::noControlBeyondTheTable()
{
    TfrmMain w;
    QStringList found;
    for (const QWidget *control : ControlsIn(w))
        found << control->objectName();
    QStringList expected;
    for (const TControlRow &row : ControlTable)
        expected << QString::fromLatin1(row.Name);
    found.sort();
    expected.sort();
    QCOMPARE(found, expected);
}

void TMainTest::controlsCarryTheirTexts()
{
    TfrmMain w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Таволк крестики-нолики"));
    QCOMPARE(Find<QLabel>(w, "lChat")->text(), QStringLiteral("Чат с соперником:"));
    QCOMPARE(Find<QPushButton>(w, "bExitBottomRight")->text(), QStringLiteral("Выход"));
    QCOMPARE(Find<TGroupHeader>(w, "ghScore")->Caption(), QStringLiteral("Счет"));
    QCOMPARE(Find<QLabel>(w, "lRedName")->text(), QStringLiteral("Красный"));
    QCOMPARE(Find<QLabel>(w, "lBlueName")->text(), QStringLiteral("Синий"));
    QCOMPARE(Find<QLabel>(w, "lRedScore")->text(), QStringLiteral("0"));
    QCOMPARE(Find<QLabel>(w, "lBlueScore")->text(), QStringLiteral("0"));
    QCOMPARE(Find<QPushButton>(w, "bNewGame")->text(), QStringLiteral("Новая игра"));
    QCOMPARE(Find<QLabel>(w, "lPlayerName")->text(), QStringLiteral("Вас зовут:"));
    QCOMPARE(Find<TGroupHeader>(w, "ghNewGame")->Caption(), QStringLiteral("Новая игра"));
    QCOMPARE(Find<TRadioGroup>(w, "rgGameOptions")->title(), QStringLiteral("Параметры игры"));
    QCOMPARE(Find<TRadioGroup>(w, "rgGameOptions")->Item(0)->text(), QStringLiteral("Создать новую игру"));
    QCOMPARE(Find<TRadioGroup>(w, "rgGameOptions")->Item(1)->text(),
             QStringLiteral("Присоединиться к созданной игре"));
    QCOMPARE(Find<TRadioGroup>(w, "rgGameOptions")->Item(2)->text(), QStringLiteral("Играть с компьютером"));
    QCOMPARE(Find<QComboBox>(w, "cbLevel")->currentText(), QStringLiteral("Средний"));
    QCOMPARE(Find<QComboBox>(w, "cbLevel")->count(), 3);
    QCOMPARE(Find<TRadioGroup>(w, "rgGameOptions")->ItemIndex(), 0);
    QVERIFY(!Find<QLineEdit>(w, "eServerName")->text().isEmpty());
    QCOMPARE(Find<QPushButton>(w, "bOk")->text(), QStringLiteral("Ok"));
    QCOMPARE(Find<QPushButton>(w, "bExit")->text(), QStringLiteral("Выход"));
    QCOMPARE(Find<TStaticText>(w, "stConnection")->Text(), QStringLiteral("Ожидание подключения..."));
    QVERIFY(Find<QLineEdit>(w, "ePlayerName")->text().isEmpty());
    QVERIFY(Find<QPlainTextEdit>(w, "mChat")->toPlainText().isEmpty());
    QVERIFY(!Find<QPlainTextEdit>(w, "mChat")->isReadOnly());
    // Neither button of the start panel answers Enter by itself.
    QVERIFY(!Find<QPushButton>(w, "bOk")->autoDefault() && !Find<QPushButton>(w, "bOk")->isDefault());
    QVERIFY(!Find<QPushButton>(w, "bExit")->autoDefault() && !Find<QPushButton>(w, "bExit")->isDefault());
}

void TMainTest::fontsAndColours()
{
    TfrmMain w;
    const QStringList families = {"MS Sans Serif", "Liberation Sans", "DejaVu Sans"};
    const QFontInfo body(Find<QLineEdit>(w, "eChat")->font());
    QVERIFY2(families.contains(body.family()), qPrintable(body.family()));
    QCOMPARE(Find<QLineEdit>(w, "eChat")->font().pixelSize(), 11);
    QCOMPARE(Find<TStaticText>(w, "stConnection")->font().pixelSize(), 13);
    QVERIFY(Find<TStaticText>(w, "stConnection")->font().bold());
    QCOMPARE(Find<QLabel>(w, "lRedName")->palette().color(QPalette::Active, QPalette::WindowText),
             QColor(244, 67, 67));
    QCOMPARE(Find<QLabel>(w, "lRedScore")->palette().color(QPalette::Active, QPalette::WindowText),
             QColor(244, 67, 67));
    QCOMPARE(Find<QLabel>(w, "lBlueName")->palette().color(QPalette::Active, QPalette::WindowText),
             QColor(98, 131, 219));
    QCOMPARE(Find<QLabel>(w, "lBlueScore")->palette().color(QPalette::Active, QPalette::WindowText),
             QColor(98, 131, 219));
}

void TMainTest::startState()
{
    TfrmMain w;
    QVERIFY(Find<QFrame>(w, "pBegin")->isVisibleTo(&w));
    QVERIFY(!Find<QFrame>(w, "pWaitConnection")->isVisibleTo(&w));
    QVERIFY(!Find<TStarfield>(w, "Starfield")->Active());
    QVERIFY(AllEnabled(GameControls(w), false));
    // The reset unlocks the whole start panel, the host box included.
    QVERIFY(AllEnabled(StartPanelControls(w), true));
    QVERIFY(Find<QPushButton>(w, "bExit")->isEnabled());
    QCOMPARE(Find<QLabel>(w, "lTurn")->text(), QStringLiteral("Ход противника"));
    QVERIFY(!w.Game().MyTurn());
    QVERIFY(w.Game().Role() == TGame::TRole::roCreate);
    QCOMPARE(w.Game().GetSpace().GetWidth(), 40);
    // The map and its button follow their panel.
    QVERIFY(!Find<TDrawGrid>(w, "dgMap")->isEnabled());
    QVERIFY(!Find<TImageButton>(w, "ibShowLastTurn")->isEnabled());
}

void TMainTest::waitingState()
{
    TfrmMain w;
    w.SetWaiting(true);
    QVERIFY(Find<QFrame>(w, "pBegin")->isVisibleTo(&w));
    QVERIFY(Find<QFrame>(w, "pWaitConnection")->isVisibleTo(&w));
    QVERIFY(Find<TStarfield>(w, "Starfield")->Active());
    // The waiting panel itself stays usable: the creator copies its addresses from there.
    QList<QWidget *> locked = StartPanelControls(w);
    QWidget *waiting = Find<QFrame>(w, "pWaitConnection");
    locked.removeIf(
        [waiting](QWidget *control) { return control == waiting || waiting->isAncestorOf(control); });
    QVERIFY(AllEnabled(locked, false));
    QVERIFY(waiting->isEnabled());
    QVERIFY(Find<QPushButton>(w, "bExit")->isEnabled());
    QVERIFY(AllEnabled(GameControls(w), false));
    // A second call leaves the stars running.
    w.SetWaiting(true);
    QVERIFY(Find<TStarfield>(w, "Starfield")->Active());
}

void TMainTest::joinFailureUnlocksTheStartPanel()
{
    TfrmMain w;
    Find<TRadioGroup>(w, "rgGameOptions")->Item(1)->click();
    w.SetWaiting(true);
    w.SetWaiting(false);
    QVERIFY(Find<QFrame>(w, "pBegin")->isVisibleTo(&w));
    QVERIFY(!Find<QFrame>(w, "pWaitConnection")->isVisibleTo(&w));
    QVERIFY(!Find<TStarfield>(w, "Starfield")->Active());
    QVERIFY(AllEnabled(StartPanelControls(w), true));
    QCOMPARE(Find<TRadioGroup>(w, "rgGameOptions")->ItemIndex(), 1);
}

void TMainTest::playingState()
{
    TfrmMain w;
    ShowActive(w);
    w.SetWaiting(true);
    w.Game().SetMyTurn(true);
    w.Game().StartGame();
    QVERIFY(!Find<QFrame>(w, "pBegin")->isVisible());
    QVERIFY(!Find<QFrame>(w, "pWaitConnection")->isVisibleTo(&w));
    QVERIFY(!Find<TStarfield>(w, "Starfield")->Active());
    QVERIFY(AllEnabled(GameControls(w), true));
    QVERIFY(Find<TDrawGrid>(w, "dgMap")->isEnabled());
    QCOMPARE(QApplication::focusWidget(), Find<QLineEdit>(w, "eChat"));
    QCOMPARE(Find<QLabel>(w, "lTurn")->text(), QStringLiteral("Ваш ход"));

    w.ResetGame();
    QVERIFY(Find<QFrame>(w, "pBegin")->isVisible());
    QVERIFY(AllEnabled(GameControls(w), false));
    QCOMPARE(Find<QLabel>(w, "lTurn")->text(), QStringLiteral("Ход противника"));
    QVERIFY(!w.Game().MyTurn());
}

void TMainTest::resetLeavesScoresNamesAndChat()
{
    TfrmMain w;
    Find<TRadioGroup>(w, "rgGameOptions")->Item(1)->click();
    Find<QLineEdit>(w, "eServerName")->setText("example.org");
    Find<QLineEdit>(w, "ePlayerName")->setText("Имя");
    // The session's names come from a game: this player's from its start, the peer's from the peer's NAME.
    TGameSession &session = w.Game().Session();
    session.StartCreating("A", 0);
    QTcpSocket peer;
    peer.connectToHost(QHostAddress::LocalHost, session.ServerPort());
    peer.write("NAME B\r\n");
    QTRY_COMPARE(session.OpponentName(), QByteArray("B"));
    Find<QLabel>(w, "lRedName")->setText("Аня");
    // Three won games of blue's.
    for (int y = 10; y < 16; y += 2) {
        for (int x = 0; x < 5; ++x)
            w.Game().DoTurn(x, y, cvBlue);
    }
    QCOMPARE(Find<QLabel>(w, "lBlueScore")->text(), QStringLiteral("3"));
    Find<QPlainTextEdit>(w, "mChat")->appendPlainText("A> hi");
    Find<QLineEdit>(w, "eChat")->setText("typing");
    w.Game().StartGame();
    w.Game().DoTurn(1, 1, cvRed);
    TSpace *old = &w.Game().GetSpace();

    w.ResetGame();
    QVERIFY(&w.Game().GetSpace() != old);
    QCOMPARE(w.Game().GetSpace().GetCell(1, 1), int(cvEmpty));
    QCOMPARE(Find<QLabel>(w, "lRedName")->text(), QStringLiteral("Аня"));
    QCOMPARE(Find<QLabel>(w, "lBlueScore")->text(), QStringLiteral("3"));
    QCOMPARE(Find<QPlainTextEdit>(w, "mChat")->toPlainText(), QStringLiteral("A> hi"));
    QCOMPARE(Find<QLineEdit>(w, "eChat")->text(), QStringLiteral("typing"));
    QCOMPARE(Find<TRadioGroup>(w, "rgGameOptions")->ItemIndex(), 1);
    QVERIFY(w.Game().Role() != TGame::TRole::roCreate);
    QCOMPARE(Find<QLineEdit>(w, "eServerName")->text(), QStringLiteral("example.org"));
    QCOMPARE(session.PlayerName(), QByteArray("A"));
    QCOMPARE(session.OpponentName(), QByteArray("B"));

    // The new board is bound: a line scores, growth moves the bars.
    for (int x = 0; x < 5; ++x)
        w.Game().DoTurn(x, 0, cvBlue);
    QCOMPARE(Find<QLabel>(w, "lBlueScore")->text(), QStringLiteral("4"));
    w.Game().DoTurn(19, 3, cvRed);
    QCOMPARE(Find<QScrollBar>(w, "sbHor")->maximum(), 59);
}

void TMainTest::radioGroupChoosesTheRole()
{
    TfrmMain w;
    Find<TRadioGroup>(w, "rgGameOptions")->Item(0)->click();
    QVERIFY(w.Game().Role() == TGame::TRole::roCreate);
    Find<TRadioGroup>(w, "rgGameOptions")->Item(1)->click();
    QVERIFY(w.Game().Role() == TGame::TRole::roJoin);
    Find<TRadioGroup>(w, "rgGameOptions")->Item(2)->click();
    QVERIFY(w.Game().Role() == TGame::TRole::roComputer);
    // Whatever is chosen, both boxes can be used: using one chooses its item.
    for (int item = 0; item < 3; ++item) {
        Find<TRadioGroup>(w, "rgGameOptions")->Item(item)->click();
        QVERIFY(Find<QLineEdit>(w, "eServerName")->isEnabled());
        QVERIFY(Find<QComboBox>(w, "cbLevel")->isEnabled());
    }
}

void TMainTest::boxesChooseTheirItem_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<bool>("levelBox");
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("role");
    QTest::newRow("level box, creating") << 0 << true << 2 << int(TGame::TRole::roComputer);
    QTest::newRow("level box, joining") << 1 << true << 2 << int(TGame::TRole::roComputer);
    QTest::newRow("host box, creating") << 0 << false << 1 << int(TGame::TRole::roJoin);
    QTest::newRow("host box, computer") << 2 << false << 1 << int(TGame::TRole::roJoin);
}

// As the player does it: a level picked with the keyboard, a host typed.
void TMainTest::boxesChooseTheirItem()
{
    QFETCH(int, before);
    QFETCH(bool, levelBox);
    QFETCH(int, after);
    QFETCH(int, role);
    TfrmMain w;
    w.show();
    Find<TRadioGroup>(w, "rgGameOptions")->Item(before)->click();
    if (levelBox) {
        auto *level = Find<QComboBox>(w, "cbLevel");
        const int index = level->currentIndex();
        QTest::keyClick(level, Qt::Key_Down);
        QCOMPARE(level->currentIndex(), index + 1);
    } else {
        QLineEdit *host = Find<QLineEdit>(w, "eServerName");
        host->selectAll();
        QTest::keyClicks(host, QStringLiteral("192.168.1.5"));
        QCOMPARE(host->text(), QStringLiteral("192.168.1.5"));
    }
    QCOMPARE(Find<TRadioGroup>(w, "rgGameOptions")->ItemIndex(), after);
    QCOMPARE(int(w.Game().Role()), role);
}

// The complaint itself: a level chosen while "Создать новую игра" is set, then "Ok", plays the computer
// instead of waiting for a network opponent.
void TMainTest::levelBoxThenOkPlaysTheComputer()
{
    TTestWindow w;
    Find<TRadioGroup>(w, "rgGameOptions")->Item(0)->click();
    QTest::keyClick(Find<QComboBox>(w, "cbLevel"), Qt::Key_Up);
    QCOMPARE(Find<QComboBox>(w, "cbLevel")->currentIndex(), 0);
    Find<QPushButton>(w, "bOk")->click();
    QTRY_VERIFY(w.Playing());
    QVERIFY(w.Game().Session().IsServer());
    QTRY_COMPARE(Find<QLabel>(w, "lBlueName")->text(), QStringLiteral("Компьютер"));
    QCOMPARE(w.Errors(), QStringList());
}

void TMainTest::spaceWinCounts_data()
{
    QTest::addColumn<int>("color");
    QTest::addColumn<QString>("red");
    QTest::addColumn<QString>("blue");
    QTest::newRow("red") << 4 << "1"
                         << "0";
    QTest::newRow("blue") << 8 << "0"
                          << "1";
    QTest::newRow("any other colour only repaints") << 14 << "0"
                                                    << "0";
}

void TMainTest::spaceWinCounts()
{
    QFETCH(int, color);
    QFETCH(QString, red);
    QFETCH(QString, blue);
    TfrmMain w;
    // A line of five in that colour, as either player's moves make it.
    for (int x = 0; x < 5; ++x)
        w.Game().DoTurn(x, 0, color);
    QCOMPARE(Find<QLabel>(w, "lRedScore")->text(), red);
    QCOMPARE(Find<QLabel>(w, "lBlueScore")->text(), blue);
}

void TMainTest::localMoveSendsFirstAndGivesUpTheTurnLast()
{
    TRecordingMain w;
    w.Game().StartGame();
    w.CenterOn(0, 10); // the view shows X -10 to 9, Y 0 to 19
    w.Game().SetMyTurn(true);
    w.WatchedCell = QPoint(-3, 12);
    QTest::mouseClick(Find<TDrawGrid>(w, "dgSpace"), Qt::LeftButton, {},
                      Find<TDrawGrid>(w, "dgSpace")->CellRect(7, 12).center());
    QCOMPARE(w.Sent.size(), 1);
    QCOMPARE(w.Sent[0].Line, QByteArray("TURN -3 12 4"));
    QCOMPARE(w.Sent[0].CellThen, int(cvEmpty));
    QVERIFY(w.Sent[0].MyTurnThen);
    QCOMPARE(w.Game().GetSpace().GetCell(-3, 12), int(cvRed));
    QVERIFY(!w.Game().MyTurn());
    QCOMPARE(Find<QLabel>(w, "lTurn")->text(), QStringLiteral("Ход противника"));
}

void TMainTest::noMoveOnOccupiedCellsOrOutOfTurn_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("myTurn");
    QTest::newRow("red mark") << int(cvRed) << true;
    QTest::newRow("blue mark") << int(cvBlue) << true;
    QTest::newRow("scored red") << int(cvRedScored) << true;
    QTest::newRow("scored blue") << int(cvBlueScored) << true;
    QTest::newRow("outside the board") << int(cvOutside) << true;
    QTest::newRow("not my turn") << int(cvEmpty) << false;
}

void TMainTest::noMoveOnOccupiedCellsOrOutOfTurn()
{
    QFETCH(int, value);
    QFETCH(bool, myTurn);
    TRecordingMain w;
    w.Game().StartGame();
    if (value == cvOutside)
        Find<QScrollBar>(w, "sbHor")->setValue(0); // view column 0 shows X -30
    else if (value != cvEmpty)
        QVERIFY(w.Game().GetSpace().SetCell(w.View().SpaceLeft(), w.View().SpaceTop(), value));
    w.Game().SetMyTurn(myTurn);
    QTest::mouseClick(Find<TDrawGrid>(w, "dgSpace"), Qt::LeftButton, {},
                      Find<TDrawGrid>(w, "dgSpace")->CellRect(0, 0).center());
    QVERIFY(w.Sent.isEmpty());
    QCOMPARE(w.Game().GetSpace().GetCell(w.View().SpaceLeft(), w.View().SpaceTop()), value);
    QCOMPARE(w.Game().MyTurn(), myTurn);
}

void TMainTest::failedSendLeavesBoardAndTurn()
{
    TRecordingMain w;
    App().OnException = [&w](const std::exception &e) { w.aeMainException(e); };
    w.Game().StartGame();
    w.Game().SetMyTurn(true);
    w.FailSend = true;
    QTest::mouseClick(Find<TDrawGrid>(w, "dgSpace"), Qt::LeftButton, {},
                      Find<TDrawGrid>(w, "dgSpace")->CellRect(3, 0).center());
    QCOMPARE(w.Game().GetSpace().GetCell(w.View().SpaceLeft() + 3, w.View().SpaceTop()), int(cvEmpty));
    QVERIFY(w.Game().MyTurn());
    QCOMPARE(w.ErrorBoxes.size(), 1);
    QCOMPARE(w.ErrorBoxes[0].second, QStringLiteral("Socket Error # 10053."));
    App().OnException = nullptr;
}

void TMainTest::releasesHandTheFocusToTheChat()
{
    TfrmMain w;
    ShowActive(w);
    w.Game().StartGame();
    QTest::mouseClick(Find<TDrawGrid>(w, "dgSpace"), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(QApplication::focusWidget(), Find<QLineEdit>(w, "eChat"));
    Find<QPlainTextEdit>(w, "mChat")->setFocus();
    QTest::mouseClick(Find<TDrawGrid>(w, "dgMap"), Qt::LeftButton, {}, QPoint(100, 100));
    QCOMPARE(QApplication::focusWidget(), Find<QLineEdit>(w, "eChat"));
    QVERIFY(!w.PointerClip());
    Find<QPlainTextEdit>(w, "mChat")->setFocus();
    QTest::mouseClick(Find<TDrawGrid>(w, "dgSpace"), Qt::RightButton, {}, QPoint(5, 5));
    QCOMPARE(QApplication::focusWidget(), Find<QLineEdit>(w, "eChat"));
}

void TMainTest::startUpFocusAndTabOrder()
{
    TfrmMain w;
    ShowActive(w);
    QCOMPARE(QApplication::focusWidget(), Find<QLineEdit>(w, "ePlayerName"));

    const QList<QWidget *> expected = {Find<QLineEdit>(w, "eChat"),
                                       Find<QPlainTextEdit>(w, "mChat"),
                                       Find<QPushButton>(w, "bNewGame"),
                                       Find<QPushButton>(w, "bExitBottomRight"),
                                       Find<QLineEdit>(w, "ePlayerName"),
                                       Find<TRadioGroup>(w, "rgGameOptions")->Item(0),
                                       Find<TRadioGroup>(w, "rgGameOptions")->Item(1),
                                       Find<QLineEdit>(w, "eServerName"),
                                       Find<TRadioGroup>(w, "rgGameOptions")->Item(2),
                                       Find<QComboBox>(w, "cbLevel"),
                                       Find<QPushButton>(w, "bResumeComputer"),
                                       Find<QPushButton>(w, "bOk"),
                                       Find<QPushButton>(w, "bExit"),
                                       Find<QPushButton>(w, "bCancelJoin")};
    QList<QWidget *> chain;
    QWidget *next = Find<QLineEdit>(w, "eChat");
    do {
        if (next->focusPolicy() & Qt::TabFocus)
            chain << next;
        next = next->nextInFocusChain();
    } while (next != Find<QLineEdit>(w, "eChat") && chain.size() < 30);
    QCOMPARE(chain, expected);
}

void TMainTest::anchorsFollowTheWindowSize()
{
    TfrmMain w;
    QCOMPARE(w.size(), QSize(726, 554));
    QCOMPARE(Find<QFrame>(w, "pBegin")->geometry(), QRect(163, 172, 400, 234));
    w.show();
    w.resize(826, 654);
    QCOMPARE(Find<QFrame>(w, "pSpace")->geometry(), QRect(8, 8, 342, 342));
    QCOMPARE(Find<QFrame>(w, "pMap")->geometry(), QRect(358, 8, 359, 359));
    QCOMPARE(Find<QPlainTextEdit>(w, "mChat")->geometry(), QRect(8, 375, 661, 243));
    QCOMPARE(Find<QLineEdit>(w, "eChat")->geometry(), QRect(8, 622, 661, 21));
    QCOMPARE(Find<QFrame>(w, "pScore")->geometry(), QRect(678, 374, 142, 136));
    QCOMPARE(Find<QPushButton>(w, "bExitBottomRight")->geometry(), QRect(694, 620, 110, 25));
    // The start panel's centre keeps its share of the client area: 363/726 across, 289/554 down.
    QCOMPARE(Find<QFrame>(w, "pBegin")->geometry(), QRect(213, 224, 400, 234));
}

void TMainTest::resetSetsTheMinimumWidth()
{
    TfrmMain w;
    QCOMPARE(w.minimumWidth(), 726);
    QCOMPARE(w.minimumHeight(), 554);
    w.resize(900, 600);
    w.ResetGame();
    QCOMPARE(w.minimumWidth(), 900);
    QCOMPARE(w.minimumHeight(), 554);
}

void TMainTest::resetWhileMaximisedTakesTheNormalWidth()
{
    TTestWindow w;
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.showMaximized();
    QTRY_VERIFY(w.isMaximized() && w.width() > 726);
    w.ResetGame();
    w.showNormal();
    QTRY_VERIFY(!w.isMaximized());
    // The window can still be made as narrow as it was before the maximise.
    QCOMPARE(w.minimumWidth(), 726);
}

void TMainTest::newGameLeavesThenResets()
{
    TRecordingMain w;
    w.Game().StartGame();
    QTest::mouseClick(Find<QPushButton>(w, "bNewGame"), Qt::LeftButton);
    QCOMPARE(w.Calls, QStringList({"LeaveGame while the start panel is hidden"}));
    QVERIFY(Find<QFrame>(w, "pBegin")->isVisibleTo(&w));
}

void TMainTest::resetMessage()
{
    TfrmMain w;
    w.Game().StartGame();
    QCOMPARE(int(WM_RESETGAME), QEvent::User + 1025);
    w.Game().PostResetGame();
    QVERIFY(!Find<QFrame>(w, "pBegin")->isVisibleTo(&w)); // handled later, on the window's own turn
    QApplication::processEvents();
    QVERIFY(Find<QFrame>(w, "pBegin")->isVisibleTo(&w));

    // Once the window has agreed to close, a reset asked for afterwards is dropped.
    w.Game().StartGame();
    w.show();
    QVERIFY(w.close());
    w.Game().PostResetGame();
    QApplication::processEvents();
    QVERIFY(!Find<QFrame>(w, "pBegin")->isVisibleTo(&w));
}

void TMainTest::errorBoxText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("letter") << "Socket Error"
                            << "Socket Error.";
    QTest::newRow("digit") << "Socket Error # 10061"
                           << "Socket Error # 10061.";
    QTest::newRow("full stop") << "Done."
                               << "Done.";
    QTest::newRow("question mark sorts after the stop") << "Why?"
                                                        << "Why?.";
    QTest::newRow("exclamation mark sorts before it") << "Stop!"
                                                      << "Stop!";
    QTest::newRow("comma sorts before it") << "a,"
                                           << "a,";
    QTest::newRow("Cyrillic") << "Ошибка"
                              << "Ошибка.";
}

void TMainTest::errorBoxText()
{
    QFETCH(QString, message);
    QFETCH(QString, text);
    QCOMPARE(TfrmMain::ErrorBoxText(message), text);
}

void TMainTest::exceptionFilter_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("resets");
    QTest::addColumn<QString>("boxText");
    QTest::newRow("orderly disconnect resets silently") << "app"
                                                        << "Connection Closed Gracefully." << true << "";
    QTest::newRow("other program error") << "app"
                                         << "Could not bind socket" << false << "Could not bind socket.";
    QTest::newRow("near miss is shown")
        << "app"
        << "connection closed gracefully." << false << "connection closed gracefully.";
    QTest::newRow("standard exception") << "std"
                                        << "bad thing" << false << "bad thing.";
    QTest::newRow("anything else thrown") << "int"
                                          << "" << false << "Unknown error.";
}

void TMainTest::exceptionFilter()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(bool, resets);
    QFETCH(QString, boxText);
    QApplication::setApplicationDisplayName(ApplicationTitle());
    TRecordingMain w;
    w.Game().StartGame();
    App().OnException = [&w](const std::exception &e) { w.aeMainException(e); };
    TThrower thrower;
    thrower.Throw = [kind, message] {
        if (kind == "app")
            throw TAppError(message);
        if (kind == "std")
            throw std::runtime_error(message.toStdString());
        throw 42;
    };
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QApplication::processEvents();
    App().OnException = nullptr;

    QCOMPARE(Find<QFrame>(w, "pBegin")->isVisibleTo(&w), resets);
    if (resets) {
        QVERIFY(w.ErrorBoxes.isEmpty());
    } else {
        QCOMPARE(w.ErrorBoxes.size(), 1);
        QCOMPARE(w.ErrorBoxes[0].first, ApplicationTitle());
        QCOMPARE(w.ErrorBoxes[0].second, boxText);
    }
}

void TMainTest::failedLeaveStopsTheClose()
{
    TRecordingMain w;
    App().OnException = [&w](const std::exception &e) { w.aeMainException(e); };
    w.show();
    w.Game().StartGame();
    w.FailLeaves = 1;
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    QCOMPARE(w.ErrorBoxes.size(), 1);
    QCOMPARE(w.ErrorBoxes[0].second, QStringLiteral("Socket Error # 10054."));
    // Nothing left to leave: the second close goes through.
    QVERIFY(w.close());
    QCOMPARE(w.Calls.size(), 2);
    App().OnException = nullptr;
}

void TMainTest::chatKeepsTheLastTenThousandLines()
{
    TfrmMain w;
    for (int i = 0; i < 10005; ++i)
        Find<QPlainTextEdit>(w, "mChat")->appendPlainText(QString::number(i));
    QCOMPARE(Find<QPlainTextEdit>(w, "mChat")->document()->blockCount(), 10000);
    QVERIFY(Find<QPlainTextEdit>(w, "mChat")->toPlainText().startsWith(QStringLiteral("5\n")));
    Find<QPlainTextEdit>(w, "mChat")->appendPlainText(QStringLiteral("<b>not bold</b>"));
    QVERIFY(Find<QPlainTextEdit>(w, "mChat")->toPlainText().endsWith(QStringLiteral("<b>not bold</b>")));
}

int main(int argc, char *argv[])
{
    // The filter lives in the application object, so the tests run under the program's own.
    TApplication app(argc, argv);
    // Windows closed by the tests must not end the run.
    QApplication::setQuitOnLastWindowClosed(false);
    TMainTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "Main_test.moc"
