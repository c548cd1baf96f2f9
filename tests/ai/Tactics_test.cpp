// The engine against positions with known right answers, at every level where the answer is a must.
#include "Diagram.h"
#include "Engine.h"

#include <QTest>

#include <climits>

Q_DECLARE_METATYPE(TLevel)
Q_DECLARE_METATYPE(TRule)

namespace
{
// Short budgets, counted in positions rather than time so that a loaded machine or a sanitizer build
// gets the same answers: every answer here is found by the threat checks long before a full search ends.
constexpr TSearchLimits Quick{1000, 32, 50'000};

// Both sides played by the strong level from the position for at most `plies` moves.
struct TPlayOut {
    std::int32_t Winner = TPosition::Empty; // the colour that made five
    TMove FirstMove;
    TMoveSource FirstSource = msOpening;
};

TPlayOut PlayOut(TPosition &position, int plies)
{
    TPlayOut out;
    TEngine red(lvStrong, 1), blue(lvStrong, 2);
    for (int ply = 0; ply < plies && out.Winner == TPosition::Empty; ++ply) {
        const std::int32_t colour = position.SideToMove();
        TEngine &engine = colour == TPosition::Red ? red : blue;
        const TMove move = engine.ChooseMove(position, Quick);
        if (ply == 0) {
            out.FirstMove = move;
            out.FirstSource = engine.LastStats().Source;
        }
        const TPosition::TPlayResult result = position.Play(move.x, move.y, colour);
        if (!result.Scored.empty())
            out.Winner = colour;
    }
    return out;
}

const char *LevelName(TLevel level)
{
    return level == lvEasy ? "easy" : level == lvMedium ? "medium" : "strong";
}
} // namespace

class TTacticsTest : public QObject
{
    Q_OBJECT

private slots:
    void Answers_data();
    void Answers();
    void VcfPlaysOut_data();
    void VcfPlaysOut();
    void FarApart_data();
    void FarApart();
    void EasyLooksAtItsOwnShapes_data();
    void EasyLooksAtItsOwnShapes();
    void Overlines_data();
    void Overlines();
    void AttacksByThrees_data();
    void AttacksByThrees();
};

void TTacticsTest::Answers_data()
{
    QTest::addColumn<TLevel>("level");
    QTest::addColumn<QStringList>("rows");

    struct TCase {
        const char *name;
        QStringList rows;
        bool everyLevel;
    };
    const TCase cases[] = {
        {"five in one", {".........", "..oxxxx*.", "...o.o..."}, true},
        {"five through a gap", {"..o.o....", "..xx*xx..", "...o....."}, true},
        {"block a four", {".........", ".xoooo*..", "...x.x..."}, true},
        {"block a split four", {"x........", ".xoo*oo..", "...x.x..."}, true},
        {"five before a block", {"oxxxx*...", ".........", ".xoooo...", "...x....."}, true},
        // Scored marks never count again: the run through them is no five, so the block is the move.
        {"scored marks do not help", {"XXxxx.o", ".......", ".xoooo*", "..x...."}, true},
        {"block an open three", {"...........", "..**ooo**..", "...........", "x.........x"}, false},
        {"make a four-three",
         {"....o....", ".........", "....x....", "....x....", "oxxx*....", "........o"},
         false},
    };
    for (const TCase &c : cases)
        for (TLevel level : {lvEasy, lvMedium, lvStrong})
            if (c.everyLevel || level != lvEasy)
                QTest::addRow("%s, %s", c.name, LevelName(level)) << level << c.rows;
}

void TTacticsTest::Answers()
{
    QFETCH(TLevel, level);
    QFETCH(QStringList, rows);
    const TDiagram diagram = TDiagram::Parse(rows);
    QVERIFY(!diagram.Answers.isEmpty());
    TEngine engine(level);
    const TMove move = engine.ChooseMove(diagram.Position, Quick);
    QVERIFY2(diagram.Answers.contains(move),
             qPrintable(QStringLiteral("played %1,%2").arg(move.x).arg(move.y)));
}

void TTacticsTest::VcfPlaysOut_data()
{
    QTest::addColumn<TLevel>("level");
    QTest::newRow("medium") << lvMedium;
    QTest::newRow("strong") << lvStrong;
}

// Red wins by fours alone in three moves (more than one way: a four and then a double or an open four). Blue
// always takes the one cell to five; red must score on its third move and every move before it must be a
// four.
void TTacticsTest::VcfPlaysOut()
{
    QFETCH(TLevel, level);
    TDiagram diagram = TDiagram::Parse(
        {"....o....", "oxxx.....", "....x....", "....x....", "oxxx.....", ".........", "....o...."}, 0, -1);
    TPosition &position = diagram.Position;
    TEngine engine(level);
    for (int turn = 1; turn <= 3; ++turn) {
        const TMove move = engine.ChooseMove(position, Quick);
        if (turn == 1)
            QCOMPARE(engine.LastStats().Source, msVcf);
        const TPosition::TPlayResult result = position.Play(move.x, move.y, TPosition::Red);
        QVERIFY(result.Accepted);
        if (!result.Scored.empty()) {
            QCOMPARE(turn, 3);
            return;
        }
        const std::vector<TMove> fivePoints = position.FivePoints(TPosition::Red);
        QVERIFY2(!fivePoints.empty(), "a move of the run was no four");
        QVERIFY(position.Play(fivePoints.front().x, fivePoints.front().y, TPosition::Blue).Accepted);
    }
    QFAIL("red did not score");
}

void TTacticsTest::FarApart_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<bool>("scatter");

    const QStringList five{".........", "..oxxxx*.", "...o.o..."};
    const QStringList block{".........", ".xoooo*..", "...x.x..."};
    QTest::newRow("five far out") << five << (1 << 30) << -(1 << 30) << false;
    QTest::newRow("five among scattered marks") << five << 17 << 3 << true;
    QTest::newRow("block among scattered marks") << block << -(1 << 30) << (1 << 30) << true;
    // The run ends at the largest coordinate: the only five-point is inside, the other side is no cell.
    QTest::newRow("five at the right end") << QStringList{".*xxxx"} << INT_MAX - 5 << 0 << false;
    QTest::newRow("block at the top end")
        << QStringList{"*", "o", "o", "o", "o", "x"} << 0 << INT_MIN << false;
}

// Marks at the far ends of 32 bits and far from each other: the engine still sees the line that matters.
void TTacticsTest::FarApart()
{
    QFETCH(QStringList, rows);
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(bool, scatter);
    TDiagram diagram = TDiagram::Parse(rows, left, top);
    if (scatter) {
        const std::int32_t far = 1 << 30;
        diagram.Position.SetCell(far, far, TPosition::Blue);
        diagram.Position.SetCell(-far, -far, TPosition::Red);
        diagram.Position.SetCell(INT_MAX, INT_MIN, TPosition::Blue);
        diagram.Position.SetCell(INT_MIN, INT_MAX, TPosition::Red);
        diagram.Position.SetLastMove(TMove{INT_MIN, INT_MAX});
    }
    for (TLevel level : {lvEasy, lvStrong}) {
        TEngine engine(level);
        const TMove move = engine.ChooseMove(diagram.Position, Quick);
        QVERIFY2(diagram.Answers.contains(move),
                 qPrintable(QStringLiteral("played %1,%2").arg(move.x).arg(move.y)));
    }
}

void TTacticsTest::EasyLooksAtItsOwnShapes_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("fewest");
    QTest::addColumn<int>("most");

    // Out of twenty seeds, how many play a right answer.
    QTest::newRow("makes an open four of its three")
        << QStringList{"o.........", "...*xxx*..", "..........", "o........o"} << 20 << 20;
    QTest::newRow("sometimes misses an open three")
        << QStringList{"...........", "..**ooo**..", "...........", "x.........x"} << 1 << 19;
    QTest::newRow("sometimes misses a broken three")
        << QStringList{"...........", "..**o*oo**.", "...........", "x.........x"} << 1 << 19;
}

// The easy level plays like a beginner: its own threes grow into open fours every time, the opponent's
// are noticed only now and then.
void TTacticsTest::EasyLooksAtItsOwnShapes()
{
    QFETCH(QStringList, rows);
    QFETCH(int, fewest);
    QFETCH(int, most);
    const TDiagram diagram = TDiagram::Parse(rows);
    int answered = 0;
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        TEngine engine(lvEasy, seed);
        answered += diagram.Answers.contains(engine.ChooseMove(diagram.Position, Quick));
    }
    QVERIFY2(answered >= fewest && answered <= most,
             qPrintable(QStringLiteral("answered %1 times").arg(answered)));
}

void TTacticsTest::Overlines_data()
{
    QTest::addColumn<TRule>("rule");
    QTest::addColumn<QStringList>("rows");

    // The gap in row 0 makes six. Under exactly five that wins nothing, while the end of row 2 is a
    // real five; under five or more either wins.
    QTest::newRow("exactly five: a five, not a six")
        << rlExactFive << QStringList{"oxxxx.x..", ".........", "oxxxx*...", "...o.o..."};
    QTest::newRow("five or more: the six wins too")
        << rlFiveOrMore << QStringList{"oxxxx*x..", ".........", "oxxxx*...", "...o.o..."};
    QTest::newRow("five or more: a six alone") << rlFiveOrMore << QStringList{"oxxxx*x..", "...o.o..o"};
    // Blue's gap makes six, its end of row 2 an exact five: only that one needs a block.
    QTest::newRow("exactly five: block the five, not the six")
        << rlExactFive << QStringList{"xoooo.o..", ".........", "xoooo*...", "...x.x..."};
    // With blue's six no threat, red's open three becomes an open four and wins; under five or more
    // the gap must be blocked first.
    QTest::newRow("exactly five: the opponent's six is no threat")
        << rlExactFive << QStringList{"xoooo.o..", ".........", "..*xxx*..", "........."};
    QTest::newRow("five or more: the opponent's six must be blocked")
        << rlFiveOrMore << QStringList{"xoooo*o..", ".........", "...xxx...", "........."};
    // A five whose next cell but one is own is still exactly five.
    QTest::newRow("exactly five: own mark past a gap")
        << rlExactFive << QStringList{"x.xxxx*..", "...o.o..o", "oo......."};
}

// Six or more in a row wins only under five or more: at the root's checks and in the threat search.
void TTacticsTest::Overlines()
{
    QFETCH(TRule, rule);
    QFETCH(QStringList, rows);
    TDiagram diagram = TDiagram::Parse(rows);
    diagram.Position.SetRule(rule);
    QVERIFY(!diagram.Answers.isEmpty());
    TEngine engine(lvStrong);
    const TMove move = engine.ChooseMove(diagram.Position, Quick);
    QVERIFY2(diagram.Answers.contains(move),
             qPrintable(QStringLiteral("played %1,%2").arg(move.x).arg(move.y)));
}

void TTacticsTest::AttacksByThrees_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("redWins");
    QTest::addColumn<bool>("redPasses");

    // Red wins by six threats, threes among them: a run of fours alone gets nowhere, and blue answers
    // every three with the strong level's own choice.
    const QStringList attack{"........", "..o.....", "..xx..o.", "....x...", "..xxo...", "..xo..x.",
                             ".o....o.", "......o.", "......o.", "......x.", "......o.", "........"};
    // Blue wins by threes and fours unless red takes the one cell the attack cannot do without; no
    // four of blue's is on the board, so a check for runs of fours alone sees nothing.
    const QStringList defence{"......", "..o*..", "..o.x.", ".oxx..", "..o...", "......"};
    QTest::newRow("long attack by threes") << attack << true << false;
    QTest::newRow("attack by threes stopped") << defence << false << false;
    // The same position with red's move thrown away far off: the attack is real.
    QTest::newRow("attack by threes unanswered") << defence << false << true;
}

// The strong level finds its own long attack by threes and plays it through, and sees the opponent's
// coming before it starts: both sides are the strong level, so a wrong move is punished.
void TTacticsTest::AttacksByThrees()
{
    QFETCH(QStringList, rows);
    QFETCH(bool, redWins);
    QFETCH(bool, redPasses);
    TDiagram diagram = TDiagram::Parse(rows);
    if (redPasses)
        QVERIFY(diagram.Position.Play(40, 40, TPosition::Red).Accepted);
    const TPlayOut out = PlayOut(diagram.Position, 30);
    if (redWins) {
        QCOMPARE(out.FirstSource, msVct);
        QCOMPARE(out.Winner, TPosition::Red);
    } else if (redPasses) {
        QCOMPARE(out.Winner, TPosition::Blue);
    } else {
        QVERIFY2(diagram.Answers.contains(out.FirstMove),
                 qPrintable(QStringLiteral("played %1,%2").arg(out.FirstMove.x).arg(out.FirstMove.y)));
        QVERIFY2(out.Winner != TPosition::Blue, "blue's attack went through");
    }
}

QTEST_GUILESS_MAIN(TTacticsTest)
#include "Tactics_test.moc"
