// The search board's incremental state against a board built afresh from the same marks: a move and
// its undo must leave candidate moves, threats and worth exactly as if the marks had always been there.
#include "Board.h"

#include <QTest>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace
{
struct TMark {
    int Cell;
    int Side;
};

std::unique_ptr<TBoard> Fresh(const std::vector<TMark> &marks, int size)
{
    auto board = std::make_unique<TBoard>(TBoard::Margin, TBoard::Margin, TBoard::Margin + size,
                                          TBoard::Margin + size);
    for (const TMark &mark : marks) {
        board->SetSideToMove(mark.Side);
        board->Place(mark.Cell);
    }
    return board;
}

std::vector<int> Sorted(const TCellSet<TBoard::Cells> &set)
{
    std::vector<int> cells;
    for (int i = 0; i < set.Size(); ++i)
        cells.push_back(set[i]);
    std::sort(cells.begin(), cells.end());
    return cells;
}

// Everything the search reads, compared cell by cell; the first difference is named.
QString Difference(const TBoard &kept, const TBoard &fresh)
{
    std::vector<int> freshCandidates;
    fresh.Candidates(freshCandidates);
    if (Sorted(kept.CandidateSet()) != freshCandidates)
        return QStringLiteral("candidate moves differ");
    for (int side = 0; side < 2; ++side) {
        for (int t = thNone; t < thCount; ++t)
            if (kept.ThreatCount(side, static_cast<TThreat>(t)) !=
                fresh.ThreatCount(side, static_cast<TThreat>(t)))
                return QStringLiteral("count of threat %1 for side %2").arg(t).arg(side);
        std::vector<int> keptThrees, freshThrees;
        kept.CellsWithThreat(side, thThree, keptThrees);
        fresh.CellsWithThreat(side, thThree, freshThrees);
        std::sort(keptThrees.begin(), keptThrees.end());
        std::sort(freshThrees.begin(), freshThrees.end());
        if (keptThrees != freshThrees)
            return QStringLiteral("threat cells of side %1").arg(side);
        for (int cell = 0; cell < TBoard::Cells; ++cell)
            if (kept.Value(side, cell) != fresh.Value(side, cell) ||
                kept.Threat(side, cell) != fresh.Threat(side, cell))
                return QStringLiteral("cell %1,%2 for side %3")
                    .arg(TBoard::X(cell))
                    .arg(TBoard::Y(cell))
                    .arg(side);
    }
    if (kept.Key() != fresh.Key() || kept.Evaluate() != fresh.Evaluate())
        return QStringLiteral("key or evaluation");
    return {};
}
} // namespace

class TBoardTest : public QObject
{
    Q_OBJECT

private slots:
    void MovesAndUndosKeepTheState_data();
    void MovesAndUndosKeepTheState();
};

void TBoardTest::MovesAndUndosKeepTheState_data()
{
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("spread");

    // Tight games make fours and fives; a small board puts marks against its edges; a wide spread keeps
    // groups apart, so that taking a mark back empties cells of their candidacy. On the board of 40 the
    // marks stay further from the edge than a line reaches, as on the open plane, and a fresh board is
    // quick to build at every step.
    QTest::newRow("tight, open board") << 1u << 40 << 3;
    QTest::newRow("tight, sized board") << 2u << 9 << 4;
    QTest::newRow("spread, open board") << 3u << 40 << 12;
    QTest::newRow("board edge in the window's corner") << 4u << 6 << 3;
}

void TBoardTest::MovesAndUndosKeepTheState()
{
    QFETCH(unsigned, seed);
    QFETCH(int, size);
    QFETCH(int, spread);
    std::mt19937 random(seed);
    const int low = TBoard::Margin, high = low + size - 1, centre = low + size / 2;
    std::uniform_int_distribution<int> offset(-spread, spread);
    std::unique_ptr<TBoard> kept = Fresh({}, size);
    std::vector<TMark> marks;
    for (int step = 0; step < 160; ++step) {
        // One step in three takes a mark back, so undo runs as often as deep searches make it run.
        if (!marks.empty() && random() % 3 == 0) {
            kept->Undo();
            marks.pop_back();
        } else {
            const int x = std::clamp(centre + offset(random), low, high);
            const int y = std::clamp(centre + offset(random), low, high);
            const int cell = TBoard::Index(x, y);
            if (!kept->IsEmpty(cell))
                continue;
            marks.push_back({cell, kept->SideToMove()});
            kept->Place(cell);
        }
        const std::unique_ptr<TBoard> fresh = Fresh(marks, size);
        fresh->SetSideToMove(kept->SideToMove());
        const QString difference = Difference(*kept, *fresh);
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("step %1: %2").arg(step).arg(difference)));
    }
}

QTEST_GUILESS_MAIN(TBoardTest)
#include "Board_test.moc"
