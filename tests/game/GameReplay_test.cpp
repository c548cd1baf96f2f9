#include "CellValue.h"
#include "GameReplay.h"

#include <QTest>

#include <algorithm>

namespace
{
// Red's five along row 0 at its fifth move (blue's four in row 3 stays four), and a red mark on the stored
// board's right edge, which grows it.
TGameRecord GameWithAFiveAndAGrowth()
{
    TGameRecord record;
    record.RedScore = 1;
    TSpace space;
    for (int x = 0; x < 5; ++x) {
        space.MakeTurn(x, 0, cvRed);
        space.MakeTurn(x < 4 ? x : 9, x < 4 ? 3 : 9, cvBlue);
    }
    space.MakeTurn(19, 8, cvRed);
    record.Moves = space.Turns();
    return record;
}

// The marks near the moves, for comparing two boards; the stored area is left out, since taking a move back
// keeps the growth it caused.
QList<int> Marks(const TSpace &space)
{
    QList<int> cells;
    for (int y = -2; y <= 10; ++y)
        for (int x = -2; x <= 22; ++x)
            cells << std::max(space.GetCell(x, y), int(cvEmpty));
    return cells;
}
} // namespace

class TGameReplayTest : public QObject
{
    Q_OBJECT

private slots:
    // However the moves are reached, back or forth, the board is the one those moves make.
    void everyStepShowsTheBoardOfThatManyMoves()
    {
        const TGameRecord record = GameWithAFiveAndAGrowth();
        TGameReplay replay(record);
        QCOMPARE(replay.Shown(), record.Moves.size());
        for (const std::size_t target : {std::size_t(10), std::size_t(0), std::size_t(9), std::size_t(3),
                                         std::size_t(11), std::size_t(8), std::size_t(99)}) {
            replay.Show(target);
            const std::size_t expected = std::min(target, record.Moves.size());
            QCOMPARE(replay.Shown(), expected);
            TSpace fresh;
            for (std::size_t i = 0; i < expected; ++i)
                fresh.MakeTurn(record.Moves[i].X, record.Moves[i].Y, record.Moves[i].Color);
            QCOMPARE(Marks(replay.GetSpace()), Marks(fresh));
            QCOMPARE(replay.Score(cvRed), expected >= 9 ? 2 : 1);
        }
    }

    // The growth is told once, in the order the moves made it, and taking moves back keeps the area.
    void growthIsToldOnce()
    {
        TGameReplay replay(GameWithAFiveAndAGrowth());
        QCOMPARE(replay.Growth(), std::vector<TGrowFlags>{gfRight});
        const std::int32_t width = replay.GetSpace().GetWidth();
        replay.Show(0);
        replay.Show(11);
        QCOMPARE(replay.Growth().size(), std::size_t(1));
        QCOMPARE(replay.GetSpace().GetWidth(), width);
    }
};

QTEST_GUILESS_MAIN(TGameReplayTest)
#include "GameReplay_test.moc"
