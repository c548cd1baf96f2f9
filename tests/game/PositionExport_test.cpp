/*
 * Turns short lists of cells into game records and compares the text TPositionExport::Write makes
 * of them, or its refusal to make any. One test pins a whole export, header and moves. The other
 * goes through boxes of growing size and looks only at whether a text comes back and how it
 * starts.
 */
#include "CellValue.h"
#include "PositionExport.h"

#include <QPoint>
#include <QTest>

#include <climits>
#include <cstdint>

namespace
{
// Red moves first, the sides taking turns.
TGameRecord WithMoves(const QList<QPoint> &cells)
{
    TGameRecord record;
    record.RedName = "Ann";
    record.BlueName = "Bob";
    for (const QPoint &cell : cells) {
        TSpaceTurn move;
        move.X = cell.x();
        move.Y = cell.y();
        // The size is read before the move is appended: the first cell sees 0 and is red, the
        // second sees 1 and is blue.
        move.Color = record.Moves.size() % 2 == 0 ? cvRed : cvBlue;
        record.Moves.push_back(move);
    }
    return record;
}
} // namespace

class TPositionExportTest : public QObject
{
    Q_OBJECT

private slots:
    // Checked by hand: the box runs from (-2, -1) to (1, 3), so it is 4 wide and 5 high, and (-2, -1) is
    // its top left corner (1,1).
    void writesTheMovesShiftedIntoTheirBox()
    {
        // Each coordinate loses the box's minimum and gains 1: (0, 0) becomes 0+2+1, 0+1+1, which
        // is 3,2.
        const auto text = TPositionExport::Write(WithMoves({{0, 0}, {-2, 3}, {1, -1}, {-1, 1}}));
        QVERIFY(text);
        QCOMPARE(*text, QByteArray("Piskvorky 4x5, 11:11, 0\n"
                                   "3,2,0\n"
                                   "1,5,0\n"
                                   "4,1,0\n"
                                   "2,3,0\n"));
    }

    void onlyBoxesTheToolsTake_data()
    {
        QTest::addColumn<QList<QPoint>>("moves");
        QTest::addColumn<QByteArray>("header");
        // An empty header marks a row whose record must yield no text.
        QTest::newRow("no moves") << QList<QPoint>{} << QByteArray();
        QTest::newRow("one mark") << QList<QPoint>{{7, -7}} << QByteArray("Piskvorky 1x1");
        // Both ends count: 49 + 50 + 1 = 100 columns.
        QTest::newRow("100 wide") << QList<QPoint>{{-50, 0}, {49, 0}} << QByteArray("Piskvorky 100x1");
        QTest::newRow("101 wide") << QList<QPoint>{{-50, 0}, {50, 0}} << QByteArray();
        QTest::newRow("101 high") << QList<QPoint>{{0, 100}, {0, 0}} << QByteArray();
        // The two ends of the board's coordinates: their distance does not fit 32 bits.
        QTest::newRow("both ends") << QList<QPoint>{{INT32_MIN, 0}, {INT32_MAX, 0}} << QByteArray();
    }

    void onlyBoxesTheToolsTake()
    {
        QFETCH(QList<QPoint>, moves);
        QFETCH(QByteArray, header);
        const auto text = TPositionExport::Write(WithMoves(moves));
        QCOMPARE(text.has_value(), !header.isEmpty());
        if (text)
            QVERIFY(text->startsWith(header + ", 11:11, 0\n"));
    }
};

QTEST_GUILESS_MAIN(TPositionExportTest)
#include "PositionExport_test.moc"
