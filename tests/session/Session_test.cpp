#include "Application.h"
#include "ChatView.h"
#include "DrawGrid.h"
#include "FindControl.h"
#include "Game.h"
#include "GameDriver.h"
#include "HostLookup.h"
#include "Main.h"
#include "RadioGroup.h"
#include "RawPeer.h"
#include "TestWindow.h"
#include "WindowText.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QToolButton>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

QByteArray Cp1251(const QString &text)
{
    return FromWindowText(text);
}

// Anya creates, Borya joins; true once both windows are playing.
bool StartPlaying(TTestWindow &creator, TTestWindow &joiner)
{
    CreateGame(creator, QStringLiteral("Аня"));
    JoinGame(joiner, QStringLiteral("Боря"), creator.Game().Session().ServerPort());
    return QTest::qWaitFor([&] { return creator.Playing() && joiner.Playing(); }, 5000);
}

// A left click on the board view's cell that shows board cell (x, y).
void Play(TTestWindow &w, int x, int y)
{
    const QPoint centre =
        Find<TDrawGrid>(w, "dgSpace")->CellRect(x - w.View().SpaceLeft(), y - w.View().SpaceTop()).center();
    QTest::mouseClick(Find<TDrawGrid>(w, "dgSpace"), Qt::LeftButton, {}, centre);
}

// A joiner in a game with a creator that takes every line and never closes, so that the joiner's leave runs
// to its time limit (300 ms here). Returns the creator's end of the connection.
QTcpSocket *JoinSilentCreator(TTestWindow &joiner, QTcpServer &silent)
{
    if (!silent.listen(QHostAddress::LocalHost))
        return nullptr;
    JoinGame(joiner, QStringLiteral("Боря"), silent.serverPort());
    if (!QTest::qWaitFor([&] { return joiner.Playing() && silent.hasPendingConnections(); }, 5000))
        return nullptr;
    joiner.Game().Session().SetLeaveTimeLimit(std::chrono::milliseconds(300));
    return silent.nextPendingConnection();
}

// The peer's answers are ignored by the game but tell the test that the line was handled.
bool WaitFor(TRawPeer &peer, const QByteArray &text)
{
    return QTest::qWaitFor([&] { return peer.Received.contains(text); }, 5000);
}

// A listening port on loopback that never accepts, its queue filled by connections of its own: further
// connection requests are dropped by the system and their connects hang.
class TFullListener
{
public:
    TFullListener()
    {
        FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (FSocket < 0 || ::bind(FSocket, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
            ::listen(FSocket, 0) != 0 ||
            ::getsockname(FSocket, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        FPort = ntohs(address.sin_port);
        for (QTcpSocket &filler : FFillers)
            filler.connectToHost(QHostAddress::LocalHost, FPort);
        QTest::qWait(200);
    }
    ~TFullListener()
    {
        if (FSocket >= 0)
            ::close(FSocket);
    }
    quint16 Port() const { return FPort; }
    // A probe's connect has not gone through.
    bool IsFull()
    {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, FPort);
        return FPort != 0 && !probe.waitForConnected(300);
    }

private:
    int FSocket = -1;
    quint16 FPort = 0;
    QTcpSocket FFillers[3];
};

} // namespace

class TSessionTest : public QObject
{
    Q_OBJECT
private slots:
    void wholeGameBetweenTwoWindows();
    void eitherSideLeavesWithNewGame_data();
    void eitherSideLeavesWithNewGame();
    void theRoleComesWithTheStart();
    void leavingAGameWithMarksAsks_data();
    void leavingAGameWithMarksAsks();
    void nothingAskedWithoutMarks();
    void closingEitherWindowResetsThePeer_data();
    void closingEitherWindowResetsThePeer();
    void secondJoinerIsTurnedAwayWhileTheGameGoesOn();
    void joinerTurnedAwayReturnsToStartOnce();
    void joiningNobodyShowsTheMessageAndUnlocks_data();
    void joiningNobodyShowsTheMessageAndUnlocks();
    void failedListenShowsTheErrorAndUnlocks();
    void cancelledJoinStopsAtOnce();
    void peerIsChecked_data();
    void peerIsChecked();
    void refusedMovesShowInTheChat_data();
    void refusedMovesShowInTheChat();
    void namesAndChatFromThePeerArePlainBytes();
    void creatorResetsOnceWhenThePeerVanishes();
    void joinerLeaveGivesUpOnASilentCreator();
    void closeWhileLeavingClosesWhenTheLeaveEnds();
    void takeBackBetweenTwoWindowsAsksThePeer();
    void theWindowInTheBackgroundAsksForAttention();
};

void TSessionTest::wholeGameBetweenTwoWindows()
{
    TTestWindow creator;
    TTestWindow joiner;
    CreateGame(creator, QString());
    QVERIFY(!Find<QFrame>(creator, "pWaitConnection")->isHidden());
    JoinGame(joiner, QStringLiteral("Иван Петров"), creator.Game().Session().ServerPort());
    QTRY_VERIFY(creator.Playing() && joiner.Playing());

    // Each side shows its own full name and the first word of the peer's.
    QTRY_COMPARE(Find<QLabel>(creator, "lBlueName")->text(), QStringLiteral("Иван"));
    QTRY_COMPARE(Find<QLabel>(joiner, "lRedName")->text(), QStringLiteral("Красный"));
    QCOMPARE(Find<QLabel>(creator, "lRedName")->text(), QStringLiteral("Красный"));
    QCOMPARE(Find<QLabel>(joiner, "lBlueName")->text(), QStringLiteral("Иван Петров"));

    // The creator moves first; a click out of turn places nothing.
    QCOMPARE(Find<QLabel>(creator, "lTurn")->text(), QStringLiteral("Ваш ход"));
    QCOMPARE(Find<QLabel>(joiner, "lTurn")->text(), QStringLiteral("Ход противника"));
    Play(joiner, 0, 5);
    QCOMPARE(joiner.Game().GetSpace().GetCell(0, 5), 0);

    // Red builds a row of five along y = 0 while blue answers along y = 5.
    for (int i = 0; i < 5; ++i) {
        Play(creator, i - 2, 0);
        QTRY_COMPARE(joiner.Game().GetSpace().GetCell(i - 2, 0), i < 4 ? int(cvRed) : int(cvRedScored));
        QCOMPARE(joiner.Game().Session().LastTurnX(), i - 2);
        QCOMPARE(Find<QLabel>(creator, "lTurn")->text(), QStringLiteral("Ход противника"));
        QCOMPARE(Find<QLabel>(joiner, "lTurn")->text(), QStringLiteral("Ваш ход"));
        if (i == 4)
            break;
        Play(joiner, i - 2, 5);
        QTRY_COMPARE(creator.Game().GetSpace().GetCell(i - 2, 5), int(cvBlue));
        QCOMPARE(Find<QLabel>(creator, "lTurn")->text(), QStringLiteral("Ваш ход"));
    }
    for (TTestWindow *w : {&creator, &joiner}) {
        // The five is told once in each chat log, with the colour that made it and the score.
        QTRY_COMPARE(w->LastChatLine(), QStringLiteral("Красный собрал пять в ряд — 1:0"));
        QCOMPARE(
            Find<TChatView>(*w, "mChat")->Lines().count(QStringLiteral("Красный собрал пять в ряд — 1:0")),
            1);
        QCOMPARE(Find<QLabel>(*w, "lRedScore")->text(), QStringLiteral("1"));
        QCOMPARE(Find<QLabel>(*w, "lBlueScore")->text(), QStringLiteral("0"));
        for (int x = -2; x <= 2; ++x)
            QCOMPARE(w->Game().GetSpace().GetCell(x, 0), int(cvRedScored));
    }

    // Chat keeps every blank, and Cyrillic survives the trip.
    Find<QLineEdit>(joiner, "eChat")->setText(QStringLiteral("  Привет,  мир  "));
    QTest::keyClick(Find<QLineEdit>(joiner, "eChat"), Qt::Key_Return);
    QVERIFY(Find<QLineEdit>(joiner, "eChat")->text().isEmpty());
    QCOMPARE(joiner.LastChatLine(), QStringLiteral("Иван Петров>   Привет,  мир  "));
    QTRY_COMPARE(creator.LastChatLine(), QStringLiteral("Иван>   Привет,  мир  "));
    QTest::keyClick(Find<QLineEdit>(creator, "eChat"), Qt::Key_Enter);
    QCOMPARE(creator.LastChatLine(), QStringLiteral("Красный> "));
    QTRY_COMPARE(joiner.LastChatLine(), QStringLiteral("Красный> "));
    QCOMPARE(creator.Errors(), QStringList());
    QCOMPARE(joiner.Errors(), QStringList());
}

void TSessionTest::eitherSideLeavesWithNewGame_data()
{
    QTest::addColumn<bool>("creatorLeaves");
    QTest::newRow("creator") << true;
    QTest::newRow("joiner") << false;
}

void TSessionTest::eitherSideLeavesWithNewGame()
{
    QFETCH(bool, creatorLeaves);
    TTestWindow creator;
    TTestWindow joiner;
    QVERIFY(StartPlaying(creator, joiner));
    Play(creator, 1, 1);
    QTRY_COMPARE(joiner.Game().GetSpace().GetCell(1, 1), int(cvRed));

    Find<QPushButton>(creatorLeaves ? creator : joiner, "bNewGame")->click();
    QTRY_VERIFY(creator.AtStart() && joiner.AtStart());
    QTest::qWait(50);
    QCOMPARE(creator.Game().GetSpace().GetCell(1, 1), 0);
    QCOMPARE(joiner.Game().GetSpace().GetCell(1, 1), 0);
    QCOMPARE(creator.Errors() + joiner.Errors(), QStringList());
    // The leaver resets itself; the other side is told exactly once.
    QCOMPARE((creatorLeaves ? joiner : creator).ResetsPosted, 1);

    // Both can play again.
    QVERIFY(StartPlaying(creator, joiner));
}

void TSessionTest::leavingAGameWithMarksAsks_data()
{
    QTest::addColumn<QString>("exit");
    QTest::addColumn<bool>("agree");
    for (const char *exit : {"bNewGame", "bExitBottomRight", "close"}) {
        QTest::addRow("%s, no", exit) << QString::fromLatin1(exit) << false;
        QTest::addRow("%s, yes", exit) << QString::fromLatin1(exit) << true;
    }
}

// "Новая игра", "Выход" and closing the window each ask once; "no" leaves the game as it was, "yes" leaves
// it, and the opponent's start panel tells that and the final score until its next choice.
void TSessionTest::leavingAGameWithMarksAsks()
{
    QFETCH(QString, exit);
    QFETCH(bool, agree);
    TTestWindow creator;
    TTestWindow joiner;
    QVERIFY(StartPlaying(creator, joiner));
    // Four red marks laid on both boards: the creator's fifth scores on both sides.
    for (int x = 0; x < 4; ++x) {
        QVERIFY(creator.Game().GetSpace().SetCell(x, 0, cvRed));
        QVERIFY(joiner.Game().GetSpace().SetCell(x, 0, cvRed));
    }
    Play(creator, 4, 0);
    QTRY_COMPARE(joiner.Game().Score().Red(), 1);

    joiner.ConfirmAnswer = agree;
    if (exit == QLatin1String("close"))
        joiner.close();
    else
        Find<QPushButton>(joiner, exit.toLatin1().constData())->click();
    QCOMPARE(joiner.Confirms, QStringList{QStringLiteral("Прервать партию?")});
    if (!agree) {
        QTest::qWait(50);
        QVERIFY(joiner.Playing() && creator.Playing());
        QVERIFY(joiner.isVisible());
        QCOMPARE(joiner.Game().GetSpace().GetCell(4, 0), int(cvRedScored));
        QCOMPARE(creator.ResetsPosted, 0);
        return;
    }
    QTRY_VERIFY(creator.AtStart());
    QLabel *said = Find<QLabel>(creator, "lGameEnd");
    QCOMPARE(said->text(), QStringLiteral("Соперник вышел. Счёт 1:0"));
    QVERIFY(said->isVisible());
    if (exit == QLatin1String("bNewGame")) {
        QTRY_VERIFY(joiner.AtStart());
        // The one who left is not told that the opponent did.
        QVERIFY(Find<QLabel>(joiner, "lGameEnd")->isHidden());
    } else {
        QTRY_VERIFY(joiner.isHidden());
    }
    QVERIFY(creator.Confirms.isEmpty());
    // The next choice takes the line away.
    Find<TRadioGroup>(creator, "rgGameOptions")->Item(1)->click();
    QVERIFY(said->isHidden());
}

// No marks, no question: at the start panel, while the creator waits, and in a game nobody has moved in.
void TSessionTest::nothingAskedWithoutMarks()
{
    TTestWindow idle;
    Find<QPushButton>(idle, "bExit")->click();
    QTRY_VERIFY(idle.isHidden());

    TTestWindow waiting;
    CreateGame(waiting, QStringLiteral("Аня"));
    QVERIFY(!Find<QFrame>(waiting, "pWaitConnection")->isHidden());
    Find<QPushButton>(waiting, "bExit")->click();
    QTRY_VERIFY(waiting.isHidden());

    TTestWindow creator;
    TTestWindow joiner;
    QVERIFY(StartPlaying(creator, joiner));
    Find<QPushButton>(creator, "bNewGame")->click();
    QTRY_VERIFY(creator.AtStart() && joiner.AtStart());
    for (TTestWindow *w : {&idle, &waiting, &creator, &joiner})
        QCOMPARE(w->Confirms, QStringList());
    // The one left behind is told; there was no score yet.
    QCOMPARE(Find<QLabel>(joiner, "lGameEnd")->text(), QStringLiteral("Соперник вышел. Счёт 0:0"));
}

// The window that joined one game creates the next and plays red in it; the other joins and plays blue.
void TSessionTest::theRoleComesWithTheStart()
{
    TTestWindow first;
    TTestWindow second;
    QVERIFY(StartPlaying(first, second));
    Find<QPushButton>(first, "bNewGame")->click();
    QTRY_VERIFY(first.AtStart() && second.AtStart());

    QVERIFY(StartPlaying(second, first));
    Play(second, 2, 2);
    QTRY_COMPARE(first.Game().GetSpace().GetCell(2, 2), int(cvRed));
    Play(first, 3, 3);
    QTRY_COMPARE(second.Game().GetSpace().GetCell(3, 3), int(cvBlue));
    QCOMPARE(Find<QLabel>(second, "lBlueName")->text(), QStringLiteral("Боря"));
    QCOMPARE(first.Errors() + second.Errors(), QStringList());
}

void TSessionTest::closingEitherWindowResetsThePeer_data()
{
    QTest::addColumn<bool>("creatorCloses");
    QTest::newRow("creator closes") << true;
    QTest::newRow("joiner closes") << false;
}

void TSessionTest::closingEitherWindowResetsThePeer()
{
    QFETCH(bool, creatorCloses);
    TTestWindow creator;
    TTestWindow joiner;
    QVERIFY(StartPlaying(creator, joiner));

    TTestWindow &closing = creatorCloses ? creator : joiner;
    TTestWindow &staying = creatorCloses ? joiner : creator;
    closing.close();
    QTRY_VERIFY(closing.isHidden());
    QTRY_VERIFY(staying.AtStart());
    QTest::qWait(50);
    QCOMPARE(staying.ResetsPosted, 1);
    QCOMPARE(staying.Errors(), QStringList());
}

void TSessionTest::secondJoinerIsTurnedAwayWhileTheGameGoesOn()
{
    TTestWindow creator;
    TTestWindow joiner;
    QVERIFY(StartPlaying(creator, joiner));

    TRawPeer intruder;
    intruder.ConnectTo(creator.Game().Session().ServerPort());
    intruder.Send("NAME Mallory\r\nTURN 0 0 8\r\n");
    QTRY_VERIFY(intruder.Closed);
    QCOMPARE(intruder.Received, QByteArray("300 Too many connections. Try again later.\r\n"));

    Play(creator, 3, 3);
    QTRY_COMPARE(joiner.Game().GetSpace().GetCell(3, 3), int(cvRed));
    QCOMPARE(Find<QLabel>(creator, "lBlueName")->text(), QStringLiteral("Боря"));
    QCOMPARE(creator.Game().GetSpace().GetCell(0, 0), 0);
    QVERIFY(creator.Playing());
}

void TSessionTest::joinerTurnedAwayReturnsToStartOnce()
{
    TTestWindow creator;
    TTestWindow first;
    TTestWindow second;
    QVERIFY(StartPlaying(creator, first));
    JoinGame(second, QStringLiteral("Вера"), creator.Game().Session().ServerPort());
    // It enters play when its connection is made, and leaves it when the creator closes that connection.
    QTRY_VERIFY(second.ResetsPosted == 1 && second.AtStart());
    QTest::qWait(50);
    QCOMPARE(second.ResetsPosted, 1);
    QCOMPARE(second.Errors(), QStringList());
    QVERIFY(creator.Playing() && first.Playing());
    QCOMPARE(second.Messages, QStringList{QStringLiteral(
                                  "Невозможно соединиться с сервером\nПо этому адресу уже идёт игра.")});
}

void TSessionTest::joiningNobodyShowsTheMessageAndUnlocks_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QString>("reason");
    QTest::newRow("refused") << QStringLiteral("127.0.0.1") << false
                             << QStringLiteral("По этому адресу игра не создана.");
    QTest::newRow("timedOut") << QStringLiteral("127.0.0.1") << true
                              << QStringLiteral(
                                     "Компьютер не отвечает: проверьте адрес и что порт 4848 открыт в "
                                     "брандмауэре создателя игры.");
    // Names are answered by a table in place of the system's resolver: no name server is asked.
    QTest::newRow("hostNotFound") << QStringLiteral("no-such-host.invalid") << false
                                  << QStringLiteral("Нет компьютера с таким именем.");
    QTest::newRow("nameServerSilent")
        << QStringLiteral("silent-server.example") << false
        << QStringLiteral("Нет связи с сервером имён: проверьте подключение к сети.");
    QTest::newRow("noInterface") << QStringLiteral("fe80::1%nosuchif") << false
                                 << QStringLiteral("Адрес fe80:… пишут с именем сетевого интерфейса этого "
                                                   "компьютера после «%» (например, fe80::1%eth0): такой "
                                                   "интерфейс не указан или его нет.");
    QTest::newRow("otherPort") << QStringLiteral("127.0.0.1:80") << false
                               << QStringLiteral("Игра всегда использует порт 4848.");
}

void TSessionTest::joiningNobodyShowsTheMessageAndUnlocks()
{
    QFETCH(QString, host);
    QFETCH(bool, silent);
    QFETCH(QString, reason);
    quint16 port = 0;
    QTcpServer silentListener;
    QTcpSocket queued;
    if (silent) {
        // A listener that never accepts, with its one queued place taken: further connects get no answer.
        silentListener.setListenBacklogSize(0);
        QVERIFY(silentListener.listen(QHostAddress::LocalHost));
        silentListener.pauseAccepting();
        queued.connectToHost(QHostAddress::LocalHost, silentListener.serverPort());
        QTRY_COMPARE(queued.state(), QAbstractSocket::ConnectedState);
        port = silentListener.serverPort();
    } else {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }

    const THostLookup::TResolver system = THostLookup::SetResolver([](const QByteArray &name) {
        return THostLookup::TAnswer{name == "silent-server.example" ? THostLookup::TOutcome::loNoAnswer
                                                                    : THostLookup::TOutcome::loNoSuchName,
                                    {}};
    });
    const auto restore = qScopeGuard([&] { THostLookup::SetResolver(system); });
    TTestWindow joiner;
    JoinGame(joiner, QStringLiteral("Боря"), port, host, std::chrono::milliseconds(silent ? 300 : 5000));
    QTRY_COMPARE_WITH_TIMEOUT(
        joiner.Messages, QStringList{QStringLiteral("Невозможно соединиться с сервером\n") + reason}, 10000);
    QVERIFY(joiner.AtStart());
    QVERIFY(Find<QLineEdit>(joiner, "ePlayerName")->isEnabled());
    QVERIFY(Find<QLineEdit>(joiner, "eServerName")->isEnabled());
}

// A join to a port on loopback whose listen queue is full: the system drops the connection requests, so the
// connect neither succeeds nor fails before its time limit (1.5 s here), as towards an address that drops
// packets. "Отмена" ends the wait at once, and the time limit passing afterwards brings no message, reset
// or game.
void TSessionTest::cancelledJoinStopsAtOnce()
{
    TFullListener full;
    QVERIFY(full.IsFull());
    TTestWindow joiner;
    QPushButton *cancel = Find<QPushButton>(joiner, "bCancelJoin");
    QVERIFY(cancel->isHidden());
    JoinGame(joiner, QStringLiteral("Боря"), full.Port(), QStringLiteral("127.0.0.1"),
             std::chrono::milliseconds(1500));
    QTest::qWait(300);
    QVERIFY(!joiner.Playing() && !joiner.AtStart());
    QVERIFY(cancel->isVisible() && cancel->isEnabled());

    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(joiner.AtStart());
    QVERIFY(cancel->isHidden());

    QTest::qWait(2000);
    QVERIFY(joiner.AtStart());
    QCOMPARE(joiner.Messages, QStringList());
    QCOMPARE(joiner.ResetsPosted, 0);
    QCOMPARE(joiner.Errors(), QStringList());

    // The panel works as before: the next join plays.
    TTestWindow creator;
    QVERIFY(StartPlaying(creator, joiner));
}

void TSessionTest::failedListenShowsTheErrorAndUnlocks()
{
    QTcpServer squatter;
    QVERIFY(squatter.listen(QHostAddress::AnyIPv4));
    TTestWindow creator;
    CreateGame(creator, QStringLiteral("Аня"), squatter.serverPort());
    QCOMPARE(creator.Errors(),
             QStringList{QStringLiteral("Could not bind socket. Address and port are already in use.")});
    QVERIFY(creator.AtStart());
    // Once the port is free the same window can create the game.
    squatter.close();
    const quint16 port = squatter.serverPort();
    CreateGame(creator, QStringLiteral("Аня"), port);
    QCOMPARE(creator.Errors().size(), 1);
    QVERIFY(!Find<QFrame>(creator, "pWaitConnection")->isHidden());
}

void TSessionTest::peerIsChecked_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("lastTurnX");
    // The creator has the first move, so the peer's very first TURN is out of turn; the rows below are sent
    // after the creator moved at (0, 0).
    QTest::newRow("red mark from blue") << QByteArray("TURN 1 1 4") << QByteArray("500 Wrong colour") << 0;
    QTest::newRow("scored colour") << QByteArray("TURN 1 1 18") << QByteArray("500 Wrong colour") << 0;
    QTest::newRow("occupied cell") << QByteArray("TURN 0 0 8") << QByteArray("500 Cell is not free") << 0;
    QTest::newRow("outside the board")
        << QByteArray("TURN 500 0 8") << QByteArray("500 Cell is not free") << 0;
    QTest::newRow("far outside") << QByteArray("TURN -2147483648 2147483647 8")
                                 << QByteArray("500 Cell is not free") << 0;
    QTest::newRow("missing colour") << QByteArray("TURN 3 4")
                                    << QByteArray("500 List index out of bounds (2)") << 3;
    QTest::newRow("letter") << QByteArray("TURN 5 x 8") << QByteArray("500 'x' is not a valid integer value")
                            << 5;
    QTest::newRow("word alone") << QByteArray("TURN") << QByteArray("500 List index out of bounds (0)") << 0;
}

void TSessionTest::peerIsChecked()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, answer);
    QFETCH(int, lastTurnX);
    TTestWindow creator;
    CreateGame(creator, QStringLiteral("Аня"));
    TRawPeer peer;
    peer.ConnectTo(creator.Game().Session().ServerPort());
    QVERIFY(WaitFor(peer, "200 helo\r\n"));
    QTRY_VERIFY(creator.Playing());

    peer.Send("TURN 2 2 8\r\n");
    QVERIFY(WaitFor(peer, "500 Not your turn\r\n"));
    QCOMPARE(creator.Game().GetSpace().GetCell(2, 2), 0);
    Play(creator, 0, 0);
    QVERIFY(WaitFor(peer, "TURN 0 0 4\r\n"));

    peer.Received.clear();
    peer.Send(line + "\r\n");
    QVERIFY(WaitFor(peer, answer + "\r\n"));
    QCOMPARE(creator.Game().Session().LastTurnX(), lastTurnX);
    QCOMPARE(Find<QLabel>(creator, "lTurn")->text(), QStringLiteral("Ход противника"));
    QCOMPARE(creator.Game().GetSpace().GetCell(1, 1), 0);
    QCOMPARE(creator.Game().GetSpace().GetCell(0, 0), int(cvRed));
    QCOMPARE(Find<QLabel>(creator, "lBlueScore")->text(), QStringLiteral("0"));

    // A proper move is still taken afterwards.
    peer.Send("TURN 1 1 8\r\n");
    QVERIFY(WaitFor(peer, "205 Ok\r\n"));
    QCOMPARE(creator.Game().GetSpace().GetCell(1, 1), int(cvBlue));
    QCOMPARE(Find<QLabel>(creator, "lTurn")->text(), QStringLiteral("Ваш ход"));
}

// The wire carries a refusal only as a 500 answer, which the peer may ignore; the chat is where both players
// learn that the boards differ. The creator has moved at (0, 0) before each row.
void TSessionTest::refusedMovesShowInTheChat_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("chatLine");
    QTest::newRow("peer's move on a taken cell")
        << QByteArray("TURN 0 0 8") << QByteArray("500 Cell is not free")
        << QStringLiteral("Ход соперника отклонён: Cell is not free");
    QTest::newRow("peer's move in the wrong colour")
        << QByteArray("TURN 1 1 4") << QByteArray("500 Wrong colour")
        << QStringLiteral("Ход соперника отклонён: Wrong colour");
    QTest::newRow("own move refused by the peer")
        << QByteArray("500 Cell is not free") << QByteArray("400-Unknown Command")
        << QStringLiteral("Ваш ход отклонён соперником: Cell is not free");
}

void TSessionTest::refusedMovesShowInTheChat()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, answer);
    QFETCH(QString, chatLine);
    TTestWindow creator;
    CreateGame(creator, QStringLiteral("Аня"));
    TRawPeer peer;
    peer.ConnectTo(creator.Game().Session().ServerPort());
    QVERIFY(WaitFor(peer, "200 helo\r\n"));
    QTRY_VERIFY(creator.Playing());
    Play(creator, 0, 0);
    QVERIFY(WaitFor(peer, "TURN 0 0 4\r\n"));

    peer.Received.clear();
    peer.Send(line + "\r\n");
    QVERIFY(WaitFor(peer, answer));
    QCOMPARE(creator.LastChatLine(), chatLine);
}

void TSessionTest::namesAndChatFromThePeerArePlainBytes()
{
    TTestWindow creator;
    CreateGame(creator, QStringLiteral("Аня Б"));
    TRawPeer peer;
    peer.ConnectTo(creator.Game().Session().ServerPort());
    QVERIFY(WaitFor(peer, "200 helo\r\n"));
    QVERIFY(peer.Received.startsWith("NAME " + Cp1251(QStringLiteral("Аня Б")) + "\r\n"));

    peer.Send("NAME <b>Mallory</b> the second\r\n");
    peer.Send("CHAT " + Cp1251(QStringLiteral("Привет")) + " <i>x</i>  \r\n");
    QVERIFY(WaitFor(peer, "205 Ok\r\n205 Ok\r\n"));
    QCOMPARE(Find<QLabel>(creator, "lBlueName")->text(), QStringLiteral("<b>Mallory</b>"));
    QCOMPARE(Find<QLabel>(creator, "lBlueName")->textFormat(), Qt::PlainText);
    QCOMPARE(creator.LastChatLine(), QStringLiteral("<b>Mallory</b>> Привет <i>x</i>  "));

    // Typed Cyrillic goes out as Windows-1251 bytes.
    peer.Received.clear();
    Find<QLineEdit>(creator, "eChat")->setText(QStringLiteral("Ёж"));
    QTest::keyClick(Find<QLineEdit>(creator, "eChat"), Qt::Key_Return);
    QVERIFY(WaitFor(peer, "CHAT \xa8\xe6\r\n"));

    // A flood of chat keeps only the last lines.
    QByteArray flood;
    for (int i = 0; i < 10100; ++i)
        flood += "CHAT " + QByteArray::number(i) + "\r\n";
    peer.Send(flood);
    QTRY_COMPARE(creator.LastChatLine(), QStringLiteral("<b>Mallory</b>> 10099"));
    QCOMPARE(Find<QPlainTextEdit>(creator, "mChat")->document()->blockCount(), 10000);
}

void TSessionTest::creatorResetsOnceWhenThePeerVanishes()
{
    TTestWindow creator;
    CreateGame(creator, QStringLiteral("Аня"));
    {
        TRawPeer peer;
        peer.ConnectTo(creator.Game().Session().ServerPort());
        QVERIFY(WaitFor(peer, "200 helo\r\n"));
        QTRY_VERIFY(creator.Playing());
        peer.Socket()->abort();
    }
    QTRY_VERIFY(creator.AtStart());
    QTest::qWait(50);
    QCOMPARE(creator.ResetsPosted, 1);
    QCOMPARE(creator.Errors(), QStringList());
    // Nobody listens any more until the player creates a game again.
    QCOMPARE(creator.Game().Session().ServerPort(), quint16(0));
}

void TSessionTest::joinerLeaveGivesUpOnASilentCreator()
{
    QTcpServer silent;
    TTestWindow joiner;
    QTcpSocket *accepted = JoinSilentCreator(joiner, silent);
    QVERIFY(accepted);

    Find<QPushButton>(joiner, "bNewGame")->click();
    QVERIFY(!joiner.AtStart());
    // The creator never closes: after its time limit the joiner drops the connection and resets.
    QTRY_VERIFY_WITH_TIMEOUT(joiner.AtStart(), 8000);
    QVERIFY(accepted->readAll().endsWith("QUIT\r\n"));
    QCOMPARE(joiner.Errors(), QStringList());
}

// A close that comes while "Новая игра" still waits for the creator is kept, and carried out when the leave
// ends, instead of the window going back to its start panel.
void TSessionTest::closeWhileLeavingClosesWhenTheLeaveEnds()
{
    QTcpServer silent;
    TTestWindow joiner;
    QTcpSocket *accepted = JoinSilentCreator(joiner, silent);
    QVERIFY(accepted);

    Find<QPushButton>(joiner, "bNewGame")->click();
    QVERIFY(!joiner.close());
    QVERIFY(joiner.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(joiner.isHidden(), 8000);
    QVERIFY(!joiner.AtStart());
    QVERIFY(accepted->readAll().endsWith("QUIT\r\n"));
    QCOMPARE(joiner.Errors(), QStringList());
}

// Between two windows a take-back asks the peer, whose window asks its player; allowed, the player's move
// and the answer to it leave both boards. Ctrl+Z in the chat line stays the line's own undo.
void TSessionTest::takeBackBetweenTwoWindowsAsksThePeer()
{
    TTestWindow creator;
    TTestWindow joiner;
    QVERIFY(StartPlaying(creator, joiner));
    Play(creator, 0, 0);
    QTRY_VERIFY(joiner.Game().MyTurn());
    Play(joiner, 1, 0);
    QTRY_VERIFY(creator.Game().MyTurn());
    for (TTestWindow *w : {&creator, &joiner}) {
        QVERIFY(Find<QToolButton>(*w, "bTakeBack")->isEnabled());
        auto *chat = Find<QLineEdit>(*w, "eChat");
        QTest::keyClicks(chat, QStringLiteral("ab"));
        QTest::keyClick(chat, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(chat->text(), QString());
    }
    QCOMPARE(joiner.TakeBackQuestions, 0);

    Find<QToolButton>(creator, "bTakeBack")->click();
    QTRY_VERIFY(joiner.TakeBackAnswer);
    QVERIFY(!Find<QToolButton>(creator, "bTakeBack")->isEnabled());
    joiner.TakeBackAnswer(true);
    QTRY_VERIFY(creator.Game().GetSpace().Turns().empty());
    QVERIFY(creator.Game().MyTurn());
    for (TTestWindow *w : {&creator, &joiner}) {
        QVERIFY(w->Game().GetSpace().Turns().empty());
        QCOMPARE(w->Game().GetSpace().GetCell(0, 0), int(cvEmpty));
    }
    QVERIFY(!joiner.Game().MyTurn());
    QCOMPARE(creator.Errors(), QStringList());
    QCOMPARE(joiner.Errors(), QStringList());
}

namespace
{
void Activate(TTestWindow &w)
{
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

void Say(TTestWindow &w, const QString &text)
{
    auto *chat = Find<QLineEdit>(w, "eChat");
    chat->setText(text);
    QTest::keyClick(chat, Qt::Key_Return);
}
} // namespace

// Each thing the opponent does asks the background window for attention once: the join, a line of chat, a
// move, and a move that scores a five (one event, though the board and the score both change). The window
// the player is at never asks, whatever happens, and the player's own moves and lines ask nothing.
void TSessionTest::theWindowInTheBackgroundAsksForAttention()
{
    TTestWindow creator;
    TTestWindow joiner;
    CreateGame(creator, QStringLiteral("Аня"));
    Activate(joiner);
    JoinGame(joiner, QStringLiteral("Боря"), creator.Game().Session().ServerPort());
    QTRY_VERIFY(creator.Playing() && joiner.Playing());
    QTRY_COMPARE(creator.Alerts, 1);

    Say(joiner, QStringLiteral("Привет"));
    QTRY_COMPARE(creator.LastChatLine(), QStringLiteral("Боря> Привет"));
    QCOMPARE(creator.Alerts, 2);

    // Blue builds a five along y = 5 while red plays along y = 0; blue's fifth mark scores.
    for (int i = 0; i < 5; ++i) {
        Play(creator, i, 0);
        QTRY_VERIFY(joiner.Game().MyTurn());
        Play(joiner, i, 5);
        QTRY_VERIFY(creator.Game().MyTurn());
        QCOMPARE(creator.Alerts, 3 + i);
    }
    QCOMPARE(creator.Game().GetSpace().GetCell(0, 5), int(cvBlueScored));
    QCOMPARE(Find<QLabel>(creator, "lBlueScore")->text(), QStringLiteral("1"));
    QCOMPARE(joiner.Alerts, 0);

    // The player comes back to the creator's window: now the joiner's asks, and the creator's no more.
    Activate(creator);
    Say(creator, QStringLiteral("Ещё?"));
    Play(creator, 9, 9);
    QTRY_VERIFY(joiner.Game().MyTurn());
    QTRY_COMPARE(joiner.Alerts, 2);
    Play(joiner, 1, 6);
    QTRY_VERIFY(creator.Game().MyTurn());
    QTest::qWait(20);
    QCOMPARE(creator.Alerts, 7);
    QCOMPARE(joiner.Alerts, 2);
}

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    TSessionTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "Session_test.moc"
