// The engine's position keeps to the window's board: the same playable cells, the same fives and the
// same scored cells after every move of many random games, and every level answers inside the stored
// area even when the player's mark sits on its edge.
#include "Engine.h"
#include "Position.h"
#include "Space.h"

#include <QTest>

#include <random>

namespace
{
// Compares every cell of a box on both boards: outside on the board is off the board for the position.
bool SameCells(const TSpace &space, const TPosition &position, int left, int top, int right, int bottom,
               QString &difference)
{
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const std::int32_t expected = space.GetCell(x, y);
            const std::int32_t seen = position.OnBoard(x, y) ? position.GetCell(x, y) : cvOutside;
            if (expected != seen) {
                difference =
                    QStringLiteral("(%1, %2): board %3, engine %4").arg(x).arg(y).arg(expected).arg(seen);
                return false;
            }
        }
    return true;
}
} // namespace

class TStoredAreaTest : public QObject
{
    Q_OBJECT

private slots:
    void randomGamesAgreeWithTheBoard_data();
    void randomGamesAgreeWithTheBoard();
    void growthOfOneSideAndItsCap();
    void everyLevelAnswersInsideTheArea_data();
    void everyLevelAnswersInsideTheArea();
};

void TStoredAreaTest::randomGamesAgreeWithTheBoard_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    // Dense play in a small box fills lines quickly; boxes over an edge of the first area make it grow.
    QTest::newRow("around the origin") << -5 << -5;
    QTest::newRow("over the right edge") << 14 << -4;
    QTest::newRow("over the top left corner") << -26 << -26;
    QTest::newRow("over the bottom edge") << -3 << 15;
}

// Marks go to random free cells of a box, red and blue in turn, on the window's board and on the
// engine's position: after each, both hold the same cells, and a five on one is a five on the other.
void TStoredAreaTest::randomGamesAgreeWithTheBoard()
{
    QFETCH(int, left);
    QFETCH(int, top);
    constexpr int Box = 12;
    for (std::uint32_t game = 1; game <= 40; ++game) {
        std::mt19937 random(game);
        std::uniform_int_distribution<int> offset(0, Box - 1);
        TSpace space;
        int spaceFives = 0;
        space.OnWin = [&](TSpace &, std::int32_t) { ++spaceFives; };
        TPosition position;
        position.KeepToStoredArea();
        std::int32_t colour = cvRed;
        for (int move = 0; move < 100; ++move) {
            const int x = left + offset(random), y = top + offset(random);
            const bool free = space.GetCell(x, y) == cvEmpty;
            QCOMPARE(position.OnBoard(x, y) && position.GetCell(x, y) == cvEmpty, free);
            if (!free)
                continue;
            const int fivesBefore = spaceFives;
            space.MakeTurn(x, y, colour);
            const bool scored = !position.Play(x, y, colour).Scored.empty();
            QCOMPARE(scored, spaceFives > fivesBefore);
            QString difference;
            QVERIFY2(
                SameCells(space, position, left - 25, top - 25, left + Box + 25, top + Box + 25, difference),
                qPrintable(QStringLiteral("game %1 move %2: %3").arg(game).arg(move).arg(difference)));
            colour = colour == cvRed ? cvBlue : cvRed;
        }
        QCOMPARE(position.Points(cvRed) + position.Points(cvBlue), spaceFives);
    }
}

// Each mark on the last column opens 19 columns past it and no more, on both; at the cap a side stops.
void TStoredAreaTest::growthOfOneSideAndItsCap()
{
    TSpace space;
    TPosition position;
    position.KeepToStoredArea();
    // Walk a mark out to the right edge again and again: each one lands on the current last column.
    std::int32_t x = TStoredArea::InitialExtent - 1;
    for (int step = 0; step < 3; ++step) {
        space.MakeTurn(x, step, cvRed);
        QVERIFY(position.Play(x, step, cvRed).Accepted);
        QVERIFY(position.OnBoard(x + 19, 0));
        QVERIFY(!position.OnBoard(x + 20, 0));
        QCOMPARE(space.GetCell(x + 20, 0), cvOutside);
        x += 19;
    }
    TStoredArea area;
    QCOMPARE(TStoredArea::GrownExtent(TStoredArea::MaxExtent - 1), TStoredArea::MaxExtent);
    QVERIFY(area.Contains(-TStoredArea::InitialExtent, TStoredArea::InitialExtent - 1));
    QVERIFY(!area.Contains(-TStoredArea::InitialExtent - 1, 0));
    QVERIFY(!area.Contains(0, TStoredArea::InitialExtent));
}

void TStoredAreaTest::everyLevelAnswersInsideTheArea_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    // The first area spans -20..19 both ways; a mark on its last cell grows it, one a cell short does not.
    const struct {
        const char *Name;
        int X, Y;
    } cells[] = {{"a cell short of the right edge", 18, 7},
                 {"a cell short of the right edge, top row", 18, 0},
                 {"a cell short of the top right corner", 18, -19},
                 {"a cell short of the left edge", -19, 3},
                 {"a cell short of the bottom left corner", -19, 18},
                 {"on the right edge", 19, 5}};
    const char *levels[] = {"Лёгкий", "Средний", "Сильный"};
    for (int level = lvEasy; level <= lvStrong; ++level)
        for (const auto &cell : cells)
            QTest::addRow("%s, %s", levels[level], cell.Name) << level << cell.X << cell.Y;
}

// The player's first mark at or near the stored edge, then a few more along it: every answer of the
// computer is a free cell of the window's board.
void TStoredAreaTest::everyLevelAnswersInsideTheArea()
{
    QFETCH(int, level);
    QFETCH(int, x);
    QFETCH(int, y);
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        TEngine engine(static_cast<TLevel>(level), seed);
        TSpace space;
        TPosition position;
        position.KeepToStoredArea();
        for (int move = 0; move < 6; ++move) {
            // The player keeps to the column or row of the first mark, stepping along the edge.
            const int px = x, py = y + move;
            if (space.GetCell(px, py) != cvEmpty)
                break;
            space.MakeTurn(px, py, cvRed);
            QVERIFY(position.Play(px, py, cvRed).Accepted);
            position.SetSideToMove(cvBlue);
            TSearchLimits limits;
            limits.MaxNodes = 20000;
            const TMove answer = engine.ChooseMove(position, limits);
            QVERIFY2(space.GetCell(answer.x, answer.y) == cvEmpty,
                     qPrintable(QStringLiteral("seed %1 move %2: answer (%3, %4) is %5")
                                    .arg(seed)
                                    .arg(move)
                                    .arg(answer.x)
                                    .arg(answer.y)
                                    .arg(space.GetCell(answer.x, answer.y))));
            space.MakeTurn(answer.x, answer.y, cvBlue);
            QVERIFY(position.Play(answer.x, answer.y, cvBlue).Accepted);
        }
    }
}

QTEST_GUILESS_MAIN(TStoredAreaTest)
#include "StoredArea_test.moc"
