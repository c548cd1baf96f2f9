#include "CellValue.h"
#include "GameRecord.h"

#include <QTest>

#include <algorithm>
#include <cstdint>

namespace
{
// A short game on a real board: red makes five on its fifth move, blue's marks far off with gaps; names in
// Windows-1251 ("Аня" and "Компьютер" as their bytes).
TGameRecord PlayedGame()
{
    TGameRecord record;
    record.Date = "2026-12-16 21:34";
    record.RedName = "\xC0\xED\xFF";
    record.BlueName = "\xCA\xEE\xEC\xEF\xFC\xFE\xF2\xE5\xF0";
    record.RedScore = 2;
    record.BlueScore = 3;
    TSpace space;
    for (int i = 0; i < 5; ++i) {
        space.MakeTurn(i, i, cvRed);
        space.MakeTurn(-10, 2 * i, cvBlue);
    }
    record.Moves = space.Turns();
    return record;
}

bool SameMoves(const std::vector<TSpaceTurn> &a, const std::vector<TSpaceTurn> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TSpaceTurn &p, const TSpaceTurn &q) {
        return p.X == q.X && p.Y == q.Y && p.Color == q.Color &&
               std::equal(p.Scored.begin(), p.Scored.end(), q.Scored.begin(), q.Scored.end(),
                          [](const TSpaceTurn::TCell &c, const TSpaceTurn::TCell &d) {
                              return c.X == d.X && c.Y == d.Y;
                          });
    });
}

void CompareRecords(const TGameRecord &got, const TGameRecord &expected)
{
    QCOMPARE(got.Date, expected.Date);
    QCOMPARE(got.RedName, expected.RedName);
    QCOMPARE(got.BlueName, expected.BlueName);
    QCOMPARE(got.RedScore, expected.RedScore);
    QCOMPARE(got.BlueScore, expected.BlueScore);
    QCOMPARE(got.ComputerLevel, expected.ComputerLevel);
    QVERIFY(SameMoves(got.Moves, expected.Moves));
}

const QByteArray Header = "tavolk-game 1\ndate 2026-12-16 21:34\nred Ann\nblue Bob\nscore 0 0\n";
// Red's four in a row at (0..3, 0); blue's marks far below.
const QByteArray FourInARow = "move red 0 0\nmove blue 0 9\nmove red 1 0\nmove blue 1 9\n"
                              "move red 2 0\nmove blue 2 9\nmove red 3 0\nmove blue 3 9\n";
} // namespace

class TGameRecordTest : public QObject
{
    Q_OBJECT

private slots:
    void writtenRecordReadsBackTheSame_data()
    {
        QTest::addColumn<int>("computer"); // a level, or -1 for two players
        QTest::newRow("two players") << -1;
        QTest::newRow("against the computer") << int{lvMedium};
    }

    void writtenRecordReadsBackTheSame()
    {
        QFETCH(int, computer);
        TGameRecord record = PlayedGame();
        if (computer >= 0)
            record.ComputerLevel = static_cast<TLevel>(computer);
        QVERIFY(!record.Moves[8].Scored.empty());
        TGameRecordError error;
        const std::optional<TGameRecord> read = TGameRecordFile::Read(TGameRecordFile::Write(record), error);
        QVERIFY2(read, qPrintable(QStringLiteral("line %1: %2").arg(error.Line).arg(error.What)));
        CompareRecords(*read, record);
        QCOMPARE(TGameRecordFile::Write(*read), TGameRecordFile::Write(record));
    }

    // Edited by hand: comments, blank lines, Windows line ends, extra blanks, and the scored cells in
    // another order read as the program's own file does.
    void handEditsAreTolerated()
    {
        const QByteArray text = "# a game I liked\r\n\r\n  tavolk-game   1 \r\ndate 2026-12-16 21:34\r\n"
                                "red   Ann Lee \r\nblue Bob\r\n# before the first move\r\nscore 0   0\r\n" +
                                QByteArray(FourInARow).replace("\n", "\r\n") +
                                "\r\nmove  red 4 0\r\nscored 4 0 0 0 1 0 2 0 3 0\r\n# the end\r\n";
        TGameRecordError error;
        const std::optional<TGameRecord> read = TGameRecordFile::Read(text, error);
        QVERIFY2(read, qPrintable(QStringLiteral("line %1: %2").arg(error.Line).arg(error.What)));
        QCOMPARE(read->RedName, QByteArray("Ann Lee"));
        QCOMPARE(read->Moves.size(), std::size_t(9));
        QCOMPARE(read->Moves.back().Scored.size(), std::size_t(5));
    }

    void brokenFilesSayWhereAndWhat_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("what");
        QTest::newRow("empty") << QByteArray() << 1
                               << QStringLiteral("файл кончился, ожидалось «tavolk-game 1»");
        QTest::newRow("another file")
            << QByteArray("[Main]\nPortMapping=0\n") << 1 << QStringLiteral("ожидалось «tavolk-game 1»");
        QTest::newRow("a later version")
            << QByteArray("# new\ntavolk-game 2\n") << 2 << QStringLiteral("запись версии 2 не читается");
        QTest::newRow("no date") << QByteArray("tavolk-game 1\nred Ann\n") << 2
                                 << QStringLiteral("ожидалось «date ГГГГ-ММ-ДД ЧЧ:ММ»");
        QTest::newRow("a date of another form")
            << QByteArray("tavolk-game 1\ndate 16.12.2026\n") << 2 << QStringLiteral("ожидалось «date");
        QTest::newRow("cut after the names")
            << QByteArray("tavolk-game 1\ndate 2026-12-16 21:34\nred Ann\nblue Bob\n") << 4
            << QStringLiteral("файл кончился, ожидалось «score красный синий»");
        QTest::newRow("a negative score") << Header.left(Header.indexOf("score")) + "score -1 0\n"
                                          << 5 << QStringLiteral("два неотрицательных числа");
        QTest::newRow("a level of no level box")
            << Header + "computer hard\n"
            << 6 << QStringLiteral("ожидалось «computer easy|medium|strong»");
        QTest::newRow("the level after the first move")
            << Header + "move red 0 0\ncomputer strong\n"
            << 7 << QStringLiteral("ожидалось «move red|blue X Y»");
        QTest::newRow("an unknown word") << Header + "pass\n"
                                         << 6 << QStringLiteral("ожидалось «move red|blue X Y»");
        QTest::newRow("a colour of neither side") << Header + "move green 0 0\n"
                                                  << 6 << QStringLiteral("ожидалось «move red|blue X Y»");
        QTest::newRow("a coordinate past 32 bits") << Header + "move red 2147483648 0\n"
                                                   << 6 << QStringLiteral("ожидалось «move red|blue X Y»");
        QTest::newRow("one side twice") << Header + "move red 0 0\nmove red 1 1\n"
                                        << 7 << QStringLiteral("второй ход красного подряд");
        QTest::newRow("an occupied cell") << Header + "move red 0 0\nmove blue 0 0\n"
                                          << 7 << QStringLiteral("клетка 0 0 занята или вне поля");
        QTest::newRow("outside the stored board") << Header + "move red 0 0\nmove blue 500 0\n"
                                                  << 7 << QStringLiteral("клетка 500 0 занята или вне поля");
        QTest::newRow("a five left unscored")
            << Header + FourInARow + "move red 4 0\n"
            << 14
            << QStringLiteral("ход 4 0 делает пять в ряд, ожидалась строка «scored 0 0 1 0 2 0 3 0 4 0»");
        QTest::newRow("the wrong cells scored")
            << Header + FourInARow + "move red 4 0\nscored 0 0 1 0 2 0 3 0 5 0\n"
            << 15 << QStringLiteral("ход 4 0 забирает клетки 0 0 1 0 2 0 3 0 4 0");
        QTest::newRow("an odd number of coordinates")
            << Header + FourInARow + "move red 4 0\nscored 0 0 1 0 2 0 3 0 4\n"
            << 15 << QStringLiteral("ожидалось «scored X Y X Y …»");
        QTest::newRow("scored without a five") << Header + "move red 0 0\nscored 0 0\n"
                                               << 7 << QStringLiteral("ход 0 0 не делает пять в ряд");
        QTest::newRow("scored twice")
            << Header + FourInARow + "move red 4 0\nscored 0 0 1 0 2 0 3 0 4 0\nscored 0 0\n"
            << 16 << QStringLiteral("«scored» без хода");
    }

    void brokenFilesSayWhereAndWhat()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, line);
        QFETCH(QString, what);
        TGameRecordError error;
        QVERIFY(!TGameRecordFile::Read(text, error));
        QCOMPARE(error.Line, line);
        QVERIFY2(error.What.contains(what), qPrintable(error.What));
    }

    // The score the replay shows after each move: one for each move that makes five, from the score the
    // game began with.
    void scoreAfterEachMove()
    {
        const TGameRecord record = PlayedGame();
        QCOMPARE(record.ScoreAfter(cvRed, 0), std::int64_t{2});
        QCOMPARE(record.ScoreAfter(cvRed, 8), std::int64_t{2});
        QCOMPARE(record.ScoreAfter(cvRed, 9), std::int64_t{3});
        QCOMPARE(record.ScoreAfter(cvBlue, 10), std::int64_t{3});
        QCOMPARE(record.ScoreAfter(cvRed, 1000), std::int64_t{3});
    }
};

QTEST_GUILESS_MAIN(TGameRecordTest)
#include "GameRecord_test.moc"
