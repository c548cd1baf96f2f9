#include "Command.h"
#include "CommandTable.h"
#include "FailureOf.h"
#include "TurnLine.h"

#include <QTest>
#include <climits>

namespace
{
// The parameter text a table hands the TURN handler for a whole line, as the creator's and the joiner's
// tables cut it alike.
TCommand Received(const QByteArray &line)
{
    TCommand command;
    command.Line = line;
    const TCommandTable table = TCommandTable::JoinerTable({});
    const TCommandEntry *entry = table.Find(line, &command.Text);
    if (entry == nullptr || entry->Word != "TURN")
        qFatal("not a TURN line: %s", line.constData());
    return command;
}

// What a reader that asks for x, y and colour in order ends with: the values read, then the failure.
QByteArray ReadInOrder(const TTurnLine &turn)
{
    QByteArray read;
    const QByteArray failure = FailureOf([&] {
        read += QByteArray::number(turn.X());
        read += ' ' + QByteArray::number(turn.Y());
        read += ' ' + QByteArray::number(turn.Colour());
    });
    return failure == "(no failure)" ? read : read + " | " + failure;
}
} // namespace

class TurnLineTest : public QObject
{
    Q_OBJECT

private slots:
    // Every move goes out in this one form; a received line read back gives the same cell and colour.
    void buildsTheLineAndReadsItBack_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("colour");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("origin, red") << 0 << 0 << 4 << QByteArray("TURN 0 0 4");
        QTest::newRow("negative cell, blue") << -3 << -17 << 8 << QByteArray("TURN -3 -17 8");
        QTest::newRow("32-bit extremes")
            << INT_MIN << INT_MAX << 8 << QByteArray("TURN -2147483648 2147483647 8");
    }

    void buildsTheLineAndReadsItBack()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, colour);
        QFETCH(QByteArray, line);
        QCOMPARE(TTurnLine::Build(x, y, colour), line);
        const TCommand command = Received(line);
        const TTurnLine turn(command);
        QCOMPARE(turn.X(), x);
        QCOMPARE(turn.Y(), y);
        QCOMPARE(turn.Colour(), colour);
    }

    // A peer's line may be short, padded or wrong anywhere; what was read before the first bad parameter
    // stands (the session keeps the cell of a move whose colour fails).
    void readsParametersInOrder_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("read");
        QTest::newRow("plain") << QByteArray("TURN 5 6 4") << QByteArray("5 6 4");
        QTest::newRow("runs of blanks") << QByteArray("TURN  5   6 4  ") << QByteArray("5 6 4");
        QTest::newRow("signs and leading zeros") << QByteArray("turn +05 -006 0008") << QByteArray("5 -6 8");
        QTest::newRow("a fourth number is ignored") << QByteArray("TURN 1 2 4 9") << QByteArray("1 2 4");
        QTest::newRow("word alone") << QByteArray("TURN") << QByteArray(" | List index out of bounds (0)");
        QTest::newRow("no y") << QByteArray("TURN 3") << QByteArray("3 | List index out of bounds (1)");
        QTest::newRow("no colour") << QByteArray("TURN 3 7")
                                   << QByteArray("3 7 | List index out of bounds (2)");
        QTest::newRow("x not a number")
            << QByteArray("TURN x 7 4") << QByteArray(" | 'x' is not a valid integer value");
        QTest::newRow("y past 32 bits") << QByteArray("TURN 1 2147483648 4")
                                        << QByteArray("1 | '2147483648' is not a valid integer value");
        QTest::newRow("colour in hex")
            << QByteArray("TURN 1 2 0x4") << QByteArray("1 2 | '0x4' is not a valid integer value");
    }

    void readsParametersInOrder()
    {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, read);
        const TCommand command = Received(line);
        QCOMPARE(ReadInOrder(TTurnLine(command)), read);
    }
};

QTEST_GUILESS_MAIN(TurnLineTest)
#include "TurnLine_test.moc"
