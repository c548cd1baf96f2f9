// The session alone, its host a recording fake and its peer the far end of an in-process connection: what
// the session asks and tells for each line of the peer, in order, and what it answers.
#include "CommandTable.h"
#include "GameSession.h"
#include "LineConnection.h"
#include "SessionHost.h"
#include "Space.h"
#include "Spin.h"

#include <QSet>
#include <QTest>

namespace
{
// Answers the session's questions from a turn flag and a set of taken cells, and writes down every call.
class TFakeHost final : public TSessionHost
{
public:
    mutable QStringList Calls;
    bool Turn = false;
    QSet<QPair<int, int>> Taken;

    bool MyTurn() const override
    {
        Calls << QStringLiteral("MyTurn");
        return Turn;
    }
    std::int32_t CellAt(std::int32_t x, std::int32_t y) const override
    {
        Calls << QStringLiteral("CellAt %1 %2").arg(x).arg(y);
        return Taken.contains({x, y}) ? cvRed : cvEmpty;
    }
    void DoTurn(std::int32_t x, std::int32_t y, std::int32_t color) override
    {
        Calls << QStringLiteral("DoTurn %1 %2 %3").arg(x).arg(y).arg(color);
    }
    void SetMyTurn(bool value) override
    {
        Turn = value;
        Calls << QStringLiteral("SetMyTurn %1").arg(value);
    }
    void StartGame() override { Calls << QStringLiteral("StartGame"); }
    void ShowOpponentName(const QByteArray &name) override
    {
        Calls << QStringLiteral("ShowOpponentName ") + QString::fromLatin1(name);
    }
    void AddChatLine(const QByteArray &line) override
    {
        Calls << QStringLiteral("AddChatLine ") + QString::fromLatin1(line);
    }
    void ShowRefusedMove(bool peersMove, const QByteArray &reason) override
    {
        Calls << QStringLiteral("ShowRefusedMove %1 ").arg(peersMove ? "peer's" : "own") +
                     QString::fromLatin1(reason);
    }
    void PostResetGame() override { Calls << QStringLiteral("PostResetGame"); }
    void PeerTakesBack() override { Calls << QStringLiteral("PeerTakesBack"); }
    void TakeBackAsked(std::int32_t moves, std::int32_t count) override
    {
        Calls << QStringLiteral("TakeBackAsked %1 %2").arg(moves).arg(count);
    }
    void TakeBackAnswered(bool granted, std::int32_t moves, std::int32_t count) override
    {
        Calls << QStringLiteral("TakeBackAnswered %1 %2 %3").arg(granted).arg(moves).arg(count);
    }
};

// The peer's end: every line it reads that its table does not take (the session's answers) is kept.
struct TPeer {
    std::unique_ptr<TLineConnection> Connection;
    QByteArrayList Lines;

    explicit TPeer(std::unique_ptr<TLineConnection> connection) : Connection(std::move(connection))
    {
        QObject::connect(Connection.get(), &TLineConnection::lineReceived, Connection.get(),
                         [this](const QByteArray &line) { Lines.append(line); });
    }
};
} // namespace

class TGameSessionTest : public QObject
{
    Q_OBJECT
private slots:
    void startInProcessGivesTheCreatorTheMove();
    void peerLinesReachTheHostInOrder_data();
    void peerLinesReachTheHostInOrder();
    void peersQuitResetsOnce();
};

void TGameSessionTest::startInProcessGivesTheCreatorTheMove()
{
    TFakeHost host;
    TGameSession session(host);
    TPeer peer(session.StartInProcess("Red", TCommandTable::JoinerTable({})));
    QCOMPARE(host.Calls, (QStringList{"SetMyTurn 1", "StartGame"}));
    QVERIFY(session.IsServer());
    QCOMPARE(session.PlayerColor(), int(cvRed));
    // The creator's name and greeting, then its answer to the "205" with which the peer took the name.
    QVERIFY(Spin([&] { return peer.Lines.size() == 3; }));
    QCOMPARE(peer.Lines, (QByteArrayList{"NAME Red", "200 helo", "205 Ok"}));
}

// The session checks a move before it counts: the turn first, then the colour, then the cell; a refused
// move never reaches DoTurn, and a line that cannot be read asks the host nothing.
void TGameSessionTest::peerLinesReachTheHostInOrder_data()
{
    QTest::addColumn<bool>("myTurn");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("a move") << false << QByteArray("TURN 3 4 8")
                            << QStringList{"MyTurn", "CellAt 3 4", "DoTurn 3 4 8", "SetMyTurn 1"}
                            << QByteArray("205 Ok");
    QTest::newRow("out of turn") << true << QByteArray("TURN 3 4 8")
                                 << QStringList{"MyTurn", "ShowRefusedMove peer's Not your turn"}
                                 << QByteArray("500 Not your turn");
    QTest::newRow("the creator's colour")
        << false << QByteArray("TURN 3 4 4") << QStringList{"MyTurn", "ShowRefusedMove peer's Wrong colour"}
        << QByteArray("500 Wrong colour");
    QTest::newRow("a taken cell") << false << QByteArray("TURN 7 7 8")
                                  << QStringList{"MyTurn", "CellAt 7 7",
                                                 "ShowRefusedMove peer's Cell is not free"}
                                  << QByteArray("500 Cell is not free");
    QTest::newRow("unreadable") << false << QByteArray("TURN 3 x 8") << QStringList{}
                                << QByteArray("500 'x' is not a valid integer value");
    QTest::newRow("a name") << false << QByteArray("NAME Bob Smith") << QStringList{"ShowOpponentName Bob"}
                            << QByteArray("205 Ok");
    QTest::newRow("chat keeps its blanks")
        << false << QByteArray("CHAT  hi ") << QStringList{"AddChatLine >  hi "} << QByteArray("205 Ok");
    QTest::newRow("the creator's own answer word")
        << false << QByteArray("205") << QStringList{} << QByteArray("205 Ok");
}

void TGameSessionTest::peerLinesReachTheHostInOrder()
{
    QFETCH(bool, myTurn);
    QFETCH(QByteArray, line);
    QFETCH(QStringList, calls);
    QFETCH(QByteArray, answer);
    TFakeHost host;
    TGameSession session(host);
    TPeer peer(session.StartInProcess("Red", TCommandTable::JoinerTable({})));
    QVERIFY(Spin([&] { return peer.Lines.size() == 3; }));
    host.Calls.clear();
    host.Turn = myTurn;
    host.Taken.insert({7, 7});

    const qsizetype before = peer.Lines.size();
    peer.Connection->WriteLine(line);
    QVERIFY(Spin([&] { return peer.Lines.size() > before; }));
    QCOMPARE(peer.Lines.mid(before), QByteArrayList{answer});
    QCOMPARE(host.Calls, calls);
    QVERIFY(peer.Connection->IsOpen());
}

void TGameSessionTest::peersQuitResetsOnce()
{
    TFakeHost host;
    TGameSession session(host);
    TPeer peer(session.StartInProcess("Red", TCommandTable::JoinerTable({})));
    QVERIFY(Spin([&] { return peer.Lines.size() == 3; }));
    QVERIFY(session.PeerContext());
    host.Calls.clear();

    peer.Connection->WriteLine("QUIT");
    QVERIFY(Spin([&] { return !peer.Connection->IsOpen(); }));
    QTest::qWait(50);
    QCOMPARE(host.Calls, QStringList{"PostResetGame"});
    QVERIFY(!session.PeerContext());
    QCOMPARE(peer.Lines.last(), QByteArray("205 Ok"));
}

QTEST_GUILESS_MAIN(TGameSessionTest)
#include "GameSession_test.moc"
