// The search board's incremental state against a board built afresh from the same marks: a move and
// its undo must leave candidate moves, threats and worth exactly as if the marks had always been there.
#include "Board.h"

#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <vector>

Q_DECLARE_METATYPE(TRule)
Q_DECLARE_METATYPE(TThreat)

namespace
{
struct TMark {
    int Cell;
    int Side;
};

std::unique_ptr<TBoard> Fresh(const std::vector<TMark> &marks, int size, TRule rule)
{
    auto board = std::make_unique<TBoard>(TBoard::Margin, TBoard::Margin, TBoard::Margin + size,
                                          TBoard::Margin + size, rule);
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

// The cells of a random game: within `spread` of the board's centre, clamped to the board.
class TRandomCells
{
public:
    TRandomCells(unsigned seed, int size, int spread)
        : FRandom(seed), FOffset(-spread, spread), FLow(TBoard::Margin), FHigh(FLow + size - 1),
          FCentre(FLow + size / 2)
    {
    }

    int Next()
    {
        const int x = std::clamp(FCentre + FOffset(FRandom), FLow, FHigh);
        const int y = std::clamp(FCentre + FOffset(FRandom), FLow, FHigh);
        return TBoard::Index(x, y);
    }
    std::mt19937 &Random() { return FRandom; }

private:
    std::mt19937 FRandom;
    std::uniform_int_distribution<int> FOffset;
    int FLow, FHigh, FCentre;
};

// The evaluation network's inputs with the counts counted afresh from every empty cell's lines and threat,
// beside the board's running sums of them; the two combinations are the board's own, from threat counts
// compared above.
TBoard::TNetInputs Recounted(const TBoard &board)
{
    const int me = board.SideToMove(), other = 1 - me;
    TBoard::TNetInputs inputs = board.NetInputs();
    std::fill(inputs.begin(), inputs.end() - 2, 0.0f);
    std::size_t next = 0;
    for (const int side : {me, other}) {
        for (int shape = ptDeadTwo; shape <= ptOpenFour; ++shape, ++next)
            for (int cell = 0; cell < TBoard::Cells; ++cell)
                for (int d = 0; d < 4; ++d)
                    inputs[next] += board.IsEmpty(cell) && board.Pattern(side, cell, d) == shape;
        for (int threat = thThree; threat <= thOpenFour; ++threat, ++next)
            for (int cell = 0; cell < TBoard::Cells; ++cell)
                inputs[next] += board.IsEmpty(cell) && board.Threat(side, cell) == threat;
    }
    return inputs;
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
    if (kept.NetInputs() != Recounted(fresh))
        return QStringLiteral("the evaluation network's inputs");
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
    void EvaluatingWithoutPlacing_data();
    void EvaluatingWithoutPlacing();
    void LineThreats_data();
    void LineThreats();
    void DoubleThreats_data();
    void DoubleThreats();
    void EvaluationIgnoresTheEmptyArea();
};

void TBoardTest::MovesAndUndosKeepTheState_data()
{
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("spread");
    QTest::addColumn<TRule>("rule");

    // Tight games make fours and fives; a small board puts marks against its edges; a wide spread keeps
    // groups apart, so that taking a mark back empties cells of their candidacy. On the board of 40 the
    // marks stay further from the edge than a line reaches, as on the open plane, and a fresh board is
    // quick to build at every step.
    // Under exactly five a move reaches one cell further along each line.
    QTest::newRow("tight, open board") << 1u << 40 << 3 << rlFiveOrMore;
    QTest::newRow("tight, sized board") << 2u << 9 << 4 << rlFiveOrMore;
    QTest::newRow("spread, open board") << 3u << 40 << 12 << rlFiveOrMore;
    QTest::newRow("board edge in the window's corner") << 4u << 6 << 3 << rlFiveOrMore;
    QTest::newRow("tight, open board, exactly five") << 5u << 40 << 3 << rlExactFive;
    QTest::newRow("tight, sized board, exactly five") << 6u << 9 << 4 << rlExactFive;
    QTest::newRow("board edge in the window's corner, exactly five") << 7u << 6 << 3 << rlExactFive;
}

void TBoardTest::MovesAndUndosKeepTheState()
{
    QFETCH(unsigned, seed);
    QFETCH(int, size);
    QFETCH(int, spread);
    QFETCH(TRule, rule);
    TRandomCells cells(seed, size, spread);
    std::unique_ptr<TBoard> kept = Fresh({}, size, rule);
    std::vector<TMark> marks;
    for (int step = 0; step < 160; ++step) {
        // One step in three takes a mark back, so undo runs as often as deep searches make it run.
        if (!marks.empty() && cells.Random()() % 3 == 0) {
            kept->Undo();
            marks.pop_back();
        } else {
            const int cell = cells.Next();
            if (!kept->IsEmpty(cell))
                continue;
            marks.push_back({cell, kept->SideToMove()});
            kept->Place(cell);
        }
        const std::unique_ptr<TBoard> fresh = Fresh(marks, size, rule);
        fresh->SetSideToMove(kept->SideToMove());
        const QString difference = Difference(*kept, *fresh);
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("step %1: %2").arg(step).arg(difference)));
    }
}

void TBoardTest::EvaluatingWithoutPlacing_data()
{
    MovesAndUndosKeepTheState_data();
}

// The search's leaves are evaluated without placing the mark: for every candidate of every position of a
// random game, the answer must be what placing the mark and evaluating says, and empty exactly where the
// search would look further (a cell that makes five for either side, or an open four or a winning double
// threat for the side to move).
void TBoardTest::EvaluatingWithoutPlacing()
{
    QFETCH(unsigned, seed);
    QFETCH(int, size);
    QFETCH(int, spread);
    QFETCH(TRule, rule);
    TRandomCells marks(seed, size, spread);
    std::unique_ptr<TBoard> board = Fresh({}, size, rule);
    int evaluated = 0, left = 0;
    for (int step = 0; step < 60; ++step) {
        const int mark = marks.Next();
        if (!board->IsEmpty(mark))
            continue;
        board->Place(mark);
        std::vector<int> candidates;
        board->Candidates(candidates);
        for (int cell : candidates)
            for (bool combinations : {true, false}) {
                const std::optional<std::int32_t> quick = board->EvaluateAfter(cell, combinations);
                const int next = 1 - board->SideToMove();
                board->Place(cell);
                const bool searchGoesOn =
                    board->ThreatCount(0, thFive) > 0 || board->ThreatCount(1, thFive) > 0 ||
                    board->ThreatCount(next, thOpenFour) > 0 || (combinations && board->DoubleThreatWins());
                const std::optional<std::int32_t> placed =
                    searchGoesOn ? std::nullopt : std::optional(board->Evaluate(combinations));
                board->Undo();
                QVERIFY2(quick == placed, qPrintable(QStringLiteral("step %1, cell %2,%3")
                                                         .arg(step)
                                                         .arg(TBoard::X(cell))
                                                         .arg(TBoard::Y(cell))));
                ++(placed ? evaluated : left);
            }
    }
    QVERIFY(evaluated > 0);
    if (spread <= 4)
        QVERIFY(left > 0);
}

void TBoardTest::LineThreats_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<TRule>("rule");
    QTest::addColumn<TThreat>("threat");

    // One row of the board: x red, o blue, * the cell red would play.
    struct TCase {
        const char *name;
        const char *line;
        TThreat fiveOrMore;
        TThreat exactFive;
    };
    const TCase cases[] = {
        {"five", "..xxxx*..", thFive, thFive},
        {"six", ".xxxxx*..", thFive, thNone},
        {"six on the other side", ".*xxxxx..", thFive, thNone},
        {"six through the middle", "..xxxx*x.", thFive, thNone},
        {"own mark past the five's end", "x.xxxx*..", thFive, thFive},
        {"open four with a six at one end", "..xxx*.x..", thOpenFour, thFour},
        {"four only through a six", "xx.xx*..", thFour, thNone},
        {"open three", "...xx*...", thThree, thThree},
    };
    for (const TCase &c : cases) {
        QTest::addRow("%s, five or more", c.name)
            << QString::fromLatin1(c.line) << rlFiveOrMore << c.fiveOrMore;
        QTest::addRow("%s, exactly five", c.name)
            << QString::fromLatin1(c.line) << rlExactFive << c.exactFive;
    }
}

// What a move makes in one line, as the search sees it: under exactly five six in a row is nothing.
void TBoardTest::LineThreats()
{
    QFETCH(QString, line);
    QFETCH(TRule, rule);
    QFETCH(TThreat, threat);
    TBoard board(TBoard::Margin, TBoard::Margin, TBoard::Side - TBoard::Margin, TBoard::Side - TBoard::Margin,
                 rule);
    const int y = TBoard::Side / 2, left = TBoard::Side / 2 - 4;
    int target = -1;
    board.SetSideToMove(0);
    for (int i = 0; i < line.size(); ++i) {
        const int cell = TBoard::Index(left + i, y);
        if (line[i] == u'*')
            target = cell;
        else if (line[i] == u'x' || line[i] == u'o') {
            board.SetSideToMove(line[i] == u'x' ? 0 : 1);
            board.Place(cell);
        }
    }
    QCOMPARE(board.Threat(0, target), threat);
}

void TBoardTest::DoubleThreats_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("wins");

    // Red to move: x red, o blue, anything else empty. Red's move would be on the empty cell where the
    // lines cross.
    QTest::newRow("four-three") << QStringList{"......", "....x.", "....x.", "oxxx..", "......"} << true;
    QTest::newRow("double three") << QStringList{"......", "...x..", "...x..", ".xx...", "......"} << true;
    QTest::newRow("one open three") << QStringList{"......", "......", "......", ".xx...", "......"} << false;
    QTest::newRow("three and a closed three")
        << QStringList{"...o..", "...x..", "...x..", ".xx...", "......"} << false;
    // A four of his must be answered first, and it may block or build on the way.
    QTest::newRow("four-three, he has a three to make a four of")
        << QStringList{"......", "....x.", "....x.", "oxxx..", "......", "......", "ooo..."} << false;
    QTest::newRow("double three, he has a closed three")
        << QStringList{"......", "...x..", "...x..", ".xx...", "......", "......", "xooo.."} << false;
}

// A four-three or a double three wins only while the opponent has no four to answer with.
void TBoardTest::DoubleThreats()
{
    QFETCH(QStringList, rows);
    QFETCH(bool, wins);
    const int left = TBoard::Side / 2 - 4, top = TBoard::Side / 2 - 4;
    TBoard board;
    for (int y = 0; y < rows.size(); ++y)
        for (int x = 0; x < rows[y].size(); ++x)
            if (rows[y][x] == u'x' || rows[y][x] == u'o') {
                board.SetSideToMove(rows[y][x] == u'x' ? 0 : 1);
                board.Place(TBoard::Index(left + x, top + y));
            }
    board.SetSideToMove(0);
    QCOMPARE(board.DoubleThreatWins(), wins);
}

// The strong level's evaluation is the worth of the marks, not of the room around them: the same marks on
// a small board and on the whole window are worth the same to the side to move. A share of every empty
// cell's worth for the side to move once came to thousands on the window's board, and its sign followed
// whoever a line of forced replies left to move at the leaf.
void TBoardTest::EvaluationIgnoresTheEmptyArea()
{
    // Far enough from the small board's edges that no line through a mark reaches them.
    const int c = TBoard::Margin + 15;
    const std::vector<TMark> marks = {{TBoard::Index(c, c), 0},         {TBoard::Index(c + 1, c + 1), 1},
                                      {TBoard::Index(c + 1, c), 0},     {TBoard::Index(c - 1, c + 2), 1},
                                      {TBoard::Index(c - 2, c + 1), 0}, {TBoard::Index(c + 3, c - 1), 1}};
    const std::int32_t small = Fresh(marks, 30, rlFiveOrMore)->Evaluate();
    for (int size : {60, TBoard::Side - 2 * TBoard::Margin})
        QCOMPARE(Fresh(marks, size, rlFiveOrMore)->Evaluate(), small);
}

QTEST_GUILESS_MAIN(TBoardTest)
#include "Board_test.moc"
