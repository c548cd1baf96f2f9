// Two games play each other over loopback without a window: the whole game, refused moves, leaving, the
// turn-away of a second joiner and a peer that breaks the rules on a bare socket.
#include "Game.h"
#include "GameObserver.h"
#include "PortMapper.h"
#include "RawPeer.h"
#include "Spin.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPoint>
#include <QTcpServer>
#include <QTest>

#include <thread>

namespace
{
// What a game told its window, kept as the window would show it; a posted reset is run later, as the
// window runs its own.
class TRecorder final : public TGameObserver
{
public:
    TGame *Game = nullptr;
    bool Started = false;
    int ResetsPosted = 0;
    int ScoreChanges = 0;
    int TakeBacks = 0;
    // Each line scored: its colour and the score after it.
    struct TScored {
        std::int32_t Color;
        std::int64_t Red, Blue;
        bool operator==(const TScored &) const = default;
    };
    QList<TScored> Scored;
    QByteArray OpponentName;
    QByteArrayList Chat;
    // "peer's: reason" or "own: reason".
    QByteArrayList Refused;
    QList<TLineClient::TFailure> JoinFailures;

    void SpaceChanged(std::uint32_t) override {}
    void TurnDone(std::int32_t, std::int32_t, std::int32_t) override {}
    void ScoreChanged(const TScore &) override { ++ScoreChanges; }
    void LineScored(std::int32_t color, const TScore &score) override
    {
        Scored.append({color, score.Red(), score.Blue()});
    }
    void MyTurnChanged(bool) override {}
    void GameStarted() override { Started = true; }
    void ShowOpponentName(const QByteArray &name) override { OpponentName = name; }
    void AddChatLine(const QByteArray &line) override { Chat.append(line); }
    void ShowRefusedMove(bool peersMove, const QByteArray &reason) override
    {
        Refused.append((peersMove ? "peer's: " : "own: ") + reason);
    }
    void PostResetGame() override
    {
        ++ResetsPosted;
        QMetaObject::invokeMethod(
            Game,
            [this] {
                Started = false;
                Game->Reset();
            },
            Qt::QueuedConnection);
    }
    void JoinFailed(TLineClient::TFailure reason) override { JoinFailures.append(reason); }
    void PortMappingChanged() override {}
    void TurnsReplaced() override { ++TakeBacks; }
    void TakeBackChanged(TTakeBackEvent event) override { TakeBackEvents.append(event); }
    QList<TTakeBackEvent> TakeBackEvents;
};

// One side: a game and what it told. Never asks the router, and creates on a free port.
struct TPlayer {
    TRecorder Observer;
    TGame Game{Observer};

    TPlayer()
    {
        Observer.Game = &Game;
        Game.PortMapper().SetEnabled(false);
        Game.GamePortNumber = 0;
    }
};

// The player's click on (x, y): the line goes to the peer as the window sends it.
void Move(TPlayer &player, std::int32_t x, std::int32_t y)
{
    player.Game.PlayerMove(x, y, [&](const QByteArray &line) { player.Game.Session().SendLine(line); });
}

// "Red" creates, "Blue" joins; true once both play and each knows the other's name.
bool StartPlaying(TPlayer &creator, TPlayer &joiner)
{
    creator.Game.StartCreating("Red");
    joiner.Game.GamePortNumber = creator.Game.Session().ServerPort();
    joiner.Game.StartJoining("Blue", QStringLiteral("127.0.0.1"));
    return Spin([&] {
        return creator.Observer.Started && joiner.Observer.Started &&
               creator.Observer.OpponentName == "Blue" && joiner.Observer.OpponentName == "Red";
    });
}

// The peer's answers tell a raw peer that its line was handled.
bool WaitFor(TRawPeer &peer, const QByteArray &text)
{
    return Spin([&] { return peer.Received.contains(text); });
}

// Lets queued resets and late lines arrive, so that a count that should stay put is seen to.
void Settle()
{
    QTest::qWait(50);
}

void AskTakeBack(TPlayer &player)
{
    player.Game.AskTakeBack([&](const QByteArray &line) { player.Game.Session().SendLine(line); });
}

void AnswerTakeBack(TPlayer &player, bool grant)
{
    player.Game.AnswerTakeBack(grant, [&](const QByteArray &line) { player.Game.Session().SendLine(line); });
}

// Red along row 0, blue along row 1, red first; red's fifth mark, the ninth move, makes five.
bool PlayRows(TPlayer &red, TPlayer &blue, int moves)
{
    for (int k = 0; k < moves; ++k) {
        TPlayer &mover = k % 2 == 0 ? red : blue;
        TPlayer &next = k % 2 == 0 ? blue : red;
        Move(mover, k / 2, k % 2);
        if (!Spin([&] { return next.Game.MyTurn(); }))
            return false;
    }
    return true;
}

// Both boards hold the same moves, and the turn is red's when they are even.
bool SameBoards(TPlayer &red, TPlayer &blue, std::size_t moves)
{
    const auto &redTurns = red.Game.GetSpace().Turns();
    const auto &blueTurns = blue.Game.GetSpace().Turns();
    return redTurns.size() == moves && blueTurns.size() == moves &&
           std::equal(redTurns.begin(), redTurns.end(), blueTurns.begin(),
                      [](const TSpaceTurn &a, const TSpaceTurn &b) {
                          return a.X == b.X && a.Y == b.Y && a.Color == b.Color;
                      }) &&
           red.Game.MyTurn() == (moves % 2 == 0) && blue.Game.MyTurn() == (moves % 2 == 1) &&
           red.Game.Score().Red() == blue.Game.Score().Red() && !red.Game.TakeBackQuestionOpen() &&
           !blue.Game.TakeBackQuestionOpen();
}
} // namespace

class TGameTest : public QObject
{
    Q_OBJECT
private slots:
    void wholeGameToAFive();
    void refusedMoveShowsOnBothSides_data();
    void refusedMoveShowsOnBothSides();
    void eitherSideLeaves_data();
    void eitherSideLeaves();
    void secondJoinerIsTurnedAwayWhileTheGameGoesOn();
    void hostilePeerChangesNothing_data();
    void hostilePeerChangesNothing();
    void computerAnswersOverTheInProcessConnection();
    void takeBackAgainstTheComputer_data();
    void takeBackAgainstTheComputer();
    void takeBackWhileTheComputerThinks_data();
    void takeBackWhileTheComputerThinks();
    void takeBackAllTheWayToTheEmptyBoard();
    void noTakeBackInANetworkGame();
    void takeBackByConsent_data();
    void takeBackByConsent();
    void takeBackCrossings_data();
    void takeBackCrossings();
    void takeBackWithAPeerThatDoesNotKnowIt();
    void resumeAgainstTheComputer_data();
    void resumeAgainstTheComputer();
};

void TGameTest::wholeGameToAFive()
{
    TPlayer red;
    TPlayer blue;
    QVERIFY(StartPlaying(red, blue));
    QVERIFY(red.Game.MyTurn());
    QVERIFY(!blue.Game.MyTurn());

    for (std::int32_t x = 0; x < 5; ++x) {
        Move(red, x, 0);
        QVERIFY(!red.Game.MyTurn());
        QVERIFY(Spin([&] { return blue.Game.MyTurn(); }));
        QCOMPARE(blue.Game.Session().LastTurnX(), x);
        QCOMPARE(blue.Game.Session().LastTurnY(), 0);
        if (x == 4)
            break;
        // A click out of turn or on a taken cell sends nothing and changes nothing.
        Move(red, x, 5);
        Move(blue, x, 0);
        QCOMPARE(blue.Game.GetSpace().GetCell(x, 0), int(cvRed));
        Move(blue, x, 1);
        QVERIFY(Spin([&] { return red.Game.MyTurn(); }));
        QCOMPARE(red.Game.GetSpace().GetCell(x, 5), int(cvEmpty));
    }

    // Both boards show the same scored line; each side counted the one win once.
    for (TPlayer *side : {&red, &blue}) {
        for (std::int32_t x = 0; x < 5; ++x) {
            QCOMPARE(side->Game.GetSpace().GetCell(x, 0), int(cvRedScored));
            if (x < 4)
                QCOMPARE(side->Game.GetSpace().GetCell(x, 1), int(cvBlue));
        }
        QCOMPARE(side->Game.Score().Red(), 1);
        QCOMPARE(side->Game.Score().Blue(), 0);
        QCOMPARE(side->Observer.ScoreChanges, 1);
        // The five is told once on each side, with the colour that made it and the score after it.
        QCOMPARE(side->Observer.Scored, QList<TRecorder::TScored>({{cvRed, 1, 0}}));
        QCOMPARE(side->Observer.Refused, QByteArrayList());
        // Each side's last mark is known on both boards, the player's own as well as the peer's.
        const TGame::TLastMove &lastRed = side->Game.LastMove(cvRed);
        const TGame::TLastMove &lastBlue = side->Game.LastMove(cvBlue);
        QVERIFY(lastRed.Placed && lastRed.X == 4 && lastRed.Y == 0);
        QVERIFY(lastBlue.Placed && lastBlue.X == 3 && lastBlue.Y == 1);
        QVERIFY(side->Game.IsLastMove(4, 0) && side->Game.IsLastMove(3, 1));
        QVERIFY(!side->Game.IsLastMove(3, 0) && !side->Game.IsLastMove(2, 1));
    }
    QCOMPARE(red.Game.Session().PlayerColor(), int(cvRed));
    QCOMPARE(blue.Game.Session().PlayerColor(), int(cvBlue));
    QCOMPARE(red.Game.Session().LastTurnX(), 3);
    QCOMPARE(red.Game.Session().LastTurnY(), 1);

    // Both sides keep the same record, the names by colour whoever created, and it survives its file.
    const TGameRecord record = red.Game.Record();
    QCOMPARE(record.RedName, QByteArray("Red"));
    QCOMPARE(record.BlueName, QByteArray("Blue"));
    QCOMPARE(record.Moves.size(), std::size_t(9));
    QCOMPARE(record.ScoreAfter(cvRed, record.Moves.size()), red.Game.Score().Red());
    TGameRecord fromBlue = blue.Game.Record();
    QVERIFY(!fromBlue.Date.isEmpty());
    fromBlue.Date = record.Date; // the two starts may fall on either side of a minute
    QCOMPARE(TGameRecordFile::Write(fromBlue), TGameRecordFile::Write(record));
    TGameRecordError error;
    const std::optional<TGameRecord> read = TGameRecordFile::Read(TGameRecordFile::Write(record), error);
    QVERIFY2(read, qPrintable(error.What));
    QCOMPARE(read->Moves.back().Scored.size(), std::size_t(5));

    // A new game keeps the score.
    red.Game.Reset();
    QCOMPARE(red.Game.GetSpace().GetCell(0, 0), int(cvEmpty));
    QCOMPARE(red.Game.Score().Red(), 1);
    QVERIFY(!red.Game.MyTurn());
    QVERIFY(!red.Game.LastMove(cvRed).Placed && !red.Game.LastMove(cvBlue).Placed);
    QVERIFY(!red.Game.IsLastMove(4, 0));
}

// The boards can only differ when a side is wrong; the wire then carries the refusal as a 500 answer, and
// each side's observer hears of it so that neither player waits for the other.
void TGameTest::refusedMoveShowsOnBothSides_data()
{
    QTest::addColumn<bool>("cellTakenOnThePeer");
    QTest::addColumn<QByteArray>("reason");
    QTest::newRow("the peer's board has the cell") << true << QByteArray("Cell is not free");
    QTest::newRow("the peer thinks it has the move") << false << QByteArray("Not your turn");
}

void TGameTest::refusedMoveShowsOnBothSides()
{
    QFETCH(bool, cellTakenOnThePeer);
    QFETCH(QByteArray, reason);
    TPlayer red;
    TPlayer blue;
    QVERIFY(StartPlaying(red, blue));
    if (cellTakenOnThePeer)
        QVERIFY(blue.Game.GetSpace().SetCell(5, 5, cvBlue));
    else
        blue.Game.SetMyTurn(true);

    Move(red, 5, 5);
    QVERIFY(Spin([&] { return !red.Observer.Refused.isEmpty(); }));
    QCOMPARE(red.Observer.Refused, QByteArrayList{"own: " + reason});
    QCOMPARE(blue.Observer.Refused, QByteArrayList{"peer's: " + reason});
    // The mover's board has its move; the refusing side's board and turn stay as they were.
    QCOMPARE(red.Game.GetSpace().GetCell(5, 5), int(cvRed));
    QCOMPARE(blue.Game.GetSpace().GetCell(5, 5), cellTakenOnThePeer ? int(cvBlue) : int(cvEmpty));
    QCOMPARE(blue.Game.MyTurn(), !cellTakenOnThePeer);
    QCOMPARE(blue.Game.Session().LastTurnX(), 0);
    Settle();
    QCOMPARE(red.Observer.ResetsPosted + blue.Observer.ResetsPosted, 0);
}

// "Новая игра" or closing the window: the leaver sends QUIT, the other side is reset once, and both can
// play again at once.
void TGameTest::eitherSideLeaves_data()
{
    QTest::addColumn<bool>("creatorLeaves");
    QTest::newRow("creator") << true;
    QTest::newRow("joiner") << false;
}

void TGameTest::eitherSideLeaves()
{
    QFETCH(bool, creatorLeaves);
    TPlayer red;
    TPlayer blue;
    QVERIFY(StartPlaying(red, blue));
    Move(red, 1, 1);
    QVERIFY(Spin([&] { return blue.Game.GetSpace().GetCell(1, 1) == cvRed; }));

    TPlayer &leaver = creatorLeaves ? red : blue;
    TPlayer &stayer = creatorLeaves ? blue : red;
    bool left = false;
    leaver.Game.Session().LeaveGame([&] { left = true; });
    // The creator is done at once; the joiner waits for the creator to close.
    QCOMPARE(left, creatorLeaves);
    QVERIFY(Spin([&] { return left && stayer.Observer.ResetsPosted == 1; }));
    leaver.Game.Reset();
    QVERIFY(Spin([&] { return stayer.Game.GetSpace().GetCell(1, 1) == cvEmpty; }));
    Settle();
    QCOMPARE(stayer.Observer.ResetsPosted, 1);
    QCOMPARE(leaver.Observer.ResetsPosted, 0);
    QVERIFY(!red.Game.Session().PeerContext());

    red.Observer.Started = blue.Observer.Started = false;
    red.Observer.OpponentName = blue.Observer.OpponentName = QByteArray();
    QVERIFY(StartPlaying(red, blue));
    Move(red, 2, 2);
    QVERIFY(Spin([&] { return blue.Game.GetSpace().GetCell(2, 2) == cvRed; }));
}

void TGameTest::secondJoinerIsTurnedAwayWhileTheGameGoesOn()
{
    TPlayer red;
    TPlayer blue;
    QVERIFY(StartPlaying(red, blue));

    TPlayer late;
    late.Game.GamePortNumber = red.Game.Session().ServerPort();
    late.Game.StartJoining("Late", QStringLiteral("127.0.0.1"));
    QVERIFY(Spin([&] { return !late.Observer.JoinFailures.isEmpty() && late.Observer.ResetsPosted > 0; }));
    Settle();
    QCOMPARE(late.Observer.JoinFailures, QList<TLineClient::TFailure>{TLineClient::TFailure::cfTurnedAway});
    QCOMPARE(late.Observer.ResetsPosted, 1);

    Move(red, 3, 3);
    QVERIFY(Spin([&] { return blue.Game.GetSpace().GetCell(3, 3) == cvRed; }));
    QCOMPARE(red.Observer.OpponentName, QByteArray("Blue"));
    QCOMPARE(red.Observer.ResetsPosted + blue.Observer.ResetsPosted, 0);
}

// A peer on a bare socket sends what no honest joiner would. Each line is answered and refused, the board
// and the turn stay as they were, and an honest move is still taken afterwards. The creator has moved at
// (0, 0) before each row, so it is the peer's move.
void TGameTest::hostilePeerChangesNothing_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QByteArray>("answers");
    QTest::addColumn<QByteArrayList>("refused");
    using L = QByteArrayList;
    QTest::newRow("bytes that are no command")
        << QByteArray("\x01\xff garbage\r\n") << QByteArray("400-Unknown Command\r\n400 \x01\xff garbage\r\n")
        << L{};
    QTest::newRow("on the creator's mark")
        << QByteArray("TURN 0 0 8\r\n") << QByteArray("500 Cell is not free\r\n")
        << L{"peer's: Cell is not free"};
    QTest::newRow("in the creator's colour")
        << QByteArray("TURN 1 1 4\r\n") << QByteArray("500 Wrong colour\r\n") << L{"peer's: Wrong colour"};
    QTest::newRow("twice in a row") << QByteArray("TURN 1 1 8\r\nTURN 2 2 8\r\n")
                                    << QByteArray("205 Ok\r\n500 Not your turn\r\n")
                                    << L{"peer's: Not your turn"};
    QTest::newRow("past 32 bits") << QByteArray("TURN 1 2147483648 8\r\n")
                                  << QByteArray("500 '2147483648' is not a valid integer value\r\n") << L{};
    QTest::newRow("no colour") << QByteArray("TURN 1 1\r\n")
                               << QByteArray("500 List index out of bounds (2)\r\n") << L{};
    QTest::newRow("a take-back not announced")
        << QByteArray("TAKEBACK ASK 1 1\r\n") << QByteArray("500 Take-backs were not announced\r\n") << L{};
    QTest::newRow("a take-back of no move of its own")
        << QByteArray("TAKEBACK ON\r\nTAKEBACK ASK 1 1\r\n")
        << QByteArray("205 Ok\r\nTAKEBACK NO 1 1\r\n205 Ok\r\n") << L{};
    QTest::newRow("a take-back of more than there is")
        << QByteArray("TAKEBACK ON\r\nTAKEBACK ASK 1 2\r\n")
        << QByteArray("205 Ok\r\n500 Take-back of 2 of 1 moves\r\n") << L{};
    QTest::newRow("an answer never asked for")
        << QByteArray("TAKEBACK ON\r\nTAKEBACK YES 1 1\r\n") << QByteArray("205 Ok\r\n205 Ok\r\n") << L{};
    QTest::newRow("an unknown take-back")
        << QByteArray("takeback maybe\r\n") << QByteArray("500 Unknown take-back 'MAYBE'\r\n") << L{};
}

void TGameTest::hostilePeerChangesNothing()
{
    QFETCH(QByteArray, lines);
    QFETCH(QByteArray, answers);
    QFETCH(QByteArrayList, refused);
    TPlayer red;
    red.Game.StartCreating("Red");
    TRawPeer peer;
    peer.ConnectTo(red.Game.Session().ServerPort());
    QVERIFY(WaitFor(peer, "200 helo\r\n"));
    QVERIFY(Spin([&] { return red.Observer.Started; }));
    Move(red, 0, 0);
    QVERIFY(WaitFor(peer, "TURN 0 0 4\r\n"));

    peer.Received.clear();
    peer.Send(lines);
    QVERIFY(WaitFor(peer, answers));
    QCOMPARE(peer.Received, answers);
    QCOMPARE(red.Observer.Refused, refused);
    QCOMPARE(red.Game.GetSpace().GetCell(0, 0), int(cvRed));
    QCOMPARE(red.Game.GetSpace().GetCell(2, 2), int(cvEmpty));
    const bool tookOne = lines.startsWith("TURN 1 1 8");
    QCOMPARE(red.Game.GetSpace().GetCell(1, 1), tookOne ? int(cvBlue) : int(cvEmpty));
    QCOMPARE(red.Game.MyTurn(), tookOne);
    QVERIFY(peer.IsConnected());
    QCOMPARE(red.Observer.ResetsPosted, 0);

    if (!tookOne) {
        peer.Received.clear();
        peer.Send("TURN 1 1 8\r\n");
        QVERIFY(WaitFor(peer, "205 Ok\r\n"));
    }
    QCOMPARE(red.Game.GetSpace().GetCell(1, 1), int(cvBlue));
    QVERIFY(red.Game.MyTurn());
}

// The computer joins at once over the connection inside the program and answers the player's move.
void TGameTest::computerAnswersOverTheInProcessConnection()
{
    TPlayer red;
    red.Game.StartComputer("Red", lvEasy);
    QVERIFY(red.Observer.Started);
    QVERIFY(Spin([&] { return !red.Observer.OpponentName.isEmpty(); }));
    QVERIFY(red.Game.MyTurn());
    QCOMPARE(red.Observer.OpponentName, QByteArray("\xca\xee\xec\xef\xfc\xfe\xf2\xe5\xf0"));
    Move(red, 0, 0);
    QVERIFY(Spin([&] { return red.Game.MyTurn(); }, std::chrono::seconds(30)));
    QCOMPARE(red.Game.GetSpace().GetCell(red.Game.Session().LastTurnX(), red.Game.Session().LastTurnY()),
             int(cvBlue));
    QCOMPARE(red.Observer.Refused, QByteArrayList());

    // Leaving drops the computer and its search with the reset.
    red.Game.Reset();
    QVERIFY(!red.Game.MyTurn());
}

namespace
{
// Starts a game against the easy computer and waits until the player may move.
bool StartAgainstComputer(TPlayer &red)
{
    red.Game.StartComputer("Red", lvEasy);
    return Spin([&] { return red.Game.MyTurn() && !red.Observer.OpponentName.isEmpty(); });
}

// The player's move and the computer's answer, waited for.
bool MoveAndWaitForAnswer(TPlayer &red, std::int32_t x, std::int32_t y)
{
    const std::size_t before = red.Game.GetSpace().Turns().size();
    Move(red, x, y);
    return Spin([&] { return red.Game.MyTurn() && red.Game.GetSpace().Turns().size() == before + 2; },
                std::chrono::seconds(30));
}

bool TakeBackAndWait(TPlayer &red)
{
    const int takeBacks = red.Observer.TakeBacks;
    red.Game.TakeBack();
    return Spin([&] { return red.Observer.TakeBacks == takeBacks + 1; });
}
} // namespace

// The player's move and the computer's answer go together; a five the move scored is unscored with it.
void TGameTest::takeBackAgainstTheComputer_data()
{
    QTest::addColumn<bool>("makesFive");
    QTest::newRow("quiet move") << false;
    QTest::newRow("move that scores a five") << true;
}

void TGameTest::takeBackAgainstTheComputer()
{
    QFETCH(bool, makesFive);
    TPlayer red;
    QVERIFY(StartAgainstComputer(red));
    TSpace &space = red.Game.GetSpace();
    QVERIFY(MoveAndWaitForAnswer(red, 0, 0));
    // Four red marks the computer never saw, far from its first answer: the move at (14, 10) completes
    // them to a five on the board.
    if (makesFive)
        for (std::int32_t x = 10; x < 14; ++x)
            space.SetCell(x, 10, cvRed);
    const TSpaceTurn computersFirst = space.Turns().back();
    QVERIFY(MoveAndWaitForAnswer(red, 14, 10));
    QCOMPARE(space.GetCell(14, 10), int(makesFive ? cvRedScored : cvRed));
    QCOMPARE(red.Game.Score().Red(), makesFive ? 1 : 0);
    const TSpaceTurn answer = space.Turns().back();
    const int scoreChanges = red.Observer.ScoreChanges;

    QVERIFY(TakeBackAndWait(red));
    QCOMPARE(space.Turns().size(), std::size_t(2));
    QCOMPARE(space.GetCell(14, 10), int(cvEmpty));
    QCOMPARE(space.GetCell(answer.X, answer.Y), int(cvEmpty));
    QCOMPARE(space.GetCell(0, 0), int(cvRed));
    QCOMPARE(space.GetCell(computersFirst.X, computersFirst.Y), int(cvBlue));
    QCOMPARE(red.Game.Session().LastTurnX(), computersFirst.X);
    QCOMPARE(red.Game.Session().LastTurnY(), computersFirst.Y);
    // The marked last moves are each side's last mark still on the board.
    QVERIFY(red.Game.IsLastMove(0, 0));
    QVERIFY(red.Game.IsLastMove(computersFirst.X, computersFirst.Y));
    QVERIFY(!red.Game.IsLastMove(answer.X, answer.Y));
    for (std::int32_t x = 10; x < 14; ++x)
        QCOMPARE(space.GetCell(x, 10), int(makesFive ? cvRed : cvEmpty));
    QCOMPARE(red.Game.Score().Red(), 0);
    QCOMPARE(red.Observer.ScoreChanges, scoreChanges + (makesFive ? 1 : 0));
    QVERIFY(red.Game.MyTurn());

    // The computer plays on from the position taken back to. Its answers land on free cells, unrefused,
    // except that it may aim at one of the four marks written behind its back; it then plays elsewhere.
    QVERIFY(MoveAndWaitForAnswer(red, 14, 10));
    QCOMPARE(red.Game.Score().Red(), makesFive ? 1 : 0);
    if (!makesFive)
        QCOMPARE(red.Observer.Refused, QByteArrayList());
    for (const QByteArray &refusal : red.Observer.Refused)
        QCOMPARE(refusal, QByteArray("peer's: Cell is not free"));
}

// A take-back that comes before the computer has read the move, or while it searches, drops its answer:
// no blue mark lands afterwards and no move is refused, and the next move is answered as usual.
void TGameTest::takeBackWhileTheComputerThinks_data()
{
    QTest::addColumn<int>("passesBeforeTakeBack");
    QTest::addColumn<int>("sleepBeforeTakeBack");
    QTest::newRow("move still on the connection") << 0 << 0;
    QTest::newRow("computer searching") << 1 << 0;
    // The event loop stands still while the worker finishes: the answer waits as a queued call.
    QTest::newRow("answer found, not yet played") << 1 << 1000;
}

void TGameTest::takeBackWhileTheComputerThinks()
{
    QFETCH(int, passesBeforeTakeBack);
    QFETCH(int, sleepBeforeTakeBack);
    TPlayer red;
    QVERIFY(StartAgainstComputer(red));
    const TSpace &space = red.Game.GetSpace();
    Move(red, 5, 5);
    for (int i = 0; i < passesBeforeTakeBack && !red.Game.MyTurn(); ++i)
        QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(sleepBeforeTakeBack));
    if (red.Game.MyTurn())
        QSKIP("the computer answered before the take-back; the plain case is tested elsewhere");
    QVERIFY(red.Game.CanTakeBack());
    QVERIFY(TakeBackAndWait(red));
    QVERIFY(red.Game.MyTurn());
    QCOMPARE(space.Turns().size(), std::size_t(0));
    QCOMPARE(space.GetCell(5, 5), int(cvEmpty));

    // Long enough for the easy level's answer to have come had it not been dropped.
    QTest::qWait(500);
    QCOMPARE(space.Turns().size(), std::size_t(0));
    QVERIFY(red.Game.MyTurn());
    QVERIFY(MoveAndWaitForAnswer(red, 7, 7));
    QTest::qWait(100);
    QCOMPARE(space.Turns().size(), std::size_t(2));
    QCOMPARE(red.Observer.Refused, QByteArrayList());
}

void TGameTest::takeBackAllTheWayToTheEmptyBoard()
{
    TPlayer red;
    QVERIFY(StartAgainstComputer(red));
    const TSpace &space = red.Game.GetSpace();
    QVERIFY(!red.Game.CanTakeBack());
    // Cells along a row far apart; one the computer took is skipped for the next.
    QList<QPoint> moves;
    for (std::int32_t x : {0, 5, 10}) {
        while (space.GetCell(x, 0) != cvEmpty)
            ++x;
        QVERIFY(MoveAndWaitForAnswer(red, x, 0));
        moves << QPoint(x, 0);
    }
    for (std::size_t left = 3; left > 0; --left) {
        QVERIFY(red.Game.CanTakeBack());
        QVERIFY(TakeBackAndWait(red));
        QCOMPARE(space.Turns().size(), 2 * (left - 1));
        QVERIFY(red.Game.MyTurn());
    }
    for (const QPoint &move : moves)
        QCOMPARE(space.GetCell(move.x(), move.y()), int(cvEmpty));
    QVERIFY(!red.Game.CanTakeBack());
    red.Game.TakeBack();
    Settle();
    QCOMPARE(red.Observer.TakeBacks, 3);

    // From the empty board the computer answers the first move again.
    QVERIFY(MoveAndWaitForAnswer(red, 1, 1));
    QCOMPARE(red.Observer.Refused, QByteArrayList());
}

void TGameTest::noTakeBackInANetworkGame()
{
    TPlayer red;
    TPlayer blue;
    QVERIFY(StartPlaying(red, blue));
    Move(red, 0, 0);
    QVERIFY(Spin([&] { return blue.Game.MyTurn(); }));
    Move(blue, 1, 0);
    QVERIFY(Spin([&] { return red.Game.MyTurn(); }));
    for (TPlayer *side : {&red, &blue}) {
        QVERIFY(!side->Game.CanTakeBack());
        side->Game.TakeBack();
    }
    Settle();
    for (TPlayer *side : {&red, &blue}) {
        QCOMPARE(side->Observer.TakeBacks, 0);
        QCOMPARE(side->Game.GetSpace().GetCell(0, 0), int(cvRed));
        QCOMPARE(side->Game.GetSpace().GetCell(1, 0), int(cvBlue));
    }
}

// Between two programs a player asks to take back his last move, and the answer to it when given; the other
// allows or refuses. Both boards, scores and turns end the same; a five taken back is off both scores.
void TGameTest::takeBackByConsent_data()
{
    QTest::addColumn<int>("moves");
    QTest::addColumn<bool>("grant");
    QTest::addColumn<int>("movesAfter");
    QTest::addColumn<int>("redScore");
    QTest::newRow("his move, allowed") << 1 << true << 0 << 0;
    QTest::newRow("his move and the answer, allowed") << 2 << true << 0 << 0;
    QTest::newRow("refused") << 2 << false << 2 << 0;
    QTest::newRow("a five, allowed") << 9 << true << 8 << 0;
    QTest::newRow("a five, refused") << 9 << false << 9 << 1;
}

void TGameTest::takeBackByConsent()
{
    QFETCH(int, moves);
    QFETCH(bool, grant);
    QFETCH(int, movesAfter);
    QFETCH(int, redScore);
    TPlayer red;
    TPlayer blue;
    QVERIFY(StartPlaying(red, blue));
    QVERIFY(PlayRows(red, blue, moves));
    QVERIFY(red.Game.CanAskTakeBack());
    AskTakeBack(red);
    QVERIFY(!red.Game.CanAskTakeBack());
    QVERIFY(Spin([&] { return blue.Game.TakeBackQuestionOpen(); }));
    // The asker waits: a click of his changes nothing meanwhile.
    Move(red, 9, 9);
    QCOMPARE(red.Game.GetSpace().GetCell(9, 9), int(cvEmpty));
    AnswerTakeBack(blue, grant);
    const auto told = grant ? TGameObserver::tbGranted : TGameObserver::tbRefused;
    QVERIFY(Spin([&] { return red.Observer.TakeBackEvents.contains(told); }));
    QVERIFY(SameBoards(red, blue, std::size_t(movesAfter)));
    QCOMPARE(red.Game.Score().Red(), redScore);
    if (moves == 9)
        QCOMPARE(blue.Game.GetSpace().GetCell(4, 0), grant ? int(cvEmpty) : int(cvRedScored));
    QCOMPARE(blue.Observer.TakeBackEvents,
             (QList<TGameObserver::TTakeBackEvent>{TGameObserver::tbPeerTakesBack, TGameObserver::tbQuestion,
                                                   TGameObserver::tbAnswered}));
    QCOMPARE(red.Game.CanAskTakeBack(), movesAfter > 0);
    for (TPlayer *side : {&red, &blue})
        QCOMPARE(side->Observer.Refused, QByteArrayList());
}

// What crosses a request on the wire ends it the same way on both sides: a move in flight stands and the
// request is refused, two requests refuse each other, a leave ends the game.
void TGameTest::takeBackCrossings_data()
{
    QTest::addColumn<QString>("crossing");
    QTest::newRow("a move in flight") << QStringLiteral("move");
    QTest::newRow("a move instead of an answer") << QStringLiteral("move after question");
    QTest::newRow("the other's request") << QStringLiteral("request");
    QTest::newRow("a leave") << QStringLiteral("leave");
}

void TGameTest::takeBackCrossings()
{
    QFETCH(QString, crossing);
    TPlayer red;
    TPlayer blue;
    QVERIFY(StartPlaying(red, blue));
    QVERIFY(PlayRows(red, blue, crossing == QStringLiteral("request") ? 3 : 1));
    AskTakeBack(red);
    if (crossing == QStringLiteral("move")) {
        Move(blue, 0, 1);
    } else if (crossing == QStringLiteral("move after question")) {
        QVERIFY(Spin([&] { return blue.Game.TakeBackQuestionOpen(); }));
        Move(blue, 0, 1);
        QVERIFY(!blue.Game.TakeBackQuestionOpen());
    } else if (crossing == QStringLiteral("request")) {
        AskTakeBack(blue);
    } else {
        bool left = false;
        blue.Game.Session().LeaveGame([&] { left = true; });
        QVERIFY(Spin([&] { return left && !red.Observer.Started; }));
        blue.Game.Reset();
        Settle();
        for (TPlayer *side : {&red, &blue}) {
            QVERIFY(side->Game.GetSpace().Turns().empty());
            QVERIFY(!side->Game.TakeBackQuestionOpen() && !side->Game.CanAskTakeBack());
            QCOMPARE(side->Observer.Refused, QByteArrayList());
        }
        return;
    }
    if (crossing == QStringLiteral("request")) {
        for (TPlayer *side : {&red, &blue})
            QVERIFY(Spin([&] { return side->Observer.TakeBackEvents.contains(TGameObserver::tbRefused); }));
        QVERIFY(SameBoards(red, blue, 3));
    } else {
        QVERIFY(Spin([&] { return red.Game.MyTurn(); }));
        Settle();
        QVERIFY(SameBoards(red, blue, 2));
        if (crossing == QStringLiteral("move"))
            QVERIFY(red.Observer.TakeBackEvents.contains(TGameObserver::tbCrossed));
    }
    // Nothing is left waiting: either may ask again.
    QVERIFY(red.Game.CanAskTakeBack());
    QVERIFY(blue.Game.CanAskTakeBack());
    for (TPlayer *side : {&red, &blue})
        QCOMPARE(side->Observer.Refused, QByteArrayList());
}

// A peer that speaks only the original lines sees the one announcement: a creator answers it with its two 400
// lines, which the joiner ignores; a joiner ignores it. Neither side then offers a take-back, and the game
// goes on untouched.
void TGameTest::takeBackWithAPeerThatDoesNotKnowIt()
{
    TPlayer red;
    red.Game.StartCreating("Red");
    TRawPeer oldJoiner;
    oldJoiner.ConnectTo(red.Game.Session().ServerPort());
    oldJoiner.Send("NAME Old\r\n");
    QVERIFY(Spin([&] { return red.Observer.Started && red.Observer.OpponentName == "Old"; }));
    Move(red, 0, 0);
    QVERIFY(WaitFor(oldJoiner, "TURN 0 0 4\r\n"));
    QVERIFY(oldJoiner.Received.startsWith("NAME Red\r\nTAKEBACK ON\r\n200 helo\r\n"));
    QCOMPARE(oldJoiner.Received.count("TAKEBACK"), 1);
    QVERIFY(!red.Game.CanAskTakeBack());
    AskTakeBack(red);
    Settle();
    QCOMPARE(oldJoiner.Received.count("TAKEBACK"), 1);

    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    TPlayer blue;
    blue.Game.GamePortNumber = server.serverPort();
    blue.Game.StartJoining("Blue", QStringLiteral("127.0.0.1"));
    QVERIFY(Spin([&] { return server.hasPendingConnections(); }));
    TRawPeer oldCreator(server.nextPendingConnection());
    oldCreator.Send("NAME Old\r\n200 helo\r\n");
    QVERIFY(WaitFor(oldCreator, "NAME Blue\r\nTAKEBACK ON\r\n"));
    oldCreator.Send("205 Ok\r\n400-Unknown Command\r\n400 TAKEBACK ON\r\nTURN 0 0 4\r\n");
    QVERIFY(Spin([&] { return blue.Game.MyTurn(); }));
    Move(blue, 1, 0);
    QVERIFY(WaitFor(oldCreator, "TURN 1 0 8\r\n"));
    QVERIFY(!blue.Game.CanAskTakeBack());
    QVERIFY(blue.Observer.Started);
    QCOMPARE(blue.Observer.ResetsPosted, 0);
    QCOMPARE(blue.Observer.Chat, QByteArrayList());
    QCOMPARE(blue.Observer.Refused, QByteArrayList());
}

// A kept game against the computer goes on where it stopped: the score it began with and its fives, its
// scored marks, whose move it is; the computer answers when the player's move was the last, and plays on
// from the kept position without a refused move.
void TGameTest::resumeAgainstTheComputer_data()
{
    QTest::addColumn<int>("moves");
    QTest::newRow("the player to move") << 10;
    QTest::newRow("the computer to move") << 9;
}

void TGameTest::resumeAgainstTheComputer()
{
    QFETCH(int, moves);
    // Red makes five on the diagonal with its fifth move (the ninth); blue's marks far off.
    TSpace played;
    for (int i = 0; i < 5; ++i) {
        played.MakeTurn(i, i, cvRed);
        played.MakeTurn(-10, 2 * i, cvBlue);
    }
    TGameRecord record;
    record.Date = "2026-12-16 21:34";
    record.RedScore = 2;
    record.BlueScore = 3;
    record.ComputerLevel = lvEasy;
    record.Moves.assign(played.Turns().begin(), played.Turns().begin() + moves);

    TPlayer red;
    red.Game.ResumeComputer("Red", record);
    const TSpace &space = red.Game.GetSpace();
    QCOMPARE(space.Turns().size(), std::size_t(moves));
    QCOMPARE(space.GetCell(4, 4), int(cvRedScored));
    QCOMPARE(red.Game.Score().Red(), 3);
    QCOMPARE(red.Game.Score().Blue(), 3);
    QVERIFY(red.Observer.Scored.isEmpty());
    QCOMPARE(red.Game.Record().Date, record.Date);
    QCOMPARE(red.Game.Record().RedScore, 2);
    QCOMPARE(red.Game.Record().ComputerLevel, std::optional<TLevel>(lvEasy));
    QCOMPARE(red.Game.MyTurn(), moves % 2 == 0);
    QVERIFY(Spin([&] { return red.Game.MyTurn(); }, std::chrono::seconds(30)));
    QCOMPARE(space.Turns().size(), std::size_t(moves + moves % 2));
    QVERIFY(MoveAndWaitForAnswer(red, 1, 4));
    QCOMPARE(red.Observer.Refused, QByteArrayList());
    QVERIFY(red.Game.CanTakeBack());
}

QTEST_GUILESS_MAIN(TGameTest)
#include "Game_test.moc"
