/*
 * Drives a TSpace through SetCell, MakeTurn and TakeBackTurn and reads the outcome back cell by
 * cell, together with its size, its turn history and its two static helpers for coordinates and
 * spans. SetCell writes a raw value and may grow the board, while MakeTurn also looks for lines
 * and scores them, so tests lay out positions with the first and play the move under test with the
 * second. A CallLog bound to the board collects its callbacks from that moment on, which is why
 * several tests bind it only after the position is laid. Each row of a table starts with a new
 * board.
 */
#include "Space.h"

#include <QList>
#include <QPoint>
#include <QStringList>
#include <QTest>

#include <climits>
#include <limits>

namespace
{
// One cell write: signed board coordinates and the raw cell value, 4 for red, 8 for blue, and 10
// more once the mark is scored.
struct Mark {
    int x;
    int y;
    int value;
};

// Records every callback of a board in the order it came.
struct CallLog {
    // One entry for each call, with the flags as they came: growth at a corner is a single entry
    // with two flags joined.
    QList<TGrowFlags> changes;
    QList<std::int32_t> wins;
    // The two lists above lose how changes and wins interleave; this one keeps it.
    QStringList order;

    // The handlers hold the log's address and a reference to the board, so both must stay in place
    // while the board is in use. Whatever the board did before this call is not in the log.
    void Bind(TSpace &space)
    {
        space.OnChange = [this, &space](TSpace &sender, TGrowFlags flags) {
            // A failed comparison leaves only the handler: the test is marked as failed and this
            // call is missing from the log.
            QCOMPARE(&sender, &space);
            changes.append(flags);
            order.append(QStringLiteral("change"));
        };
        space.OnWin = [this, &space](TSpace &sender, std::int32_t color) {
            QCOMPARE(&sender, &space);
            wins.append(color);
            order.append(QStringLiteral("win"));
        };
    }
};

// The stored area must be exactly the rectangle [left, right] x [top, bottom]: every corner and edge
// midpoint stored, every cell just past them outside.
void CheckArea(const TSpace &space, int left, int top, int right, int bottom)
{
    // Both bounds are inclusive, hence the one: -20 to 19 is 19 + 20 + 1 = 40 cells. A failure
    // here returns from this helper only, and the calling test runs on.
    QCOMPARE(space.GetWidth(), right - left + 1);
    QCOMPARE(space.GetHeight(), bottom - top + 1);
    // 0 and -1 lie on either side of the seam between two quarters, so each edge is probed in both
    // quarters it crosses. The rectangle must therefore contain both.
    const int xs[] = {left, 0, -1, right};
    const int ys[] = {top, 0, -1, bottom};
    for (int x : xs) {
        // An edge cell may hold a mark, so any value from 0 up counts as stored; just outside, the
        // answer must be exactly -1.
        QVERIFY2(space.GetCell(x, top) >= 0, qPrintable(QStringLiteral("top %1").arg(x)));
        QVERIFY2(space.GetCell(x, bottom) >= 0, qPrintable(QStringLiteral("bottom %1").arg(x)));
        QCOMPARE(space.GetCell(x, top - 1), -1);
        QCOMPARE(space.GetCell(x, bottom + 1), -1);
    }
    for (int y : ys) {
        QVERIFY2(space.GetCell(left, y) >= 0, qPrintable(QStringLiteral("left %1").arg(y)));
        QVERIFY2(space.GetCell(right, y) >= 0, qPrintable(QStringLiteral("right %1").arg(y)));
        QCOMPARE(space.GetCell(left - 1, y), -1);
        QCOMPARE(space.GetCell(right + 1, y), -1);
    }
}
} // namespace

// Lets a Mark, and with it a QList of them, be a column of test data. The macro specialises a Qt
// template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Mark)

class SpaceTest : public QObject
{
    Q_OBJECT
private slots:
    void newBoardCells_data();
    void newBoardCells();
    void toQuarter_data();
    void toQuarter();
    void growth_data();
    void growth();
    void workedGrowthKeepsMarksAndCoordinates();
    void growthWithoutListener();
    void storeOverExistingValue_data();
    void storeOverExistingValue();
    void lines_data();
    void lines();
    void growthIsReportedBeforeTheScore();
    void refusedMoveNeitherScansNorReports_data();
    void refusedMoveNeitherScansNorReports();
    void hostileGrowthKeepsMemoryToTheMarks();
    void spanOfTwoQuarters_data();
    void spanOfTwoQuarters();
    void takeBackRestoresEveryCell_data();
    void takeBackRestoresEveryCell();
};

// A new board reaches from -20 to 19 both ways: 20 cells on each side of the seam, with 0 counted
// on the positive side. That is why 19 is stored and 20 is not, while -20 is stored and -21 is
// not.
void SpaceTest::newBoardCells_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("expected");
    QTest::newRow("origin") << 0 << 0 << 0;
    QTest::newRow("top left corner") << -20 << -20 << 0;
    QTest::newRow("bottom right corner") << 19 << 19 << 0;
    QTest::newRow("top right corner") << 19 << -20 << 0;
    QTest::newRow("bottom left corner") << -20 << 19 << 0;
    QTest::newRow("past right") << 20 << 0 << -1;
    QTest::newRow("past left") << -21 << 0 << -1;
    QTest::newRow("past bottom") << 0 << 20 << -1;
    QTest::newRow("past top") << 0 << -21 << -1;
    // INT_MIN has no positive counterpart in int, so a lookup that simply negated the coordinate
    // would overflow here.
    QTest::newRow("lowest x") << INT_MIN << 0 << -1;
    QTest::newRow("lowest y") << 0 << INT_MIN << -1;
    QTest::newRow("lowest both") << INT_MIN << INT_MIN << -1;
    QTest::newRow("highest both") << INT_MAX << INT_MAX << -1;
    QTest::newRow("highest x lowest y") << INT_MAX << INT_MIN << -1;
}

void SpaceTest::newBoardCells()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, expected);
    TSpace space;
    QCOMPARE(space.GetCell(x, y), expected);
    QCOMPARE(space.GetWidth(), 40);
    QCOMPARE(space.GetHeight(), 40);
    QCOMPARE(space.WinLength, 5);
}

// Quarters are numbered from 1 at x and y of 0 or more, then 2 for negative x, 3 for both negative
// and 4 for negative y. A negative coordinate c becomes -1 - c, so -1 gives 0 and -20 gives 19,
// and even INT_MIN fits, as INT_MAX.
void SpaceTest::toQuarter_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("quarter");
    QTest::newRow("origin") << 0 << 0 << 0 << 0 << 1;
    QTest::newRow("left of origin") << -1 << 0 << 0 << 0 << 2;
    QTest::newRow("above left") << -1 << -1 << 0 << 0 << 3;
    QTest::newRow("above origin") << 0 << -1 << 0 << 0 << 4;
    QTest::newRow("quarter 2 far") << -20 << 7 << 19 << 7 << 2;
    QTest::newRow("quarter 3 far") << -20 << -5 << 19 << 4 << 3;
    QTest::newRow("quarter 4 far") << 3 << -20 << 3 << 19 << 4;
    QTest::newRow("lowest values") << INT_MIN << INT_MIN << INT_MAX << INT_MAX << 3;
    QTest::newRow("highest values") << INT_MAX << INT_MAX << INT_MAX << INT_MAX << 1;
    QTest::newRow("lowest x") << INT_MIN << 5 << INT_MAX << 5 << 2;
}

void SpaceTest::toQuarter()
{
    QFETCH(int, x);
    QFETCH(int, y);
    int quarter = 0;
    // The call overwrites x and y with the column and row inside the quarter, so the comparisons
    // below see results, not the fetched inputs.
    TSpace::ToQuarter(x, y, quarter);
    QTEST(x, "column");
    QTEST(y, "row");
    QTEST(quarter, "quarter");
}

// A store on the last cell of a side moves that side out by 19: 19 becomes 38, and -20 becomes
// -39. A corner moves two sides in one callback, and a cell outside the area changes nothing and
// calls nobody.
void SpaceTest::growth_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QList<TGrowFlags>>("changes");
    QTest::addColumn<QList<int>>("area"); // left, top, right, bottom afterwards
    using F = QList<TGrowFlags>;
    using A = QList<int>;
    QTest::newRow("inner cell") << 18 << 0 << true << F{} << A{-20, -20, 19, 19};
    QTest::newRow("right edge") << 19 << 0 << true << F{gfRight} << A{-20, -20, 38, 19};
    // The same edge reached from the other quarter must give the same rectangle: both quarters
    // along a side grow together, whichever of them took the mark.
    QTest::newRow("right edge, quarter 4") << 19 << -1 << true << F{gfRight} << A{-20, -20, 38, 19};
    QTest::newRow("left edge") << -20 << 3 << true << F{gfLeft} << A{-39, -20, 19, 19};
    QTest::newRow("left edge, quarter 3") << -20 << -3 << true << F{gfLeft} << A{-39, -20, 19, 19};
    QTest::newRow("bottom edge") << 0 << 19 << true << F{gfDown} << A{-20, -20, 19, 38};
    QTest::newRow("bottom edge, quarter 2") << -1 << 19 << true << F{gfDown} << A{-20, -20, 19, 38};
    QTest::newRow("top edge") << 0 << -20 << true << F{gfUp} << A{-20, -39, 19, 19};
    QTest::newRow("top edge, quarter 3") << -5 << -20 << true << F{gfUp} << A{-20, -39, 19, 19};
    QTest::newRow("bottom right corner") << 19 << 19 << true << F{gfRight | gfDown} << A{-20, -20, 38, 38};
    QTest::newRow("bottom left corner") << -20 << 19 << true << F{gfLeft | gfDown} << A{-39, -20, 19, 38};
    QTest::newRow("top left corner") << -20 << -20 << true << F{gfLeft | gfUp} << A{-39, -39, 19, 19};
    QTest::newRow("top right corner") << 19 << -20 << true << F{gfRight | gfUp} << A{-20, -39, 38, 19};
    QTest::newRow("past right") << 20 << 0 << false << F{} << A{-20, -20, 19, 19};
    QTest::newRow("past top") << 0 << -21 << false << F{} << A{-20, -20, 19, 19};
    QTest::newRow("lowest coordinates") << INT_MIN << INT_MIN << false << F{} << A{-20, -20, 19, 19};
    QTest::newRow("highest coordinates") << INT_MAX << INT_MAX << false << F{} << A{-20, -20, 19, 19};
}

void SpaceTest::growth()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(bool, stored);
    QFETCH(QList<TGrowFlags>, changes);
    QFETCH(QList<int>, area);
    TSpace space;
    CallLog log;
    log.Bind(space);

    // The log is already bound, because growth is reported by SetCell itself and not only by a
    // played move.
    QCOMPARE(space.SetCell(x, y, cvRed), stored);

    QCOMPARE(log.changes, changes);
    // Every refused row lies outside the area and growth must not have brought it in, so it still
    // reads -1.
    QCOMPARE(space.GetCell(x, y), stored ? int(cvRed) : -1);
    CheckArea(space, area[0], area[1], area[2], area[3]);
}

// Growth builds on growth: the right side goes from 19 to 38 and then to 57, which makes the width
// 57 + 20 + 1 = 78, and the last store moves left and top at once. Marks laid before a growth must
// keep their coordinates and values through it.
void SpaceTest::workedGrowthKeepsMarksAndCoordinates()
{
    TSpace space;
    CallLog log;
    log.Bind(space);
    // This mark lies in quarter 3, which the last store below enlarges, so it shows that marks
    // already in a growing quarter are kept.
    QVERIFY(space.SetCell(-3, -4, cvBlue));

    QVERIFY(space.SetCell(19, 0, cvRed));
    CheckArea(space, -20, -20, 38, 19);
    // The new last column is stored and still empty; the next store lands on it and so triggers
    // the second growth.
    QCOMPARE(space.GetCell(38, 0), 0);
    QVERIFY(space.SetCell(38, 5, cvBlue));
    CheckArea(space, -20, -20, 57, 19);
    QCOMPARE(space.GetWidth(), 78);

    QVERIFY(space.SetCell(-20, -20, cvRed));
    CheckArea(space, -39, -39, 57, 19);

    QCOMPARE(log.changes, (QList<TGrowFlags>{gfRight, gfRight, gfLeft | gfUp}));
    QCOMPARE(space.GetCell(-3, -4), int(cvBlue));
    QCOMPARE(space.GetCell(19, 0), int(cvRed));
    QCOMPARE(space.GetCell(38, 5), int(cvBlue));
    QCOMPARE(space.GetCell(-20, -20), int(cvRed));
    // Cells that growth added read 0 in every quarter, including the partners that grew along.
    QCOMPARE(space.GetCell(57, -20), 0);
    QCOMPARE(space.GetCell(-39, 19), 0);
    QCOMPARE(space.GetCell(-39, -39), 0);
}

// No handler is set here, so growth must do without one.
void SpaceTest::growthWithoutListener()
{
    TSpace space;
    QVERIFY(space.SetCell(19, 19, cvBlue));
    CheckArea(space, -20, -20, 38, 38);
    // Writing 0 on the edge is a store like any other and grows the board too.
    QVERIFY(space.SetCell(38, 0, cvEmpty));
    // Only the right side moves, from 38 to 57; the bottom stays at 38, where the corner mark had
    // put it.
    CheckArea(space, -20, -20, 57, 38);
}

// A plain mark may be replaced or cleared, but a scored one (14 or 18) is final for SetCell: no
// other value takes its place, not even another scored one.
void SpaceTest::storeOverExistingValue_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("stored");
    QTest::newRow("red over empty") << 0 << 4 << true;
    QTest::newRow("blue over red") << 4 << 8 << true;
    QTest::newRow("empty over blue") << 8 << 0 << true;
    QTest::newRow("red over scored red") << 14 << 4 << false;
    QTest::newRow("empty over scored red") << 14 << 0 << false;
    QTest::newRow("blue over scored blue") << 18 << 8 << false;
    QTest::newRow("scored red over scored blue") << 18 << 14 << false;
}

void SpaceTest::storeOverExistingValue()
{
    QFETCH(int, before);
    QFETCH(int, value);
    QFETCH(bool, stored);
    TSpace space;
    // A scored value can be written straight onto an empty cell, which lets tests lay out scored
    // marks without playing a line.
    QVERIFY(space.SetCell(-7, 3, before));
    QCOMPARE(space.SetCell(-7, 3, value), stored);
    QCOMPARE(space.GetCell(-7, 3), stored ? value : before);
}

// Each row gives the marks laid beforehand, the move, the cells that must be scored after it and
// the number of win callbacks. That number is 0 or 1: a move that completes several lines still
// reports once.
void SpaceTest::lines_data()
{
    QTest::addColumn<QList<Mark>>("board");
    QTest::addColumn<Mark>("move");
    QTest::addColumn<QList<QPoint>>("scored");
    QTest::addColumn<int>("wins");

    // Gives count marks from (x, y) on, each a step of (dx, dy) further: run(0, 0, 1, 0, 4, 4) is
    // red at x from 0 to 3 in row 0.
    auto run = [](int x, int y, int dx, int dy, int count, int value) {
        QList<Mark> marks;
        for (int k = 0; k < count; ++k)
            marks.append({x + k * dx, y + k * dy, value});
        return marks;
    };
    auto cells = [](int x, int y, int dx, int dy, int count) {
        QList<QPoint> points;
        for (int k = 0; k < count; ++k)
            points.append(QPoint(x + k * dx, y + k * dy));
        return points;
    };
    using M = QList<Mark>;
    using P = QList<QPoint>;

    QTest::newRow("fifth at the forward end")
        << run(0, 0, 1, 0, 4, 4) << Mark{4, 0, 4} << cells(0, 0, 1, 0, 5) << 1;
    QTest::newRow("fifth at the backward end")
        << run(0, 0, 1, 0, 4, 4) << Mark{-1, 0, 4} << cells(-1, 0, 1, 0, 5) << 1;
    QTest::newRow("fifth in the middle")
        << (run(0, 0, 1, 0, 2, 4) + run(3, 0, 1, 0, 2, 4)) << Mark{2, 0, 4} << cells(0, 0, 1, 0, 5) << 1;
    QTest::newRow("vertical") << run(5, 1, 0, 1, 4, 8) << Mark{5, 5, 8} << cells(5, 1, 0, 1, 5) << 1;
    QTest::newRow("diagonal") << run(-6, -6, 1, 1, 4, 8) << Mark{-2, -2, 8} << cells(-6, -6, 1, 1, 5) << 1;
    QTest::newRow("anti-diagonal") << run(-3, 3, 1, -1, 4, 4) << Mark{1, -1, 4} << cells(-3, 3, 1, -1, 5)
                                   << 1;
    QTest::newRow("through the origin")
        << (run(-2, -2, 1, 1, 2, 4) + run(1, 1, 1, 1, 2, 4)) << Mark{0, 0, 4} << cells(-2, -2, 1, 1, 5) << 1;
    QTest::newRow("six in a row") << (run(0, 0, 1, 0, 3, 8) + run(4, 0, 1, 0, 2, 8)) << Mark{3, 0, 8}
                                  << cells(0, 0, 1, 0, 6) << 1;
    // Four cells on each side and the move itself are the longest stretch one direction can score:
    // 4 + 1 + 4 = 9.
    QTest::newRow("nine cells at once")
        << (run(0, 0, 1, 0, 4, 8) + run(5, 0, 1, 0, 4, 8)) << Mark{4, 0, 8} << cells(0, 0, 1, 0, 9) << 1;
    // Seven reds stand in line from x = 0 to 6, but the move at 0 reaches only as far as 4. The
    // marks at 5 and 6 must stay plain red.
    QTest::newRow("never looks past four cells")
        << run(1, 0, 1, 0, 6, 4) << Mark{0, 0, 4} << cells(0, 0, 1, 0, 5) << 1;
    QTest::newRow("other colour at one end does not count")
        << (run(0, 0, 1, 1, 4, 8) + M{{-1, -1, 4}}) << Mark{4, 4, 8} << cells(0, 0, 1, 1, 5) << 1;
    // The red move has blue on one side and a single red on the other, so its own line is two
    // long.
    QTest::newRow("blocked at both ends")
        << (run(0, 0, 1, 1, 4, 8) + M{{-1, -1, 4}, {5, 5, 4}}) << Mark{4, 4, 4} << P{} << 0;
    QTest::newRow("other colour completes nothing") << run(0, 0, 1, 0, 4, 4) << Mark{4, 0, 8} << P{} << 0;
    QTest::newRow("four only") << run(0, 0, 1, 0, 3, 4) << Mark{3, 0, 4} << P{} << 0;
    QTest::newRow("gap of an empty cell")
        << (run(0, 0, 1, 0, 2, 4) + run(4, 0, 1, 0, 2, 4)) << Mark{2, 0, 4} << P{} << 0;
    // The scored marks at x from 0 to 4 count for nothing, which leaves the move at 5 and the
    // marks from 6 to 8: four, one short.
    QTest::newRow("scored run ends the count")
        << (run(0, 0, 1, 0, 5, 14) + run(6, 0, 1, 0, 3, 4)) << Mark{5, 0, 4} << P{} << 0;
    // Only y from 2 to 4 counts, three marks, although five blue marks touch each other.
    QTest::newRow("scored blue marks do not count for blue")
        << (run(0, 0, 0, 1, 2, 18) + run(0, 2, 0, 1, 2, 8)) << Mark{0, 4, 8} << P{} << 0;
    // The upper row is scored already and must keep its 14; adding 10 a second time would give 24.
    QTest::newRow("new line along an old one")
        << (run(0, 0, 1, 0, 5, 4 + 10) + run(0, 1, 1, 0, 4, 4)) << Mark{4, 1, 4} << cells(0, 1, 1, 0, 5) << 1;
    // The origin belongs to both lines but is listed once, so the vertical part starts at y = 1
    // and has four cells.
    QTest::newRow("horizontal and vertical at once")
        << (run(-4, 0, 1, 0, 4, 4) + run(0, 1, 0, 1, 4, 4)) << Mark{0, 0, 4}
        << (cells(-4, 0, 1, 0, 5) + cells(0, 1, 0, 1, 4)) << 1;
    // Four lines of five share the origin: 5 cells for the first and 4 more for each of the
    // others, 17 in all, with one callback.
    QTest::newRow("all four directions at once")
        << (run(-2, 0, 1, 0, 2, 8) + run(1, 0, 1, 0, 2, 8) + run(0, -2, 0, 1, 2, 8) + run(0, 1, 0, 1, 2, 8) +
            run(-2, -2, 1, 1, 2, 8) + run(1, 1, 1, 1, 2, 8) + run(-2, 2, 1, -1, 2, 8) +
            run(1, -1, 1, -1, 2, 8))
        << Mark{0, 0, 8}
        << (cells(-2, 0, 1, 0, 5) + cells(0, -2, 0, 1, 2) + cells(0, 1, 0, 1, 2) + cells(-2, -2, 1, 1, 2) +
            cells(1, 1, 1, 1, 2) + cells(-2, 2, 1, -1, 2) + cells(1, -1, 1, -1, 2))
        << 1;
}

void SpaceTest::lines()
{
    QFETCH(QList<Mark>, board);
    QFETCH(Mark, move);
    QFETCH(QList<QPoint>, scored);
    QFETCH(int, wins);
    TSpace space;
    // SetCell does not look for lines, so even six reds in a row stay plain until a move is played
    // beside them.
    for (const Mark &m : board)
        QVERIFY(space.SetCell(m.x, m.y, m.value));
    CallLog log;
    log.Bind(space);

    space.MakeTurn(move.x, move.y, move.value);

    // The list holds the colour as many times as wins says, so with 0 it is empty. The callback
    // must carry the plain colour of the move, not the scored value.
    QCOMPARE(log.wins, QList<std::int32_t>(wins, move.value));
    QCOMPARE(log.changes, QList<TGrowFlags>{});
    for (const QPoint &p : scored)
        QVERIFY2(space.GetCell(p.x(), p.y()) == move.value + 10,
                 qPrintable(QStringLiteral("(%1, %2) not scored").arg(p.x()).arg(p.y())));
    // A move that completes nothing is still placed and keeps its plain colour.
    if (!scored.contains(QPoint(move.x, move.y)))
        QCOMPARE(space.GetCell(move.x, move.y), move.value);
    // Guards against scoring too much: a laid mark that is not in the expected list must read just
    // as before the move.
    for (const Mark &m : board)
        if (!scored.contains(QPoint(m.x, m.y)))
            QVERIFY2(space.GetCell(m.x, m.y) == m.value,
                     qPrintable(QStringLiteral("(%1, %2) changed").arg(m.x).arg(m.y)));
}

// The four blues run from (18, -19) to (15, -16), all short of the edge, and the move on the
// corner both completes the diagonal and grows the board. The change has to come first, so that a
// listener knows the new area by the time it hears of the win.
void SpaceTest::growthIsReportedBeforeTheScore()
{
    TSpace space;
    for (int k = 1; k <= 4; ++k)
        QVERIFY(space.SetCell(19 - k, -20 + k, cvBlue));
    CallLog log;
    log.Bind(space);

    space.MakeTurn(19, -20, cvBlue); // the outer corner of quarter 4

    QCOMPARE(log.order, (QStringList{"change", "win"}));
    QCOMPARE(log.changes, QList<TGrowFlags>{gfRight | gfUp});
    QCOMPARE(log.wins, QList<std::int32_t>{cvBlue});
    // k = 0 is the move itself, so all five cells must read as scored.
    for (int k = 0; k <= 4; ++k)
        QCOMPARE(space.GetCell(19 - k, -20 + k), int(cvBlueScored));
}

void SpaceTest::refusedMoveNeitherScansNorReports_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("color");
    QTest::newRow("outside the stored area") << 20 << 0 << 4;
    QTest::newRow("onto a scored mark") << 4 << 0 << 4;
    QTest::newRow("lowest coordinates") << INT_MIN << INT_MIN << 4;
    QTest::newRow("highest coordinates") << INT_MAX << INT_MAX << 4;
    QTest::newRow("highest x lowest y") << INT_MAX << INT_MIN << 4;
    // Colours a peer may send that are no mark: empty would score the empty cells around it.
    QTest::newRow("empty as colour") << 0 << 3 << 0;
    QTest::newRow("outside value as colour") << 3 << 0 << -1;
    QTest::newRow("scored red as colour") << 0 << 1 << 14;
    // Adding the 10 of a scored mark to this value would overflow, so the colour has to be refused
    // before any scoring.
    QTest::newRow("highest colour") << 0 << 1 << INT_MAX;
    QTest::newRow("lowest colour") << 0 << 1 << INT_MIN;
}

void SpaceTest::refusedMoveNeitherScansNorReports()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, color);
    TSpace space;
    // Four red marks either side of a scored one: any scan would score something.
    for (int k = 0; k < 4; ++k) {
        QVERIFY(space.SetCell(k, 0, cvRed));
        QVERIFY(space.SetCell(5 + k, 0, cvRed));
    }
    QVERIFY(space.SetCell(4, 0, cvRedScored));
    CallLog log;
    log.Bind(space);

    // Read before the move so that one comparison serves all rows: -1 outside the area, 14 on the
    // scored mark, 0 on the free cells.
    const int before = space.GetCell(x, y);

    space.MakeTurn(x, y, color);

    QVERIFY(log.order.isEmpty());
    QCOMPARE(space.GetCell(x, y), before);
    // No row plays this cell, but it lies between empty cells in a column where some rows do play.
    // A scan for colour 0 could turn it into 10.
    QCOMPARE(space.GetCell(0, 2), 0);
    QCOMPARE(space.GetCell(4, 0), int(cvRedScored));
    QCOMPARE(space.GetCell(0, 0), int(cvRed));
    QCOMPARE(space.GetWidth(), 40);
    QCOMPARE(space.GetHeight(), 40);
}

// A peer may place every mark on the outermost corner; the board then spans far more cells than could
// ever be held densely, and must still answer every cell correctly.
void SpaceTest::hostileGrowthKeepsMemoryToTheMarks()
{
    TSpace space;
    CallLog log;
    log.Bind(space);
    // The test keeps its own account of the edges, 19 further out for each growth, and compares it
    // with the board at the end.
    int left = -20, top = -20, right = 19, bottom = 19;
    QList<Mark> marks;
    const int moves = 2000;
    for (int i = 0; i < moves; ++i) {
        Mark m{0, 0, i % 2 ? cvBlue : cvRed};
        // The corners are taken in turn: bottom right, bottom left, top left, top right. After the
        // first move to (19, 19) the second goes to (-20, 38), so each mark is on the current
        // corner and pushes two sides out.
        switch (i % 4) {
        case 0:
            // The position is taken before the edges move; the other way round the mark would land
            // outside the area and be refused.
            m.x = right, m.y = bottom, right += 19, bottom += 19;
            break;
        case 1:
            m.x = left, m.y = bottom, left -= 19, bottom += 19;
            break;
        case 2:
            m.x = left, m.y = top, left -= 19, top -= 19;
            break;
        default:
            m.x = right, m.y = top, right += 19, top -= 19;
            break;
        }
        space.MakeTurn(m.x, m.y, m.value);
        marks.append(m);
    }
    QCOMPARE(log.changes.size(), moves);
    QVERIFY(log.wins.isEmpty());
    // Each side moves twice in a round of four, so 500 rounds bring the right edge to 19 + 19000 =
    // 19019. The board is then 38040 cells wide and as many high, over 1.4 billion cells.
    CheckArea(space, left, top, right, bottom);
    // At most one tile for each mark: storage follows the marks and not the area.
    QVERIFY(space.TileCount() <= std::size_t(moves));
    for (const Mark &m : marks)
        QCOMPARE(space.GetCell(m.x, m.y), m.value);
    // Far from any mark but inside the area, so it must read as empty and not as outside.
    QCOMPARE(space.GetCell(right / 2, top / 3), 0);
    QCOMPARE(space.GetCell(left + 1, bottom - 1), 0);
}

// Reaching the cap in play takes tens of millions of moves, so the sum is checked at its limits.
void SpaceTest::spanOfTwoQuarters_data()
{
    QTest::addColumn<std::int32_t>("nearExtent");
    QTest::addColumn<std::int32_t>("farExtent");
    QTest::addColumn<std::int32_t>("span");
    const std::int32_t cap = TSpace::MaxQuarterExtent;
    QTest::newRow("new board") << 20 << 20 << 40;
    QTest::newRow("one side capped") << cap << 20 << cap + 20;
    // Two capped sides add up to more than an int can hold, so the span stops at the highest value
    // and does not wrap to a negative one.
    QTest::newRow("both capped") << cap << cap << std::numeric_limits<std::int32_t>::max();
    QTest::newRow("one below the clamp") << cap << cap - 1 << std::numeric_limits<std::int32_t>::max();
}

void SpaceTest::spanOfTwoQuarters()
{
    QFETCH(std::int32_t, nearExtent);
    QFETCH(std::int32_t, farExtent);
    QFETCH(std::int32_t, span);
    QCOMPARE(TSpace::Span(nearExtent, farExtent), span);
}

// Moves played in order, then taken back last first: every cell reads as before the move, scored marks
// included, and the same move then scores again. Two fives sharing the last mark, and a five beside an
// earlier scored one (whose marks the take-back must leave scored), are the cases a cell-by-cell undo
// gets wrong.
void SpaceTest::takeBackRestoresEveryCell_data()
{
    QTest::addColumn<QList<Mark>>("moves");
    QTest::addColumn<int>("winsOfLast");
    const QList<Mark> quiet = {{0, 0, cvRed}, {1, 1, cvBlue}, {-3, 2, cvRed}};
    QList<Mark> row;
    // All five are red: MakeTurn does not insist on alternating colours, so a line can be played
    // straight through.
    for (int x = 0; x < 5; ++x)
        row.append({x, 0, cvRed});
    // Rows and columns from -2 to 2 get their arms first and the shared origin last, so the final
    // move completes both fives at once.
    QList<Mark> cross;
    for (int k = 1; k <= 2; ++k)
        cross.append({{-k, 0, cvBlue}, {k, 0, cvBlue}, {0, -k, cvBlue}, {0, k, cvBlue}});
    cross.append({0, 0, cvBlue});
    // The fifth move scores row 0 and the tenth scores row 1. Taking back the tenth must turn row
    // 1 plain again while row 0 keeps its 14.
    QList<Mark> besideScored = row;
    for (int x = 0; x < 5; ++x)
        besideScored.append({x, 1, cvRed});
    QTest::newRow("quiet moves") << quiet << 0;
    QTest::newRow("five in a row") << row << 1;
    QTest::newRow("two fives through one mark") << cross << 1;
    QTest::newRow("five beside a scored five") << besideScored << 1;
}

void SpaceTest::takeBackRestoresEveryCell()
{
    QFETCH(QList<Mark>, moves);
    QFETCH(int, winsOfLast);
    TSpace space;
    CallLog log;
    log.Bind(space);
    // Snapshot of the cells the moves can touch, before each move.
    auto snapshot = [&space] {
        QList<int> cells;
        for (int y = -6; y <= 6; ++y)
            for (int x = -6; x <= 6; ++x)
                cells.append(space.GetCell(x, y));
        return cells;
    };
    QList<QList<int>> before;
    for (const Mark &m : moves) {
        before.append(snapshot());
        space.MakeTurn(m.x, m.y, m.value);
    }
    // Every move here is accepted, so each one leaves an entry in the history.
    QCOMPARE(space.Turns().size(), std::size_t(moves.size()));
    const int wins = log.wins.size();
    const QList<int> after = snapshot();

    // The index is signed, so the loop ends at -1; an unsigned one would wrap round after 0.
    for (qsizetype i = moves.size() - 1; i >= 0; --i) {
        const std::optional<TSpaceTurn> turn = space.TakeBackTurn();
        QVERIFY(turn.has_value());
        QCOMPARE(turn->X, moves[i].x);
        QCOMPARE(turn->Y, moves[i].y);
        // The snapshot dates from just before move i, so the cell itself must be empty again and
        // the marks that this move scored must be plain.
        QCOMPARE(snapshot(), before[i]);
        // The table speaks only of the last move; an earlier one may have scored too, as the fifth
        // does in the ten-move row.
        if (i == moves.size() - 1)
            QCOMPARE(!turn->Scored.empty(), winsOfLast > 0);
    }
    // With the history used up, a further take-back gives an empty optional.
    QVERIFY(!space.TakeBackTurn().has_value());
    QCOMPARE(log.wins.size(), wins); // taking back reports no win

    // Replaying on the emptied board shows that nothing was left behind: the same cells result and
    // each win is reported once more, so two wins become four in the ten-move row.
    for (const Mark &m : moves)
        space.MakeTurn(m.x, m.y, m.value);
    QCOMPARE(snapshot(), after);
    QCOMPARE(log.wins.size(), 2 * wins);
}

QTEST_APPLESS_MAIN(SpaceTest)
#include "Space_test.moc"
