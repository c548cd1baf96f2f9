// The main window: its controls, its three states and the moves between them, the local move, the
// exception filter, the reset message and closing.
#include "AppError.h"
#include "Application.h"
#include "DrawGrid.h"
#include "GroupHeader.h"
#include "ImageButton.h"
#include "Main.h"
#include "RadioGroup.h"
#include "Starfield.h"
#include "StaticText.h"

#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTcpSocket>
#include <QtTest>
#include <stdexcept>

namespace
{
// A window whose peer is a list: it records what would go out and can be told to fail.
class TRecordingMain : public TfrmMain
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
    QList<QPair<QString, QString>> ErrorBoxes;

    TRecordingMain()
    {
        ShowErrorBox = [this](const QString &caption, const QString &text) {
            ErrorBoxes.append({caption, text});
        };
    }

    void SendLine(const QByteArray &line) override
    {
        if (FailSend)
            throw TAppError(QStringLiteral("Socket Error # 10053"));
        Sent.append({line, Space->GetCell(WatchedCell.x(), WatchedCell.y()), FMyTurn});
    }

    void LeaveGame(std::function<void()> done) override
    {
        Calls << QStringLiteral("LeaveGame while the start panel is %1")
                     .arg(pBegin->isVisibleTo(this) ? "shown" : "hidden");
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

QList<QWidget *> GameControls(TfrmMain &w)
{
    return {w.pMap,       w.sbHor, w.sbVer,   w.pSpace,   w.dgSpace,         w.lChat,
            w.mChat,      w.eChat, w.pScore,  w.lRedName, w.lRedScore,       w.lBlueName,
            w.lBlueScore, w.lTurn, w.ghScore, w.bNewGame, w.bExitBottomRight};
}

bool AllEnabled(const QList<QWidget *> &controls, bool enabled)
{
    for (QWidget *control : controls) {
        if (control->isEnabled() != enabled) {
            qWarning() << control->metaObject()->className() << "enabled:" << control->isEnabled();
            return false;
        }
    }
    return true;
}

QList<QWidget *> StartPanelControls(TfrmMain &w)
{
    return {w.lPlayerName, w.ghNewGame, w.ePlayerName,    w.rgGameOptions,
            w.eServerName, w.bOk,       w.pWaitConnection};
}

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
    void controlsCarryTheirTexts();
    void fontsAndColours();
    void startState();
    void waitingState();
    void joinFailureUnlocksTheStartPanel();
    void playingState();
    void resetLeavesScoresNamesAndChat();
    void radioGroupChoosesTheRole();
    void spaceWinCounts_data();
    void spaceWinCounts();
    void incStr_data();
    void incStr();
    void localMoveSendsFirstAndGivesUpTheTurnLast();
    void noMoveOnOccupiedCellsOrOutOfTurn_data();
    void noMoveOnOccupiedCellsOrOutOfTurn();
    void failedSendLeavesBoardAndTurn();
    void releasesHandTheFocusToTheChat();
    void startUpFocusAndTabOrder();
    void anchorsFollowTheWindowSize();
    void resetSetsTheMinimumWidth();
    void newGameLeavesThenResets();
    void resetMessage();
    void errorBoxText_data();
    void errorBoxText();
    void exceptionFilter_data();
    void exceptionFilter();
    void failedLeaveStopsTheClose();
    void chatKeepsTheLastTenThousandLines();
};

void TMainTest::controlsCarryTheirTexts()
{
    TfrmMain w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Таволк крестики-нолики"));
    QCOMPARE(w.lChat->text(), QStringLiteral("Чат с соперником:"));
    QCOMPARE(w.bExitBottomRight->text(), QStringLiteral("Выход"));
    QCOMPARE(w.ghScore->Caption(), QStringLiteral("Счет"));
    QCOMPARE(w.lRedName->text(), QStringLiteral("Красный"));
    QCOMPARE(w.lBlueName->text(), QStringLiteral("Синий"));
    QCOMPARE(w.lRedScore->text(), QStringLiteral("0"));
    QCOMPARE(w.lBlueScore->text(), QStringLiteral("0"));
    QCOMPARE(w.bNewGame->text(), QStringLiteral("Новая игра"));
    QCOMPARE(w.lPlayerName->text(), QStringLiteral("Вас зовут:"));
    QCOMPARE(w.ghNewGame->Caption(), QStringLiteral("Новая игра"));
    QCOMPARE(w.rgGameOptions->title(), QStringLiteral("Параметры игры"));
    QCOMPARE(w.rgGameOptions->Item(0)->text(), QStringLiteral("Создать новую игру"));
    QCOMPARE(w.rgGameOptions->Item(1)->text(), QStringLiteral("Присоединиться к созданной игре"));
    QCOMPARE(w.rgGameOptions->ItemIndex(), 0);
    QVERIFY(!w.eServerName->text().isEmpty());
    QCOMPARE(w.bOk->text(), QStringLiteral("Ok"));
    QCOMPARE(w.bExit->text(), QStringLiteral("Выход"));
    QCOMPARE(w.stConnection->Text(), QStringLiteral("Ожидание подключения..."));
    QVERIFY(w.ePlayerName->text().isEmpty());
    QVERIFY(w.mChat->toPlainText().isEmpty());
    QVERIFY(!w.mChat->isReadOnly());
    // Neither button of the start panel answers Enter by itself.
    QVERIFY(!w.bOk->autoDefault() && !w.bOk->isDefault());
    QVERIFY(!w.bExit->autoDefault() && !w.bExit->isDefault());
}

void TMainTest::fontsAndColours()
{
    TfrmMain w;
    const QStringList families = {"MS Sans Serif", "Liberation Sans", "DejaVu Sans"};
    const QFontInfo body(w.eChat->font());
    QVERIFY2(families.contains(body.family()), qPrintable(body.family()));
    QCOMPARE(w.eChat->font().pixelSize(), 11);
    QCOMPARE(w.stConnection->font().pixelSize(), 13);
    QVERIFY(w.stConnection->font().bold());
    QCOMPARE(w.lRedName->palette().color(QPalette::Active, QPalette::WindowText), QColor(244, 67, 67));
    QCOMPARE(w.lRedScore->palette().color(QPalette::Active, QPalette::WindowText), QColor(244, 67, 67));
    QCOMPARE(w.lBlueName->palette().color(QPalette::Active, QPalette::WindowText), QColor(98, 131, 219));
    QCOMPARE(w.lBlueScore->palette().color(QPalette::Active, QPalette::WindowText), QColor(98, 131, 219));
}

void TMainTest::startState()
{
    TfrmMain w;
    QVERIFY(w.pBegin->isVisibleTo(&w));
    QVERIFY(!w.pWaitConnection->isVisibleTo(&w));
    QVERIFY(!w.Starfield->Active());
    QVERIFY(AllEnabled(GameControls(w), false));
    // The reset unlocks the whole start panel, the host box included.
    QVERIFY(AllEnabled(StartPanelControls(w), true));
    QVERIFY(w.bExit->isEnabled());
    QCOMPARE(w.lTurn->text(), QStringLiteral("Ход противника"));
    QVERIFY(!w.FMyTurn);
    QVERIFY(w.CreateChosen());
    QVERIFY(w.Space);
    QCOMPARE(w.Space->GetWidth(), 40);
    // The map and its button follow their panel.
    QVERIFY(!w.dgMap->isEnabled());
    QVERIFY(!w.ibShowLastTurn->isEnabled());
}

void TMainTest::waitingState()
{
    TfrmMain w;
    w.SetWaiting(true);
    QVERIFY(w.pBegin->isVisibleTo(&w));
    QVERIFY(w.pWaitConnection->isVisibleTo(&w));
    QVERIFY(w.Starfield->Active());
    QVERIFY(AllEnabled(StartPanelControls(w), false));
    QVERIFY(w.bExit->isEnabled());
    QVERIFY(AllEnabled(GameControls(w), false));
    // A second call leaves the stars running.
    w.SetWaiting(true);
    QVERIFY(w.Starfield->Active());
}

void TMainTest::joinFailureUnlocksTheStartPanel()
{
    TfrmMain w;
    w.rgGameOptions->Item(1)->click();
    w.SetWaiting(true);
    w.SetWaiting(false);
    QVERIFY(w.pBegin->isVisibleTo(&w));
    QVERIFY(!w.pWaitConnection->isVisibleTo(&w));
    QVERIFY(!w.Starfield->Active());
    QVERIFY(AllEnabled(StartPanelControls(w), true));
    QCOMPARE(w.rgGameOptions->ItemIndex(), 1);
}

void TMainTest::playingState()
{
    TfrmMain w;
    ShowActive(w);
    w.SetWaiting(true);
    w.SetMyTurn(true);
    w.StartGame();
    QVERIFY(!w.pBegin->isVisible());
    QVERIFY(!w.pWaitConnection->isVisibleTo(&w));
    QVERIFY(!w.Starfield->Active());
    QVERIFY(AllEnabled(GameControls(w), true));
    QVERIFY(w.dgMap->isEnabled());
    QCOMPARE(QApplication::focusWidget(), w.eChat);
    QCOMPARE(w.lTurn->text(), QStringLiteral("Ваш ход"));

    w.ResetGame();
    QVERIFY(w.pBegin->isVisible());
    QVERIFY(AllEnabled(GameControls(w), false));
    QCOMPARE(w.lTurn->text(), QStringLiteral("Ход противника"));
    QVERIFY(!w.FMyTurn);
}

void TMainTest::resetLeavesScoresNamesAndChat()
{
    TfrmMain w;
    w.rgGameOptions->Item(1)->click();
    w.eServerName->setText("example.org");
    w.ePlayerName->setText("Имя");
    // The session's names come from a game: this player's from its start, the peer's from the peer's NAME.
    w.Session->StartCreating("A", 0);
    QTcpSocket peer;
    peer.connectToHost(QHostAddress::LocalHost, w.Session->ServerPort());
    peer.write("NAME B\r\n");
    QTRY_COMPARE(w.Session->OpponentName(), QByteArray("B"));
    w.lRedName->setText("Аня");
    w.lBlueScore->setText("3");
    w.mChat->appendPlainText("A> hi");
    w.eChat->setText("typing");
    w.StartGame();
    w.DoTurn(1, 1, cvRed);
    TSpace *old = w.Space.get();

    w.ResetGame();
    QVERIFY(w.Space.get() != old);
    QCOMPARE(w.Space->GetCell(1, 1), int(cvEmpty));
    QCOMPARE(w.lRedName->text(), QStringLiteral("Аня"));
    QCOMPARE(w.lBlueScore->text(), QStringLiteral("3"));
    QCOMPARE(w.mChat->toPlainText(), QStringLiteral("A> hi"));
    QCOMPARE(w.eChat->text(), QStringLiteral("typing"));
    QCOMPARE(w.rgGameOptions->ItemIndex(), 1);
    QVERIFY(!w.CreateChosen());
    QCOMPARE(w.eServerName->text(), QStringLiteral("example.org"));
    QCOMPARE(w.Session->PlayerName(), QByteArray("A"));
    QCOMPARE(w.Session->OpponentName(), QByteArray("B"));

    // The new board is bound: a line scores, growth moves the bars.
    for (int x = 0; x < 5; ++x)
        w.DoTurn(x, 0, cvBlue);
    QCOMPARE(w.lBlueScore->text(), QStringLiteral("4"));
    w.DoTurn(19, 3, cvRed);
    QCOMPARE(w.sbHor->maximum(), 59);
}

void TMainTest::radioGroupChoosesTheRole()
{
    TfrmMain w;
    QVERIFY(w.eServerName->isEnabled());
    w.rgGameOptions->Item(0)->click();
    QVERIFY(w.CreateChosen());
    QVERIFY(!w.eServerName->isEnabled());
    w.rgGameOptions->Item(1)->click();
    QVERIFY(!w.CreateChosen());
    QVERIFY(w.eServerName->isEnabled());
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
    w.SpaceWin(*w.Space, color);
    QCOMPARE(w.lRedScore->text(), red);
    QCOMPARE(w.lBlueScore->text(), blue);
}

void TMainTest::incStr_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    QTest::newRow("zero") << "0"
                          << "1";
    QTest::newRow("carry") << "9"
                           << "10";
    QTest::newRow("negative") << "-1"
                              << "0";
    QTest::newRow("past 32 bits") << "2147483647"
                                  << "2147483648";
}

void TMainTest::incStr()
{
    QFETCH(QString, text);
    QFETCH(QString, result);
    QCOMPARE(TfrmMain::IncStr(text), result);
}

void TMainTest::localMoveSendsFirstAndGivesUpTheTurnLast()
{
    TRecordingMain w;
    w.StartGame();
    w.CenterOn(0, 10); // the view shows X -10 to 9, Y 0 to 19
    w.SetMyTurn(true);
    w.WatchedCell = QPoint(-3, 12);
    QTest::mouseClick(w.dgSpace, Qt::LeftButton, {}, w.dgSpace->CellRect(7, 12).center());
    QCOMPARE(w.Sent.size(), 1);
    QCOMPARE(w.Sent[0].Line, QByteArray("TURN -3 12 4"));
    QCOMPARE(w.Sent[0].CellThen, int(cvEmpty));
    QVERIFY(w.Sent[0].MyTurnThen);
    QCOMPARE(w.Space->GetCell(-3, 12), int(cvRed));
    QVERIFY(!w.FMyTurn);
    QCOMPARE(w.lTurn->text(), QStringLiteral("Ход противника"));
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
    w.StartGame();
    if (value == cvOutside)
        w.sbHor->setValue(0); // view column 0 shows X -30
    else if (value != cvEmpty)
        QVERIFY(w.Space->SetCell(w.SpaceLeft, w.SpaceTop, value));
    w.SetMyTurn(myTurn);
    QTest::mouseClick(w.dgSpace, Qt::LeftButton, {}, w.dgSpace->CellRect(0, 0).center());
    QVERIFY(w.Sent.isEmpty());
    QCOMPARE(w.Space->GetCell(w.SpaceLeft, w.SpaceTop), value);
    QCOMPARE(w.FMyTurn, myTurn);
}

void TMainTest::failedSendLeavesBoardAndTurn()
{
    TRecordingMain w;
    App().OnException = [&w](const std::exception &e) { w.aeMainException(e); };
    w.StartGame();
    w.SetMyTurn(true);
    w.FailSend = true;
    QTest::mouseClick(w.dgSpace, Qt::LeftButton, {}, w.dgSpace->CellRect(3, 0).center());
    QCOMPARE(w.Space->GetCell(w.SpaceLeft + 3, w.SpaceTop), int(cvEmpty));
    QVERIFY(w.FMyTurn);
    QCOMPARE(w.ErrorBoxes.size(), 1);
    QCOMPARE(w.ErrorBoxes[0].second, QStringLiteral("Socket Error # 10053."));
    App().OnException = nullptr;
}

void TMainTest::releasesHandTheFocusToTheChat()
{
    TfrmMain w;
    ShowActive(w);
    w.StartGame();
    QTest::mouseClick(w.dgSpace, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(QApplication::focusWidget(), w.eChat);
    w.mChat->setFocus();
    QTest::mouseClick(w.dgMap, Qt::LeftButton, {}, QPoint(100, 100));
    QCOMPARE(QApplication::focusWidget(), w.eChat);
    QVERIFY(!w.ClipRect);
    w.mChat->setFocus();
    QTest::mouseClick(w.dgSpace, Qt::RightButton, {}, QPoint(5, 5));
    QCOMPARE(QApplication::focusWidget(), w.eChat);
}

void TMainTest::startUpFocusAndTabOrder()
{
    TfrmMain w;
    ShowActive(w);
    QCOMPARE(QApplication::focusWidget(), w.ePlayerName);

    const QList<QWidget *> expected = {w.eChat,
                                       w.mChat,
                                       w.bNewGame,
                                       w.bExitBottomRight,
                                       w.ePlayerName,
                                       w.rgGameOptions->Item(0),
                                       w.rgGameOptions->Item(1),
                                       w.eServerName,
                                       w.bOk,
                                       w.bExit};
    QList<QWidget *> chain;
    QWidget *next = w.eChat;
    do {
        if (next->focusPolicy() & Qt::TabFocus)
            chain << next;
        next = next->nextInFocusChain();
    } while (next != w.eChat && chain.size() < 30);
    QCOMPARE(chain, expected);
}

void TMainTest::anchorsFollowTheWindowSize()
{
    TfrmMain w;
    QCOMPARE(w.size(), QSize(726, 554));
    QCOMPARE(w.pBegin->geometry(), QRect(163, 172, 400, 207));
    w.show();
    w.resize(826, 654);
    QCOMPARE(w.pSpace->geometry(), QRect(8, 8, 342, 342));
    QCOMPARE(w.pMap->geometry(), QRect(358, 8, 359, 359));
    QCOMPARE(w.mChat->geometry(), QRect(8, 375, 661, 243));
    QCOMPARE(w.eChat->geometry(), QRect(8, 622, 661, 21));
    QCOMPARE(w.pScore->geometry(), QRect(678, 374, 142, 136));
    QCOMPARE(w.bExitBottomRight->geometry(), QRect(694, 620, 110, 25));
    // The start panel's centre keeps its share of the client area: 363/726 across, 275/554 down.
    QCOMPARE(w.pBegin->geometry(), QRect(213, 221, 400, 207));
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

void TMainTest::newGameLeavesThenResets()
{
    TRecordingMain w;
    w.StartGame();
    QTest::mouseClick(w.bNewGame, Qt::LeftButton);
    QCOMPARE(w.Calls, QStringList({"LeaveGame while the start panel is hidden"}));
    QVERIFY(w.pBegin->isVisibleTo(&w));
}

void TMainTest::resetMessage()
{
    TfrmMain w;
    w.StartGame();
    QCOMPARE(int(WM_RESETGAME), QEvent::User + 1025);
    w.PostResetGame();
    QVERIFY(!w.pBegin->isVisibleTo(&w)); // handled later, on the window's own turn
    QApplication::processEvents();
    QVERIFY(w.pBegin->isVisibleTo(&w));

    // Once the window has agreed to close, a reset asked for afterwards is dropped.
    w.StartGame();
    w.show();
    QVERIFY(w.close());
    w.PostResetGame();
    QApplication::processEvents();
    QVERIFY(!w.pBegin->isVisibleTo(&w));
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
    w.StartGame();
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

    QCOMPARE(w.pBegin->isVisibleTo(&w), resets);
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
    w.StartGame();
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
        w.mChat->appendPlainText(QString::number(i));
    QCOMPARE(w.mChat->document()->blockCount(), 10000);
    QVERIFY(w.mChat->toPlainText().startsWith(QStringLiteral("5\n")));
    w.mChat->appendPlainText(QStringLiteral("<b>not bold</b>"));
    QVERIFY(w.mChat->toPlainText().endsWith(QStringLiteral("<b>not bold</b>")));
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
