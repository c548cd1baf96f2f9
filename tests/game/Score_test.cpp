/*
 * Starts both colours at the same count, reports one win and reads both back, so a row shows the
 * count that moves as well as the one that must stay. Qt Test runs the test once for each row of
 * its data function.
 */
#include "CellValue.h"
#include "Score.h"

#include <QTest>

class ScoreTest : public QObject
{
    Q_OBJECT

private slots:
    // A line of five counts one for its colour and nothing for the other; the count never wraps.
    void winCountsForItsColour_data()
    {
        QTest::addColumn<qint64>("start");
        QTest::addColumn<int>("color");
        QTest::addColumn<qint64>("red");
        QTest::addColumn<qint64>("blue");
        QTest::newRow("red from zero") << qint64(0) << int(cvRed) << qint64(1) << qint64(0);
        QTest::newRow("blue carries") << qint64(9) << int(cvBlue) << qint64(9) << qint64(10);
        QTest::newRow("from below zero") << qint64(-1) << int(cvRed) << qint64(0) << qint64(-1);
        // 2147483647 is the largest signed 32-bit value, so blue reaches 2147483648 only if the
        // count is held in a wider type.
        QTest::newRow("past 32 bits")
            << qint64(2147483647) << int(cvBlue) << qint64(2147483647) << qint64(2147483648);
        // Both counts stay at 3, as Win ignores a value that is neither plain colour.
        QTest::newRow("a scored mark's value counts nothing")
            << qint64(3) << int(cvRedScored) << qint64(3) << qint64(3);
        QTest::newRow("an empty cell counts nothing") << qint64(3) << int(cvEmpty) << qint64(3) << qint64(3);
    }

    void winCountsForItsColour()
    {
        QFETCH(qint64, start);
        QFETCH(int, color);
        QFETCH(qint64, red);
        QFETCH(qint64, blue);
        TScore score;
        score.Set(cvRed, start);
        score.Set(cvBlue, start);
        score.Win(color);
        QCOMPARE(score.Red(), red);
        QCOMPARE(score.Blue(), blue);
    }
};

QTEST_APPLESS_MAIN(ScoreTest)
#include "Score_test.moc"
