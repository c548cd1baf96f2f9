// What the board view and the overview map put on the screen, checked on grabbed pictures.
#include "DrawGrid.h"
#include "FindControl.h"
#include "Game.h"
#include "Main.h"
#include "Resources.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

namespace
{
const QColor Gray(0x80, 0x80, 0x80);

QImage Picture(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A cell as the grid should show it: the glyph drawn through its mask on the grid's background.
QImage ExpectedGlyph(const TImageList &list, int index, const QSize &cell, const QColor &background)
{
    QImage image(cell, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    list.Draw(painter, 0, 0, index);
    return image;
}

QImage CellPicture(const QImage &picture, const TDrawGrid &grid, int column, int row)
{
    return picture.copy(grid.CellRect(column, row));
}

// Cells of the map whose top-left pixel is black: the frame's dots.
QSet<QPair<int, int>> FrameDots(const QImage &map)
{
    QSet<QPair<int, int>> dots;
    for (int r = 0; r < 113; ++r)
        for (int c = 0; c < 113; ++c)
            if (map.pixelColor(3 * c, 3 * r) == QColor(Qt::black))
                dots.insert({c, r});
    return dots;
}

// Which of the given board cells both grids show as a last mark: outlined on the board view and filled in
// its colour's deeper shade on the map.
const QColor LastMoveFrame(0x20, 0x20, 0x20);

QSet<QPair<int, int>> LastMarks(TfrmMain &w, const QList<QPair<int, int>> &cells, const QImage &viewPicture,
                                const QImage &mapPicture)
{
    const TDrawGrid &view = *Find<TDrawGrid>(w, "dgSpace");
    const TDrawGrid &map = *Find<TDrawGrid>(w, "dgMap");
    QSet<QPair<int, int>> marked;
    for (const auto &[x, y] : cells) {
        const QRect onView = view.CellRect(x - w.View().SpaceLeft(), y - w.View().SpaceTop());
        const bool framed = viewPicture.pixelColor(onView.topLeft()) == LastMoveFrame &&
                            viewPicture.pixelColor(onView.bottomRight()) == LastMoveFrame &&
                            viewPicture.pixelColor(onView.left() + 8, onView.top()) == LastMoveFrame;
        const QRect onMap = map.CellRect(x - w.View().MapLeft(), y - w.View().MapTop());
        const QColor middle = mapPicture.pixelColor(onMap.center());
        const bool deep = middle == QColor(0xB0, 0x00, 0x00) || middle == QColor(0x00, 0x20, 0xB0);
        // Both grids must agree: one without the other is a fault of its own.
        if (framed != deep)
            qWarning("(%d, %d): framed on the view %d, deep on the map %d", x, y, framed, deep);
        if (framed && deep)
            marked.insert({x, y});
    }
    return marked;
}

// As freshly painted grids show them.
QSet<QPair<int, int>> LastMarks(TfrmMain &w, const QList<QPair<int, int>> &cells)
{
    return LastMarks(w, cells, Picture(Find<TDrawGrid>(w, "dgSpace")), Picture(Find<TDrawGrid>(w, "dgMap")));
}

// As the screen shows them after the repaints the window asked for.
QSet<QPair<int, int>> LastMarksOnScreen(TfrmMain &w, const QList<QPair<int, int>> &cells)
{
    const QImage screen = w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const auto part = [&](const char *name) {
        const TDrawGrid *grid = Find<TDrawGrid>(w, name);
        return screen.copy(QRect(grid->mapTo(&w, QPoint(0, 0)), grid->size()));
    };
    return LastMarks(w, cells, part("dgSpace"), part("dgMap"));
}

// One move and the cells marked as each side's last after it.
struct TStep {
    int X, Y, Color;
    QSet<QPair<int, int>> Marked;
};

QSet<QPair<int, int>> ExpectedFrame(int cc, int cr)
{
    QSet<QPair<int, int>> dots;
    for (int i = -10; i <= 10; ++i) {
        for (const QPair<int, int> &dot :
             {QPair<int, int>{cc - 10, cr + i}, QPair<int, int>{cc + 10, cr + i},
              QPair<int, int>{cc + i, cr - 10}, QPair<int, int>{cc + i, cr + 10}}) {
            if (dot.first >= 0 && dot.first < 113 && dot.second >= 0 && dot.second < 113)
                dots.insert(dot);
        }
    }
    return dots;
}
} // namespace

class TDrawingTest : public QObject
{
    Q_OBJECT
private slots:
    void newBoardIsALightSquareInGray();
    void disabledGridsKeepTheWindowColour();
    void glyphsOnBothGrids_data();
    void glyphsOnBothGrids();
    void boardViewShowsGrayOutside();
    void frameOutlinesTheBoardView_data();
    void frameOutlinesTheBoardView();
    void frameIsDrawnOverMarks();
    void scoredLineIsPaleOnBothGrids();
    void lastMarkOfEachSideIsMarked();
    void aMoveRepaintsTheMarkItTakesTheOutlineFrom();
    void movingTheFrameRepaintsBothFrameAreas();
};

void TDrawingTest::newBoardIsALightSquareInGray()
{
    TfrmMain w;
    const QImage map = Picture(Find<TDrawGrid>(w, "dgMap"));
    const QColor background = Find<TDrawGrid>(w, "dgMap")->BackgroundColor();
    int light = 0;
    for (int r = 0; r < 113; ++r) {
        for (int c = 0; c < 113; ++c) {
            // The dot of the frame sits at a cell's corner; the cell's middle pixel tells its fill.
            const QColor colour = map.pixelColor(3 * c + 1, 3 * r + 1);
            const bool inside = c >= 36 && c <= 75 && r >= 36 && r <= 75;
            QCOMPARE(colour, inside ? background : Gray);
            light += inside;
        }
    }
    QCOMPARE(light, 40 * 40);
    // The blank pixel right of and below the cells shows the background.
    QCOMPARE(map.pixelColor(339, 100), background);

    const QImage view = Picture(Find<TDrawGrid>(w, "dgSpace"));
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 20; ++c)
            QCOMPARE(view.pixelColor(17 * c + 8, 17 * r + 8),
                     Find<TDrawGrid>(w, "dgSpace")->BackgroundColor());
}

// Under the start and the waiting panel both grids are disabled; they still show the board in white.
void TDrawingTest::disabledGridsKeepTheWindowColour()
{
    TfrmMain w;
    const QColor white(Qt::white);
    for (const char *name : {"dgSpace", "dgMap"})
        QVERIFY(!Find<TDrawGrid>(w, name)->isEnabled());
    const QImage map = Picture(Find<TDrawGrid>(w, "dgMap"));
    // The middle pixels of the start square's corner cells and of the map's current cell.
    for (const QPoint &cell : {QPoint(36, 36), QPoint(75, 75), QPoint(56, 56)})
        QCOMPARE(map.pixelColor(3 * cell.x() + 1, 3 * cell.y() + 1), white);
    QCOMPARE(map.pixelColor(339, 100), white);
    const QImage view = Picture(Find<TDrawGrid>(w, "dgSpace"));
    for (const QPoint &cell : {QPoint(0, 0), QPoint(10, 10), QPoint(19, 19)})
        QCOMPARE(view.pixelColor(17 * cell.x() + 8, 17 * cell.y() + 8), white);
}

void TDrawingTest::glyphsOnBothGrids_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("index");
    QTest::newRow("red") << int(cvRed) << 0;
    QTest::newRow("blue") << int(cvBlue) << 1;
    QTest::newRow("scored red") << int(cvRedScored) << 2;
    QTest::newRow("scored blue") << int(cvBlueScored) << 3;
}

void TDrawingTest::glyphsOnBothGrids()
{
    QFETCH(int, value);
    QFETCH(int, index);
    TfrmMain w;
    QVERIFY(w.Game().GetSpace().SetCell(3, -2, value));
    // Board (3, -2) is view cell (13, 8) and map cell (59, 54).
    const QImage view = Picture(Find<TDrawGrid>(w, "dgSpace"));
    QCOMPARE(CellPicture(view, *Find<TDrawGrid>(w, "dgSpace"), 13, 8),
             ExpectedGlyph(ilBig(), index, QSize(16, 16), Find<TDrawGrid>(w, "dgSpace")->BackgroundColor()));
    QCOMPARE(view.pixelColor(17 * 13 + 16, 17 * 8 + 5), QColor(0xC0, 0xC0, 0xC0));
    const QImage map = Picture(Find<TDrawGrid>(w, "dgMap"));
    QCOMPARE(CellPicture(map, *Find<TDrawGrid>(w, "dgMap"), 59, 54),
             ExpectedGlyph(ilSmall(), index, QSize(3, 3), Find<TDrawGrid>(w, "dgMap")->BackgroundColor()));
}

void TDrawingTest::boardViewShowsGrayOutside()
{
    TfrmMain w;
    Find<QScrollBar>(w, "sbHor")->setValue(0); // the view shows X -30 to -11; the board starts at -20
    const QImage view = Picture(Find<TDrawGrid>(w, "dgSpace"));
    QCOMPARE(CellPicture(view, *Find<TDrawGrid>(w, "dgSpace"), 9, 5).pixelColor(0, 0), Gray);
    QCOMPARE(CellPicture(view, *Find<TDrawGrid>(w, "dgSpace"), 9, 5).pixelColor(15, 15), Gray);
    QCOMPARE(CellPicture(view, *Find<TDrawGrid>(w, "dgSpace"), 10, 5).pixelColor(8, 8),
             Find<TDrawGrid>(w, "dgSpace")->BackgroundColor());
    // Grid lines stay silver between gray cells.
    QCOMPARE(view.pixelColor(17 * 3 + 16, 17 * 3 + 5), QColor(0xC0, 0xC0, 0xC0));
}

void TDrawingTest::frameOutlinesTheBoardView_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::newRow("start-up centre") << 56 << 56;
    QTest::newRow("clipped at the left and bottom") << 3 << 110;
    QTest::newRow("clipped at the top and right") << 105 << 0;
}

void TDrawingTest::frameOutlinesTheBoardView()
{
    QFETCH(int, column);
    QFETCH(int, row);
    TfrmMain w;
    Find<TDrawGrid>(w, "dgMap")->SetCol(column);
    Find<TDrawGrid>(w, "dgMap")->SetRow(row);
    QCOMPARE(FrameDots(Picture(Find<TDrawGrid>(w, "dgMap"))), ExpectedFrame(column, row));
}

void TDrawingTest::frameIsDrawnOverMarks()
{
    TfrmMain w;
    // Map cell (46, 46): the frame's top-left corner. Set, not played, so that it is not a last move.
    QVERIFY(w.Game().GetSpace().SetCell(-10, -10, cvBlue));
    const QImage map = Picture(Find<TDrawGrid>(w, "dgMap"));
    QCOMPARE(map.pixelColor(138, 138), QColor(Qt::black));
    // The rest of the glyph is still there.
    QCOMPARE(map.pixelColor(140, 140), ExpectedGlyph(ilSmall(), 1, QSize(3, 3), Qt::white).pixelColor(2, 2));
}

void TDrawingTest::scoredLineIsPaleOnBothGrids()
{
    TfrmMain w;
    for (int x = 0; x < 5; ++x)
        w.Game().DoTurn(x, 2, cvRed);
    QCOMPARE(Find<QLabel>(w, "lRedScore")->text(), QStringLiteral("1"));
    const QImage view = Picture(Find<TDrawGrid>(w, "dgSpace"));
    const QImage map = Picture(Find<TDrawGrid>(w, "dgMap"));
    // The fifth mark is red's last move, outlined: inside its frame it is as pale as the others.
    const QRect inside(1, 1, 14, 14);
    for (int x = 0; x < 5; ++x) {
        const QImage expected =
            ExpectedGlyph(ilBig(), 2, QSize(16, 16), Find<TDrawGrid>(w, "dgSpace")->BackgroundColor());
        const QImage cell = CellPicture(view, *Find<TDrawGrid>(w, "dgSpace"), x + 10, 12);
        if (x < 4)
            QCOMPARE(cell, expected);
        else
            QCOMPARE(cell.copy(inside), expected.copy(inside));
        if (x < 4)
            QCOMPARE(
                CellPicture(map, *Find<TDrawGrid>(w, "dgMap"), x + 56, 58),
                ExpectedGlyph(ilSmall(), 2, QSize(3, 3), Find<TDrawGrid>(w, "dgMap")->BackgroundColor()));
    }
}

// After every move exactly the last mark of each side is marked, the player's own as well as the peer's;
// the marks move with the board when the view scrolls and are gone on a new board.
void TDrawingTest::lastMarkOfEachSideIsMarked()
{
    TfrmMain w;
    const QList<TStep> steps = {
        {0, 0, cvRed, {{0, 0}}},
        {1, 0, cvBlue, {{0, 0}, {1, 0}}},
        {2, 3, cvRed, {{2, 3}, {1, 0}}},
        {-4, 5, cvBlue, {{2, 3}, {-4, 5}}},
        {-3, -3, cvBlue, {{2, 3}, {-3, -3}}},
    };
    QList<QPair<int, int>> played;
    for (const TStep &step : steps) {
        w.Game().DoTurn(step.X, step.Y, step.Color);
        played.append({step.X, step.Y});
        QCOMPARE(LastMarks(w, played), step.Marked);
    }
    QCOMPARE(w.Game().LastMove(cvRed).X, 2);
    QCOMPARE(w.Game().LastMove(cvBlue).Y, -3);

    // Three cells right and two down: the view and the map show other cells, the same board cells marked.
    QScrollBar *hor = Find<QScrollBar>(w, "sbHor");
    QScrollBar *ver = Find<QScrollBar>(w, "sbVer");
    const int left = w.View().SpaceLeft();
    hor->setValue(hor->value() + 3);
    ver->setValue(ver->value() + 2);
    QVERIFY(w.View().SpaceLeft() != left);
    QCOMPARE(LastMarks(w, played), steps.last().Marked);

    w.ResetGame();
    QVERIFY(LastMarks(w, played).isEmpty());
    QVERIFY(!w.Game().LastMove(cvRed).Placed);
    QVERIFY(!w.Game().LastMove(cvBlue).Placed);
}

// A move repaints only its own cell and the side's previous mark: on the screen, that mark has lost its
// outline, on both grids, wherever the two cells lie.
void TDrawingTest::aMoveRepaintsTheMarkItTakesTheOutlineFrom()
{
    TfrmMain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.Game().StartGame();
    const QList<TStep> steps = {
        {0, 0, cvRed, {{0, 0}}},
        {1, 0, cvBlue, {{0, 0}, {1, 0}}},
        {9, -9, cvRed, {{9, -9}, {1, 0}}},
        {-9, 9, cvBlue, {{9, -9}, {-9, 9}}},
        {-8, 8, cvRed, {{-8, 8}, {-9, 9}}},
    };
    QList<QPair<int, int>> played;
    for (const TStep &step : steps) {
        w.Game().DoTurn(step.X, step.Y, step.Color);
        QApplication::processEvents();
        played.append({step.X, step.Y});
        QCOMPARE(LastMarksOnScreen(w, played), step.Marked);
    }
}

void TDrawingTest::movingTheFrameRepaintsBothFrameAreas()
{
    // What the screen shows after partial repaints: the old frame must be gone, the new one whole.
    TfrmMain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.Game().StartGame();
    QApplication::processEvents();
    // Set by the program: a click would also repaint the whole grid as the focus comes and goes.
    Find<TDrawGrid>(w, "dgMap")->SetCol(70);
    Find<TDrawGrid>(w, "dgMap")->SetRow(40);
    QApplication::processEvents();
    const QPoint mapOrigin = Find<TDrawGrid>(w, "dgMap")->mapTo(&w, QPoint(0, 0));
    const QImage screen = w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(!screen.isNull());
    const QImage map = screen.copy(QRect(mapOrigin, QSize(340, 340)));
    QCOMPARE(FrameDots(map), ExpectedFrame(70, 40));
}

QTEST_MAIN(TDrawingTest)
#include "Drawing_test.moc"
