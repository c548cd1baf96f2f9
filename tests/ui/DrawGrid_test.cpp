// The owner-drawn grid: cell geometry, which cell the mouse hits, the order of its notifications and
// which cells a paint pass asks the owner to draw.
#include "DrawGrid.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

namespace
{
// Records the grid's notifications in order, as text.
struct TRecorder {
    QStringList Events;
    bool Allow = true;

    // The handlers keep pointers to this recorder and to the grid, so neither may move or go away
    // while the grid can still notify.
    void Bind(TDrawGrid &grid)
    {
        // The "from" part reads the grid's cell during the call, which shows that the question
        // comes before the cell changes. The returned Allow decides whether the change goes ahead.
        grid.OnSelectCell = [this, &grid](int c, int r) {
            Events << QStringLiteral("select %1,%2 from %3,%4").arg(c).arg(r).arg(grid.Col()).arg(grid.Row());
            return Allow;
        };
        grid.OnClick = [this, &grid] {
            Events << QStringLiteral("click %1,%2").arg(grid.Col()).arg(grid.Row());
        };
        grid.OnMouseDown = [this](Qt::MouseButton b, const QPoint &) {
            // Qt's button values appear as numbers: 1 is the left button, 2 the right.
            Events << QStringLiteral("down %1").arg(int(b));
        };
        grid.OnMouseUp = [this](Qt::MouseButton b, const QPoint &) {
            Events << QStringLiteral("up %1").arg(int(b));
        };
    }
};

// Delivers the event synchronously, so its notifications are already recorded on return and the
// widget need not be shown. The point is in widget coordinates. As in Qt, button is the one that
// caused the event and buttons are those held after it: a release passes NoButton for the second,
// a move for the first.
void SendMouse(QWidget *widget, QEvent::Type type, const QPoint &point, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(point), QPointF(widget->mapToGlobal(point)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}
} // namespace

class TDrawGridTest : public QObject
{
    Q_OBJECT
private slots:
    void cellRects_data();
    void cellRects();
    void mouseToCell_data();
    void mouseToCell();
    void leftClickSelectsThenClicks();
    void otherButtonsSelectNothing();
    void dragSelectsEveryCellEntered();
    void refusedSelectionKeepsTheCell();
    void programSetsTheCell();
    void paintAsksOnlyForDirtyCells();
    void paintDrawsLinesAndMarksTheCurrentCell();
};

void TDrawGridTest::cellRects_data()
{
    QTest::addColumn<int>("cellSize");
    QTest::addColumn<int>("lineWidth");
    QTest::addColumn<QPoint>("cell");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("board view, first") << 16 << 1 << QPoint(0, 0) << QRect(0, 0, 16, 16);
    // Cells repeat every 16 + 1 pixels, so cell 19 starts at 19 * 17 = 323; the rectangle itself
    // leaves out the line.
    QTest::newRow("board view, last") << 16 << 1 << QPoint(19, 19) << QRect(323, 323, 16, 16);
    QTest::newRow("map, (2, 5)") << 3 << 0 << QPoint(2, 5) << QRect(6, 15, 3, 3);
    // Cells off the grid follow the same formula without clamping: -10 * 3 = -30 and 120 * 3 =
    // 360.
    QTest::newRow("map, outside") << 3 << 0 << QPoint(-10, 120) << QRect(-30, 360, 3, 3);
}

void TDrawGridTest::cellRects()
{
    QFETCH(int, cellSize);
    QFETCH(int, lineWidth);
    QFETCH(QPoint, cell);
    QFETCH(QRect, rect);
    TDrawGrid grid(20, 20, cellSize, cellSize, lineWidth);
    QCOMPARE(grid.CellRect(cell.x(), cell.y()), rect);
}

void TDrawGridTest::mouseToCell_data()
{
    QTest::addColumn<int>("cellSize");
    QTest::addColumn<int>("lineWidth");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("hit");
    QTest::addColumn<QPoint>("cell");
    QTest::newRow("first pixel") << 16 << 1 << QPoint(0, 0) << true << QPoint(0, 0);
    // With a step of 17, pixel 16 is the line after cell 0 and still counts as cell 0; pixel 17
    // starts cell 1.
    QTest::newRow("grid line belongs to the cell before")
        << 16 << 1 << QPoint(16, 16) << true << QPoint(0, 0);
    QTest::newRow("next cell") << 16 << 1 << QPoint(17, 33) << true << QPoint(1, 1);
    QTest::newRow("last line") << 16 << 1 << QPoint(339, 339) << true << QPoint(19, 19);
    // 113 cells of 3 pixels cover 0 to 338, so x = 339 is the first pixel past them.
    QTest::newRow("map's blank pixel") << 3 << 0 << QPoint(339, 10) << false << QPoint();
    QTest::newRow("left of the grid") << 3 << 0 << QPoint(-1, 10) << false << QPoint();
}

void TDrawGridTest::mouseToCell()
{
    QFETCH(int, cellSize);
    QFETCH(int, lineWidth);
    QFETCH(QPoint, point);
    QFETCH(bool, hit);
    QFETCH(QPoint, cell);
    // Either count fills about 340 pixels: 20 * 17 = 340 and 113 * 3 = 339. The rows above rely on
    // these sizes for their edge cases.
    const int cells = cellSize == 16 ? 20 : 113;
    TDrawGrid grid(cells, cells, cellSize, cellSize, lineWidth);
    int c = -1;
    int r = -1;
    // The cell is compared only on a hit; what a miss leaves in c and r is not tested.
    QCOMPARE(grid.MouseToCell(point, c, r), hit);
    if (hit)
        QCOMPARE(QPoint(c, r), cell);
}

void TDrawGridTest::leftClickSelectsThenClicks()
{
    TDrawGrid grid(20, 20, 16, 16, 1);
    TRecorder recorder;
    recorder.Bind(grid);
    const QPoint point = grid.CellRect(3, 4).center();
    SendMouse(&grid, QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton);
    SendMouse(&grid, QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton);
    // The selection is settled before the mouse-down notice, and the click comes before the
    // mouse-up notice, so both handlers already see the new cell.
    const QStringList expected = {"select 3,4 from 0,0", "down 1", "click 3,4", "up 1"};
    QCOMPARE(recorder.Events, expected);

    // The same cell again: no selection, still a click.
    recorder.Events.clear();
    SendMouse(&grid, QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton);
    SendMouse(&grid, QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(recorder.Events, QStringList({"down 1", "click 3,4", "up 1"}));
}

void TDrawGridTest::otherButtonsSelectNothing()
{
    TDrawGrid grid(20, 20, 16, 16, 1);
    TRecorder recorder;
    recorder.Bind(grid);
    const QPoint point = grid.CellRect(3, 4).center();
    SendMouse(&grid, QEvent::MouseButtonPress, point, Qt::RightButton, Qt::RightButton);
    SendMouse(&grid, QEvent::MouseButtonRelease, point, Qt::RightButton, Qt::NoButton);
    // The right button still reports down and up, but gives neither a selection nor a click.
    QCOMPARE(recorder.Events, QStringList({"down 2", "up 2"}));
    QCOMPARE(grid.Col(), 0);
}

void TDrawGridTest::dragSelectsEveryCellEntered()
{
    TDrawGrid grid(113, 113, 3, 3, 0);
    TRecorder recorder;
    recorder.Bind(grid);
    // Pixel (1, 1) lies in cell (0, 0), which is current from the start, so the press records only
    // "down 1".
    SendMouse(&grid, QEvent::MouseButtonPress, QPoint(1, 1), Qt::LeftButton, Qt::LeftButton);
    SendMouse(&grid, QEvent::MouseMove, QPoint(2, 1), Qt::NoButton, Qt::LeftButton);   // same cell
    SendMouse(&grid, QEvent::MouseMove, QPoint(4, 1), Qt::NoButton, Qt::LeftButton);   // (1, 0)
    SendMouse(&grid, QEvent::MouseMove, QPoint(4, 7), Qt::NoButton, Qt::LeftButton);   // (1, 2)
    SendMouse(&grid, QEvent::MouseMove, QPoint(500, 7), Qt::NoButton, Qt::LeftButton); // off the grid
    // The release is off the grid, yet a click is still expected, for the last cell the drag
    // entered.
    SendMouse(&grid, QEvent::MouseButtonRelease, QPoint(500, 7), Qt::LeftButton, Qt::NoButton);
    const QStringList expected = {"down 1", "select 1,0 from 0,0", "select 1,2 from 1,0", "click 1,2",
                                  "up 1"};
    QCOMPARE(recorder.Events, expected);

    // Moving without the button selects nothing.
    recorder.Events.clear();
    // The point lies in cell (10, 10), so only the missing button keeps it from being selected.
    SendMouse(&grid, QEvent::MouseMove, QPoint(30, 30), Qt::NoButton, Qt::NoButton);
    QVERIFY(recorder.Events.isEmpty());
}

void TDrawGridTest::refusedSelectionKeepsTheCell()
{
    TDrawGrid grid(20, 20, 16, 16, 1);
    TRecorder recorder;
    recorder.Bind(grid);
    recorder.Allow = false;
    grid.SetCol(5);
    QCOMPARE(grid.Col(), 0);
    // A refusal leaves the question as the single event: the cell stays and no click follows.
    QCOMPARE(recorder.Events, QStringList({"select 5,0 from 0,0"}));
}

void TDrawGridTest::programSetsTheCell()
{
    TDrawGrid grid(20, 20, 16, 16, 1);
    TRecorder recorder;
    recorder.Bind(grid);
    grid.SetCol(5);
    grid.SetRow(7);
    grid.SetRow(7);  // unchanged: nothing
    grid.SetCol(20); // outside: ignored
    grid.SetRow(-1);
    // Setting a cell from the program asks first and then reports a click, just as the mouse does.
    // Column and row change one at a time, so the owner is asked about (5, 0) before (5, 7). The
    // last three calls add nothing: one repeats row 7, and 20 and -1 lie outside 0 to 19.
    const QStringList expected = {"select 5,0 from 0,0", "click 5,0", "select 5,7 from 5,0", "click 5,7"};
    QCOMPARE(recorder.Events, expected);
    QCOMPARE(QPoint(grid.Col(), grid.Row()), QPoint(5, 7));
}

void TDrawGridTest::paintAsksOnlyForDirtyCells()
{
    TDrawGrid grid(113, 113, 3, 3, 0);
    grid.resize(340, 340);
    // A set, so it tells which cells were asked for, not how often or in what order.
    QSet<QPair<int, int>> drawn;
    grid.OnDrawCell = [&drawn](QPainter &, int c, int r, const QRect &, TGridDrawState) {
        drawn.insert({c, r});
    };

    QImage image(340, 340, QImage::Format_ARGB32_Premultiplied);
    // Pixels 4..10 by 0..2 touch columns 1 to 3 of row 0 only.
    grid.render(&image, QPoint(), QRegion(4, 0, 7, 3));
    // Pixel 4 is in column 4 / 3 = 1 and pixel 10 in column 10 / 3 = 3; rows 0 to 2 are all in
    // cell row 0.
    QSet<QPair<int, int>> expected = {{1, 0}, {2, 0}, {3, 0}};
    QCOMPARE(drawn, expected);

    drawn.clear();
    grid.render(&image);
    QCOMPARE(drawn.size(), 113 * 113);
}

void TDrawGridTest::paintDrawsLinesAndMarksTheCurrentCell()
{
    TDrawGrid grid(20, 20, 16, 16, 1);
    grid.resize(340, 340);
    grid.SetCol(2);
    QList<bool> selectedSeen;
    // The handler paints nothing, so the pixels checked below are the grid's own work. The list
    // gets one entry for each cell drawn as selected: a single true means that (2, 0) was the only
    // one and was drawn once.
    grid.OnDrawCell = [&selectedSeen](QPainter &, int c, int r, const QRect &, TGridDrawState state) {
        if (state.Selected)
            selectedSeen << (c == 2 && r == 0);
    };
    const QImage image = grid.grab().toImage();
    QCOMPARE(selectedSeen, QList<bool>({true}));
    // Column 0 and row 0 cover pixels 0 to 15, so pixel 16 is the first line in each direction; 5
    // keeps the other coordinate inside a cell.
    QCOMPARE(image.pixelColor(16, 5), QColor(0xC0, 0xC0, 0xC0));
    QCOMPARE(image.pixelColor(5, 16), QColor(0xC0, 0xC0, 0xC0));
    QCOMPARE(image.pixelColor(5, 5), grid.BackgroundColor());
    // Without an owner that says otherwise the current cell shows the highlight.
    QCOMPARE(image.pixelColor(2 * 17 + 5, 5), grid.palette().color(QPalette::Active, QPalette::Highlight));
}

// Supplies main with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TDrawGridTest)
#include "DrawGrid_test.moc"
