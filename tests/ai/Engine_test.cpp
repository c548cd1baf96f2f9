// The engine as its front ends use it: levels, a search on a thread of its own, cancelling it.
#include "BackgroundSearch.h"
#include "Diagram.h"
#include "Engine.h"

#include <QElapsedTimer>
#include <QSet>
#include <QTest>

#include <atomic>
#include <mutex>
#include <optional>

Q_DECLARE_METATYPE(TLevel)

namespace
{
// A middle game with threats for both sides and no forced win: the search has plenty to do.
TPosition RichPosition()
{
    return TDiagram::Parse({"..........", "...o.x....", "..x.ox.o..", "...x.o....", "..o.x.....",
                            ".....o....", "...x...o.."})
        .Position;
}

bool EmptyCell(const TPosition &position, const TMove &move)
{
    return position.GetCell(move.x, move.y) == TPosition::Empty;
}

// The engine against itself from a small opening until the first five or 40 moves; positions are counted
// in nodes, so the clock has no say.
QList<TMove> SelfPlay(TLevel level, std::uint32_t seed)
{
    TPosition position = TDiagram::Parse({"....", ".xo.", ".ox.", "...."}).Position;
    TEngine engine(level, seed);
    QList<TMove> moves;
    for (int ply = 0; ply < 40; ++ply) {
        const TMove move = engine.ChooseMove(position, {1000, 16, 20'000});
        moves.append(move);
        const TPosition::TPlayResult result = position.Play(move.x, move.y, position.SideToMove());
        if (!result.Accepted || !result.Scored.empty())
            break;
    }
    return moves;
}
} // namespace

class TEngineTest : public QObject
{
    Q_OBJECT

private slots:
    void WeakLevelsVaryStrongRepeats();
    void SeedDecidesTheGame_data();
    void SeedDecidesTheGame();
    void PlaysInsideTheEdges();
    void CancelStopsTheSearch();
    void DestructionDoesNotWaitForTheBudget();
};

// The easy level picks among near-equal moves by its seed; the strong level's choice is not left to chance.
void TEngineTest::WeakLevelsVaryStrongRepeats()
{
    const TPosition position = TDiagram::Parse({"....", ".xo.", ".ox.", "...."}).Position;
    QSet<QPair<int, int>> easyMoves;
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        TEngine engine(lvEasy, seed);
        const TMove move = engine.ChooseMove(position, {100, 16});
        QVERIFY(EmptyCell(position, move));
        easyMoves.insert({move.x, move.y});
    }
    QVERIFY(easyMoves.size() > 1);

    TEngine first(lvStrong, 1), second(lvStrong, 7);
    // The strong level has no noise: engines with different seeds agree on a decided position.
    const TDiagram forced = TDiagram::Parse({"..........", "..oxxxx*..", "...o.o...."});
    QCOMPARE(first.ChooseMove(forced.Position, {100, 16}), second.ChooseMove(forced.Position, {100, 16}));
}

void TEngineTest::SeedDecidesTheGame_data()
{
    QTest::addColumn<TLevel>("level");
    QTest::newRow("easy") << lvEasy;
    QTest::newRow("medium") << lvMedium;
}

// The weak levels' chance comes from the seed alone: the same seed replays a game move for move, and
// another seed gives another game.
void TEngineTest::SeedDecidesTheGame()
{
    QFETCH(TLevel, level);
    const QList<TMove> game = SelfPlay(level, 1);
    QCOMPARE(SelfPlay(level, 1), game);
    QVERIFY(SelfPlay(level, 2) != game);
}

// On a sized board the edges are real: a corner position must never yield a move outside.
void TEngineTest::PlaysInsideTheEdges()
{
    TPosition position = TDiagram::Parse({"xo...", "ox...", "....."}).Position;
    position.SetBounds(15, 15);
    for (TLevel level : {lvEasy, lvMedium, lvStrong}) {
        TEngine engine(level);
        const TMove move = engine.ChooseMove(position, {100, 16});
        QVERIFY(position.OnBoard(move.x, move.y));
        QVERIFY(EmptyCell(position, move));
    }
    TPosition empty;
    empty.SetBounds(15, 15);
    QCOMPARE(TEngine().ChooseMove(empty, {50, 16}), (TMove{7, 7}));
}

void TEngineTest::CancelStopsTheSearch()
{
    const TPosition position = RichPosition();
    std::mutex mutex;
    std::optional<TMove> delivered;
    TBackgroundSearch search(lvStrong);
    search.Start(
        position, {60000, 64},
        [&](TMove move) {
            std::lock_guard lock(mutex);
            delivered = move;
        },
        true);
    QTest::qWait(50);
    search.Cancel();
    // Only a bound against a hang: how fast the stop is noticed is measured in the benchmark.
    QTRY_VERIFY_WITH_TIMEOUT(!search.Running(), 5000);
    search.Wait();
    std::lock_guard lock(mutex);
    QVERIFY(delivered.has_value());
    QVERIFY(EmptyCell(position, *delivered));
}

void TEngineTest::DestructionDoesNotWaitForTheBudget()
{
    std::atomic<int> calls{0};
    QElapsedTimer timer;
    timer.start();
    {
        TBackgroundSearch search(lvStrong);
        search.Start(RichPosition(), {60000, 64}, [&](TMove) { ++calls; });
        QTest::qWait(20);
    }
    QVERIFY(timer.elapsed() < 10000);
    // Cancelled without asking for the result: nothing is delivered.
    QCOMPARE(calls.load(), 0);
}

QTEST_GUILESS_MAIN(TEngineTest)
#include "Engine_test.moc"
