// The Gomocup brain's side of the protocol, driven line by line without a process.
#include "BrainSession.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTest>

namespace
{
// Drives one session in-process and collects its output lines. The callback captures `this`, so a
// TScript has to stay where it was built: in a copy, the callback would still append to the
// original's Output.
struct TScript {
    QStringList Output;
    // Output is declared above Session because members are built in that order and destroyed in
    // reverse, so the list exists for as long as the session can call back.
    TBrainSession Session{[this](const std::string &line) { Output.append(QString::fromStdString(line)); }};

    // Sends the lines and returns what came back for them.
    QStringList Send(const QStringList &lines)
    {
        // Output keeps growing over the script's life, so the old size marks where this call's
        // lines begin. An answer counts here if it is emitted before HandleLine returns for the
        // last line.
        const qsizetype before = Output.size();
        for (const QString &line : lines)
            Session.HandleLine(line.toStdString());
        return Output.mid(before);
    }
};

// A move answer: two numbers on the board, and the cell was not taken before.
bool IsMove(const QString &line, int width, int height, QStringList &taken)
{
    // The anchors and bare digits reject signs, blanks and trailing words, so an ERROR or MESSAGE
    // line cannot pass as a move.
    static const QRegularExpression pattern(QStringLiteral("^(\\d+),(\\d+)$"));
    const QRegularExpressionMatch match = pattern.match(line);
    // Cells are compared as text, so callers must store them in the brain's own form, such as
    // "7,7".
    if (!match.hasMatch() || taken.contains(line))
        return false;
    taken.append(line);
    // Coordinates count from 0, so a width of 15 allows 0 to 14.
    return match.captured(1).toInt() < width && match.captured(2).toInt() < height;
}
} // namespace

// Qt Test runs each slot ending in _data first to fill a table, then the slot of the same name
// once per row. Each run builds its own TScript, so no game state passes between rows.
class TBrainSessionTest : public QObject
{
    Q_OBJECT

private slots:
    void Game();
    void Malformed_data();
    void Malformed();
    void SizesAndRules_data();
    void SizesAndRules();
    void Budget_data();
    void Budget();
    void RuleReachesEngine_data();
    void RuleReachesEngine();
};

void TBrainSessionTest::Game()
{
    TScript script;
    // The single OK belongs to START; both INFO lines must stay silent.
    QCOMPARE(script.Send({"INFO timeout_turn 200", "INFO max_memory 8000000", "START 15"}),
             QStringList{"OK"});
    QStringList taken;
    QStringList reply = script.Send({"BEGIN"});
    QCOMPARE(reply.size(), 1);
    QVERIFY(IsMove(reply.front(), 15, 15, taken));
    for (const char *turn : {"8,8", "9,9", "0,14"}) {
        // The opponent's cell is recorded before the brain replies, so a reply on that same cell
        // fails. The fixed turns also need the brain's earlier moves to have left these cells
        // free.
        taken.append(QString::fromLatin1(turn));
        reply = script.Send({QStringLiteral("TURN %1").arg(QString::fromLatin1(turn))});
        QCOMPARE(reply.size(), 1);
        QVERIFY2(IsMove(reply.front(), 15, 15, taken), qPrintable(reply.front()));
    }
    // A whole board at once: the opponent's four must be blocked at its one open end.
    reply = script.Send({"RESTART", "BOARD", "3,3,2", "4,3,2", "5,3,2", "6,3,2", "2,3,1", "9,9,1", "DONE"});
    // OK answers RESTART. The BOARD lines stay silent until DONE brings one move. The opponent
    // holds 3 to 6 in row 3 and the brain's own mark on 2,3 closes the left end, which leaves 7,3.
    QCOMPARE(reply, (QStringList{"OK", "7,3"}));
    // Windows line ends and lower case are the manager's too.
    reply = script.Send({"about\r"});
    QCOMPARE(reply.size(), 1);
    QVERIFY(reply.front().startsWith(QStringLiteral("name=\"Tavolk\"")));
    // END itself gives no answer, and a command after it is ignored, not refused with an ERROR.
    QVERIFY(script.Send({"END", "TURN 1,1"}).isEmpty());
    QVERIFY(script.Session.Finished());
}

// The rows assume the state Malformed sets up: a 15 x 15 board with 7,7 taken. So 15,0 is one
// column too far, and 7,7 is an occupied cell. The answers are prefixes, which leaves the wording
// after ERROR free.
void TBrainSessionTest::Malformed_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("answer");
    QTest::newRow("unknown command") << "FOO 1,2"
                                     << "UNKNOWN";
    QTest::newRow("turn without numbers") << "TURN"
                                          << "ERROR";
    QTest::newRow("turn with words") << "TURN a,b"
                                     << "ERROR";
    QTest::newRow("turn with three numbers") << "TURN 1,2,3"
                                             << "ERROR";
    QTest::newRow("turn off the board") << "TURN 15,0"
                                        << "ERROR";
    QTest::newRow("turn negative") << "TURN -1,3"
                                   << "ERROR";
    // Twenty digits exceed even a 64-bit integer, so this row tests the number parsing before any
    // board check.
    QTest::newRow("turn huge") << "TURN 99999999999999999999,1"
                               << "ERROR";
    QTest::newRow("turn on a taken cell") << "TURN 7,7"
                                          << "ERROR";
    QTest::newRow("takeback of an empty cell") << "TAKEBACK 1,1"
                                               << "ERROR";
    QTest::newRow("start without size") << "START"
                                        << "ERROR";
    QTest::newRow("start too small") << "START 4"
                                     << "ERROR";
    QTest::newRow("start too large") << "START 1000000000000"
                                     << "ERROR";
    QTest::newRow("rectstart with one number") << "RECTSTART 20"
                                               << "ERROR";
}

// Every bad line gets one answer line and leaves the game playable.
void TBrainSessionTest::Malformed()
{
    QFETCH(QString, line);
    QFETCH(QString, answer);
    TScript script;
    // The OK and the first move are not examined here; these lines just put a game in progress
    // under the bad line.
    script.Send({"INFO timeout_turn 100", "INFO max_memory 8000000", "START 15", "TURN 7,7"});
    const QStringList reply = script.Send({line});
    QCOMPARE(reply.size(), 1);
    QVERIFY2(reply.front().startsWith(answer), qPrintable(reply.front()));
    // Blank lines are no commands and get no answer, not even UNKNOWN.
    QCOMPARE(script.Send({"", "   "}), QStringList{});
    // The bad START rows get a fresh board before play goes on. "RECTSTART 20" does not match this
    // prefix, so after it the running game itself must still accept a turn.
    if (line.startsWith(QStringLiteral("START")))
        script.Send({"START 15"});
    QStringList taken{"7,7"};
    const QStringList next = script.Send({"TURN 0,0"});
    QCOMPARE(next.size(), 1);
    QVERIFY2(IsMove(next.front(), 15, 15, taken), qPrintable(next.front()));
}

// Each row runs on a new session and its whole output is compared, in order. An empty answer list
// therefore means the lines must be accepted silently.
void TBrainSessionTest::SizesAndRules_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("answers");
    QTest::newRow("twenty") << QStringList{"START 20"} << QStringList{"OK"};
    QTest::newRow("rectangle") << QStringList{"RECTSTART 30,15"} << QStringList{"OK"};
    QTest::newRow("freestyle is silent") << QStringList{"INFO rule 0", "INFO game_type 1"} << QStringList{};
    QTest::newRow("exactly five is silent") << QStringList{"INFO rule 1", "INFO rule 3"} << QStringList{};
    QTest::newRow("renju is refused")
        << QStringList{"INFO rule 4"}
        << QStringList{"ERROR only freestyle and exactly five are played, not renju or other rules"};
    // 9 is 8 + 1: the accepted exactly-five bit does not excuse the unknown one beside it.
    QTest::newRow("unknown rule bits are refused")
        << QStringList{"INFO rule 9"}
        << QStringList{"ERROR only freestyle and exactly five are played, not renju or other rules"};
    QTest::newRow("memory below the floor")
        << QStringList{"INFO max_memory 1000000"}
        << QStringList{"MESSAGE max_memory 1000000 is below the 6291456 bytes this engine needs; it plays on "
                       "with its smallest table"};
    // 7000000 is above the 6291456 floor, so the first line passes silently. Rule 1 raises the
    // floor to 8388608, and the limit given earlier must be checked again then.
    QTest::newRow("exactly five needs more memory")
        << QStringList{"INFO max_memory 7000000", "INFO rule 1"}
        << QStringList{"MESSAGE max_memory 7000000 is below the 8388608 bytes this engine needs; it plays on "
                       "with its smallest table"};
    QTest::newRow("memory past 32 bits") << QStringList{"INFO max_memory 99999999999"} << QStringList{};
    QTest::newRow("unknown info is ignored")
        << QStringList{"INFO folder /tmp", "INFO evaluate 1,1"} << QStringList{};
    QTest::newRow("moves before start")
        << QStringList{"BEGIN"} << QStringList{"ERROR no board yet: START comes first"};
}

void TBrainSessionTest::SizesAndRules()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, answers);
    TScript script;
    QCOMPARE(script.Send(lines), answers);
}

// The bound is exclusive: a budget equal to atMost fails.
void TBrainSessionTest::Budget_data()
{
    QTest::addColumn<QStringList>("info");
    QTest::addColumn<int>("atMost");
    QTest::newRow("turn limit") << QStringList{"INFO timeout_turn 1000"} << 1000;
    // The match clock wins over the longer turn limit: with 3000 ms left, the budget must be under
    // 300 ms although the turn would allow 5000.
    QTest::newRow("little match time left")
        << QStringList{"INFO timeout_turn 5000", "INFO time_left 3000"} << 300;
    // Zero still has to give a positive budget, so that there is time to find some move.
    QTest::newRow("no turn time") << QStringList{"INFO timeout_turn 0"} << 60;
}

// The search's budget stays inside both the turn's and the match's time, with room to answer.
void TBrainSessionTest::Budget()
{
    QFETCH(QStringList, info);
    QFETCH(int, atMost);
    TScript script;
    // No START is sent, so the budget has to follow from the INFO lines alone.
    script.Send(info);
    QVERIFY(script.Session.TurnBudgetMs() > 0);
    QVERIFY(script.Session.TurnBudgetMs() < atMost);
}

// One position, where the right move depends on the rule. Cell 0,0 is the opponent's, so the
// brain's row can grow only through 5,0, joining 1 to 4 with 6. If six wins, taking it beats
// blocking; if not, 5,2 must be blocked.
void TBrainSessionTest::RuleReachesEngine_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("move");
    // Own marks at 1..4 and 6 of row 0: 5,0 makes six. The manager's four in row 2 ends at 5,2.
    QTest::newRow("five or more takes the six") << "INFO rule 0"
                                                << "5,0";
    QTest::newRow("exactly five blocks instead") << "INFO rule 1"
                                                 << "5,2";
    // Rule 2 does not set the exactly-five bit, so six in a row still wins.
    QTest::newRow("continuous five or more") << "INFO rule 2"
                                             << "5,0";
}

// The rule from INFO decides the game: under exactly five the six is no win, so the four must be blocked.
void TBrainSessionTest::RuleReachesEngine()
{
    QFETCH(QString, rule);
    QFETCH(QString, move);
    TScript script;
    // The rule comes after START here, so it must also reach a board that already exists. The lone
    // OK shows that the rule line was silent.
    QCOMPARE(script.Send({"INFO timeout_turn 200", "START 15", rule}), QStringList{"OK"});
    // The third number is the owner: 1 for the brain's own marks, 2 for the opponent's.
    const QStringList reply = script.Send({"BOARD", "0,0,2", "1,0,1", "2,0,1", "3,0,1", "4,0,1", "6,0,1",
                                           "0,2,1", "1,2,2", "2,2,2", "3,2,2", "4,2,2", "DONE"});
    QCOMPARE(reply, QStringList{move});
}

// A QCoreApplication without a GUI is enough here. The .moc include below is needed because the
// Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_GUILESS_MAIN(TBrainSessionTest)
#include "BrainSession_test.moc"
