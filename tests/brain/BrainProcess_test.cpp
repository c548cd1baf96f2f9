// The real tavolk-brain program through its pipes, as a Gomocup manager drives it: every command gets
// exactly one answer, END and the end of input end it at once, and hostile lines get short answers.
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace
{
// The program, started at construction; it is killed if a test leaves it running.
class TBrain
{
public:
    TBrain()
    {
        FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FProcess.start(QStringLiteral(TAVOLK_BRAIN_PATH), {});
    }
    ~TBrain()
    {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.kill();
            FProcess.waitForFinished(5000);
        }
    }

    bool Started() { return FProcess.waitForStarted(10000); }

    void Write(const QByteArray &bytes)
    {
        FProcess.write(bytes);
        FProcess.waitForBytesWritten(10000);
    }
    void CloseInput() { FProcess.closeWriteChannel(); }

    // The next answer; "MESSAGE" and "DEBUG" lines are no answers. Empty when none came in time.
    QByteArray Answer(int waitMs = 20000)
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            while (!FProcess.canReadLine()) {
                const qint64 left = waitMs - clock.elapsed();
                if (left <= 0 || !FProcess.waitForReadyRead(static_cast<int>(left)))
                    return FProcess.canReadLine() ? Answer(0) : QByteArray{};
            }
            const QByteArray line = FProcess.readLine().trimmed();
            if (!IsChatter(line))
                return line;
        }
    }

    // Waits for the program to exit by itself; the answers it wrote until then.
    bool Exited(int waitMs)
    {
        return FProcess.waitForFinished(waitMs) || FProcess.state() == QProcess::NotRunning;
    }
    QList<QByteArray> Rest()
    {
        QList<QByteArray> answers;
        for (const QByteArray &line : FProcess.readAllStandardOutput().split('\n'))
            if (!line.trimmed().isEmpty() && !IsChatter(line.trimmed()))
                answers.append(line.trimmed());
        return answers;
    }
    bool ExitedCleanly() const
    {
        return FProcess.exitStatus() == QProcess::NormalExit && FProcess.exitCode() == 0;
    }

private:
    static bool IsChatter(const QByteArray &line)
    {
        return line.startsWith("MESSAGE") || line.startsWith("DEBUG");
    }

    QProcess FProcess;
};

// A move answer on a size x size board on a cell not taken before; the cell is taken then.
bool TakeMove(const QByteArray &answer, int size, QSet<QByteArray> &taken)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d+),(\\d+)$"));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(answer));
    if (!match.hasMatch() || taken.contains(answer) || match.captured(1).toInt() >= size ||
        match.captured(2).toInt() >= size)
        return false;
    taken.insert(answer);
    return true;
}
} // namespace

class TBrainProcessTest : public QObject
{
    Q_OBJECT

private slots:
    void Starts();
    void Game();
    void EndStops_data();
    void EndStops();
    void HostileLines_data();
    void HostileLines();
};

// Fresh programs, one line per write as a manager sends them: a repeated "OK" or move shows up as the
// answer to the next command, or after END.
void TBrainProcessTest::Starts()
{
    constexpr int Starts = 100;
    for (int i = 0; i < Starts; ++i) {
        TBrain brain;
        QVERIFY(brain.Started());
        brain.Write("START 15\n");
        QCOMPARE(brain.Answer(), QByteArray("OK"));
        for (const char *info : {"INFO timeout_turn 100\n", "INFO max_memory 83886080\n", "INFO rule 0\n"})
            brain.Write(info);
        brain.Write("BEGIN\n");
        QSet<QByteArray> taken;
        const QByteArray move = brain.Answer();
        QVERIFY2(TakeMove(move, 15, taken), move.constData());
        brain.Write("END\n");
        QVERIFY(brain.Exited(10000));
        QCOMPARE(brain.Rest(), QList<QByteArray>{});
        QVERIFY(brain.ExitedCleanly());
    }
}

// Two programs play each other with short turns, the test passing the moves: one legal move per TURN,
// and nothing left over at the end.
void TBrainProcessTest::Game()
{
    constexpr int Size = 20;
    constexpr int Turns = 50; // for each side
    TBrain first, second;
    for (TBrain *brain : {&first, &second}) {
        QVERIFY(brain->Started());
        brain->Write("START 20\n");
        QCOMPARE(brain->Answer(), QByteArray("OK"));
        brain->Write("INFO timeout_turn 80\n");
    }
    first.Write("BEGIN\n");
    QSet<QByteArray> taken;
    QByteArray move = first.Answer();
    QVERIFY2(TakeMove(move, Size, taken), move.constData());
    for (int turn = 0; turn < 2 * Turns; ++turn) {
        TBrain &next = turn % 2 == 0 ? second : first;
        next.Write("TURN " + move + "\n");
        move = next.Answer();
        QVERIFY2(TakeMove(move, Size, taken), qPrintable(QStringLiteral("turn %1: %2").arg(turn).arg(move)));
    }
    for (TBrain *brain : {&first, &second}) {
        brain->Write("END\n");
        QVERIFY(brain->Exited(10000));
        QCOMPARE(brain->Rest(), QList<QByteArray>{});
        QVERIFY(brain->ExitedCleanly());
    }
}

void TBrainProcessTest::EndStops_data()
{
    // `thinking` starts a search of up to 16 s; `ending` follows 300 ms later, in one write. Every
    // command before END still gets its one answer.
    QTest::addColumn<QByteArray>("thinking");
    QTest::addColumn<QByteArray>("ending");
    QTest::addColumn<bool>("closeInput");
    QTest::addColumn<int>("answers");
    QTest::newRow("END during a search") << QByteArray("TURN 8,7\n") << QByteArray("END\n") << false << 1;
    QTest::newRow("end in lower case") << QByteArray("TURN 8,7\n") << QByteArray("end\n") << false << 1;
    QTest::newRow("End with blanks and CR")
        << QByteArray("TURN 8,7\n") << QByteArray(" \tEnd \r\n") << false << 1;
    QTest::newRow("END with words after it")
        << QByteArray("TURN 8,7\n") << QByteArray("END now\n") << false << 1;
    QTest::newRow("END behind a queued TURN")
        << QByteArray("TURN 8,7\n") << QByteArray("TURN 9,9\nEND\n") << false << 2;
    QTest::newRow("END in the write of the TURN")
        << QByteArray() << QByteArray("TURN 8,7\nEND\n") << false << 1;
    QTest::newRow("END in a BOARD list") << QByteArray() << QByteArray("BOARD\n1,1,2\nEND\n") << false << 0;
    QTest::newRow("END cut by the end of input")
        << QByteArray("TURN 8,7\n") << QByteArray("END") << true << 1;
    QTest::newRow("end of input during a search") << QByteArray("TURN 8,7\n") << QByteArray() << true << 1;
}

// However END comes, the program is gone at once, not after the turn's 16 s of search.
void TBrainProcessTest::EndStops()
{
    QFETCH(QByteArray, thinking);
    QFETCH(QByteArray, ending);
    QFETCH(bool, closeInput);
    QFETCH(int, answers);
    TBrain brain;
    QVERIFY(brain.Started());
    brain.Write("START 15\nINFO timeout_turn 20000\nBEGIN\n");
    QCOMPARE(brain.Answer(), QByteArray("OK"));
    QSet<QByteArray> taken;
    QVERIFY(TakeMove(brain.Answer(), 15, taken));
    if (!thinking.isEmpty()) {
        brain.Write(thinking);
        QTest::qWait(300);
    }
    QElapsedTimer clock;
    clock.start();
    brain.Write(ending);
    if (closeInput)
        brain.CloseInput();
    QVERIFY(brain.Exited(20000));
    const qint64 ms = clock.elapsed();
    qInfo("exit %lld ms after the end", ms);
    // Generous for a loaded machine: the program itself takes a few milliseconds.
    QVERIFY2(ms < 4000, qPrintable(QStringLiteral("%1 ms").arg(ms)));
    const QList<QByteArray> rest = brain.Rest();
    QCOMPARE(rest.size(), answers);
    taken.insert("8,7");
    taken.insert("9,9");
    for (const QByteArray &move : rest)
        QVERIFY2(TakeMove(move, 15, taken), move.constData());
    QVERIFY(brain.ExitedCleanly());
}

void TBrainProcessTest::HostileLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("answer");
    QByteArray control("FOO\x01\x02\x1b[2J\x7f");
    control += QByteArray(500, '\x07');
    QTest::newRow("unknown command with control bytes") << control << QByteArray("UNKNOWN");
    QTest::newRow("unknown command at the cap") << QByteArray(64 * 1024, 'A') << QByteArray("UNKNOWN");
    QTest::newRow("one byte over the cap") << QByteArray(64 * 1024 + 1, 'A') << QByteArray("ERROR");
    // A valid command in front does not make the rest of a long line acceptable.
    QTest::newRow("64 MB behind a TURN") << "TURN 1,1" + QByteArray(64 << 20, '\x01') << QByteArray("ERROR");
}

// One short, printable answer, whatever the line held, and the game goes on.
void TBrainProcessTest::HostileLines()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, answer);
    TBrain brain;
    QVERIFY(brain.Started());
    brain.Write("INFO timeout_turn 100\nSTART 15\n");
    QCOMPARE(brain.Answer(), QByteArray("OK"));
    brain.Write(line + "\n");
    const QByteArray reply = brain.Answer();
    QVERIFY2(reply.startsWith(answer), reply.left(100).constData());
    QVERIFY2(reply.size() <= 80, reply.left(100).constData());
    for (const char c : reply)
        QVERIFY(c >= 0x20 && c < 0x7f);
    brain.Write("TURN 7,7\n");
    QSet<QByteArray> taken{"7,7"};
    const QByteArray move = brain.Answer();
    QVERIFY2(TakeMove(move, 15, taken), move.constData());
    brain.Write("END\n");
    QVERIFY(brain.Exited(10000));
    QCOMPARE(brain.Rest(), QList<QByteArray>{});
}

QTEST_GUILESS_MAIN(TBrainProcessTest)
#include "BrainProcess_test.moc"
