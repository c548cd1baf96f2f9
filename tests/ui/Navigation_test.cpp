// Which board cells the map and the board view show, and how the bars, the map and centring move them.
#include "DrawGrid.h"
#include "FindControl.h"
#include "Game.h"
#include "ImageButton.h"
#include "Main.h"

#include <QApplication>
#include <QFrame>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTcpSocket>
#include <QTest>
#include <climits>

namespace
{
// Tests aim at cells by number and take the pixel from the grid's own rectangle, so none of them
// depends on the cell size.
QPoint CellCentre(const TDrawGrid &grid, int column, int row)
{
    return grid.CellRect(column, row).center();
}

// Delivers one mouse event synchronously, so its effects can be checked on the next line. The
// buttons argument is the state after the event, as Qt defines it: a press includes its own
// button, a release no longer does. Sending single events lets a test leave a button held, which a
// complete click cannot.
void SendMouse(QWidget *widget, QEvent::Type type, const QPoint &point, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(point), QPointF(widget->mapToGlobal(point)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void PressMap(TfrmMain &w, int column, int row)
{
    SendMouse(Find<TDrawGrid>(w, "dgMap"), QEvent::MouseButtonPress,
              CellCentre(*Find<TDrawGrid>(w, "dgMap"), column, row), Qt::LeftButton, Qt::LeftButton);
}

// A move changes no button, hence NoButton for the event itself, while the left button is reported
// as still held.
void DragMapTo(TfrmMain &w, int column, int row)
{
    SendMouse(Find<TDrawGrid>(w, "dgMap"), QEvent::MouseMove,
              CellCentre(*Find<TDrawGrid>(w, "dgMap"), column, row), Qt::NoButton, Qt::LeftButton);
}

void ReleaseMap(TfrmMain &w, int column, int row)
{
    SendMouse(Find<TDrawGrid>(w, "dgMap"), QEvent::MouseButtonRelease,
              CellCentre(*Find<TDrawGrid>(w, "dgMap"), column, row), Qt::LeftButton, Qt::NoButton);
}
} // namespace

// Each test builds its own window, so no scroll position or mark carries over. The expected
// numbers follow two relations: a map origin plus a map cell gives a board coordinate, and the
// board view starts 10 cells before the map's current cell. On a fresh window the map origin is
// the thumb position - 20 - 56.
class TNavigationTest : public QObject
{
    Q_OBJECT
private slots:
    void startUpShowsTheOriginInTheMiddle();
    void barsMoveMapAndView_data();
    void barsMoveMapAndView();
    void mapClickPlacesTheView_data();
    void mapClickPlacesTheView();
    void growthKeepsTheViews_data();
    void growthKeepsTheViews();
    void mapPressConfinesThePointer();
    void confinementEnds_data();
    void confinementEnds();
    void dragScrollsAtTheEdges_data();
    void dragScrollsAtTheEdges();
    void noEdgeScrollingWithoutAHeldButton();
    void centerOnClampsTheThumbAndPlacesNoMark();
    void movingABarAfterAClampedCentringJumps();
    void centerOnFarOutStaysInRange();
    void showLastTurnCentresOnThePeersMove();
    void resetKeepsAnOriginThatIsOnTheMap();
    void resetBringsBackAnOriginOffTheMap();
};

// The thumbs start halfway along 0 to 40, and the map's current cell 56 holds board coordinate -56
// + 56 = 0. The board view then begins at 0 - 10 = -10 on both axes.
void TNavigationTest::startUpShowsTheOriginInTheMiddle()
{
    TfrmMain w;
    QCOMPARE(Find<QScrollBar>(w, "sbHor")->maximum(), 40);
    QCOMPARE(Find<QScrollBar>(w, "sbVer")->maximum(), 40);
    QCOMPARE(Find<QScrollBar>(w, "sbHor")->value(), 20);
    QCOMPARE(Find<QScrollBar>(w, "sbVer")->value(), 20);
    QCOMPARE(Find<TDrawGrid>(w, "dgMap")->Col(), 56);
    QCOMPARE(Find<TDrawGrid>(w, "dgMap")->Row(), 56);
    QCOMPARE(w.View().MapLeft() + Find<TDrawGrid>(w, "dgMap")->Col(), 0);
    QCOMPARE(w.View().SpaceLeft(), -10);
    QCOMPARE(w.View().SpaceTop(), -10);
}

// With the thumb at 0 the map starts at 0 - 20 - 56 = -76 and the view at -76 + 56 - 10 = -30. At
// 40 the results are -36 and 10.
void TNavigationTest::barsMoveMapAndView_data()
{
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("mapOrigin");
    QTest::addColumn<int>("viewOrigin");
    QTest::newRow("left end") << true << 0 << -76 << -30;
    QTest::newRow("right end") << true << 40 << -36 << 10;
    QTest::newRow("top end") << false << 0 << -76 << -30;
    QTest::newRow("bottom end") << false << 40 << -36 << 10;
    // QScrollBar itself limits 99 to its maximum of 40, so this row expects the same numbers as
    // the right end.
    QTest::newRow("beyond the end is clamped") << true << 99 << -36 << 10;
}

void TNavigationTest::barsMoveMapAndView()
{
    QFETCH(bool, horizontal);
    QFETCH(int, position);
    QFETCH(int, mapOrigin);
    QFETCH(int, viewOrigin);
    TfrmMain w;
    (horizontal ? Find<QScrollBar>(w, "sbHor") : Find<QScrollBar>(w, "sbVer"))->setValue(position);
    QCOMPARE(horizontal ? w.View().MapLeft() : w.View().MapTop(), mapOrigin);
    QCOMPARE(horizontal ? w.View().SpaceLeft() : w.View().SpaceTop(), viewOrigin);
    // The other axis stays.
    QCOMPARE(horizontal ? w.View().MapTop() : w.View().MapLeft(), -56);
    QCOMPARE(horizontal ? w.View().SpaceTop() : w.View().SpaceLeft(), -10);
}

// The view origin is -56 + cell - 10: column 70 gives 4 and row 40 gives -26. The corner cells 0
// and 112 give -66 and 46, so the view may reach past the map's edge.
void TNavigationTest::mapClickPlacesTheView_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("spaceLeft");
    QTest::addColumn<int>("spaceTop");
    QTest::newRow("(70, 40)") << 70 << 40 << 4 << -26;
    QTest::newRow("top-left corner") << 0 << 0 << -66 << -66;
    QTest::newRow("bottom-right corner") << 112 << 112 << 46 << 46;
}

void TNavigationTest::mapClickPlacesTheView()
{
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(int, spaceLeft);
    QFETCH(int, spaceTop);
    TfrmMain w;
    w.Game().StartGame();
    QTest::mouseClick(Find<TDrawGrid>(w, "dgMap"), Qt::LeftButton, {},
                      CellCentre(*Find<TDrawGrid>(w, "dgMap"), column, row));
    QCOMPARE(Find<TDrawGrid>(w, "dgMap")->Col(), column);
    QCOMPARE(Find<TDrawGrid>(w, "dgMap")->Row(), row);
    QCOMPARE(w.View().SpaceLeft(), spaceLeft);
    QCOMPARE(w.View().SpaceTop(), spaceTop);
    // A click moves the current cell and the board view but leaves the map where it was. The
    // release that ends the click also lifts the pointer confinement.
    QCOMPARE(w.View().MapLeft(), -56);
    QVERIFY(!w.PointerClip());
}

// A mark at 18 leaves the range alone, while one at 19 or -20 lengthens that axis's bar by 19 and
// shifts it by 10 towards the mark. The thumb is moved so that position - half the maximum,
// rounded up, + shift stays 0: 20 - 30 + 10 for "right", 40 - 30 - 10 for "left", 19 - 39 + 20 for
// "right twice".
void TNavigationTest::growthKeepsTheViews_data()
{
    QTest::addColumn<QList<QPoint>>("marks");
    QTest::addColumn<int>("hMax");
    QTest::addColumn<int>("hPos");
    QTest::addColumn<int>("horShift");
    QTest::addColumn<int>("vMax");
    QTest::addColumn<int>("vPos");
    QTest::addColumn<int>("verShift");
    QTest::newRow("no growth") << QList<QPoint>{{18, 0}} << 40 << 20 << 0 << 40 << 20 << 0;
    QTest::newRow("right") << QList<QPoint>{{19, 0}} << 59 << 20 << 10 << 40 << 20 << 0;
    QTest::newRow("right twice") << QList<QPoint>{{19, 0}, {38, 5}} << 78 << 19 << 20 << 40 << 20 << 0;
    QTest::newRow("left") << QList<QPoint>{{-20, 0}} << 59 << 40 << -10 << 40 << 20 << 0;
    QTest::newRow("down") << QList<QPoint>{{0, 19}} << 40 << 20 << 0 << 59 << 20 << 10;
    QTest::newRow("up") << QList<QPoint>{{0, -20}} << 40 << 20 << 0 << 59 << 40 << -10;
    QTest::newRow("corner: left and up at once")
        << QList<QPoint>{{-20, -20}} << 59 << 40 << -10 << 59 << 40 << -10;
}

void TNavigationTest::growthKeepsTheViews()
{
    QFETCH(QList<QPoint>, marks);
    QFETCH(int, hMax);
    QFETCH(int, hPos);
    QFETCH(int, horShift);
    QFETCH(int, vMax);
    QFETCH(int, vPos);
    QFETCH(int, verShift);
    TfrmMain w;
    // Order matters for "right twice": the mark at 38 is placed on the board already grown by the
    // one at 19.
    for (const QPoint &mark : marks)
        w.Game().DoTurn(mark.x(), mark.y(), cvRed);
    QCOMPARE(Find<QScrollBar>(w, "sbHor")->maximum(), hMax);
    QCOMPARE(Find<QScrollBar>(w, "sbHor")->value(), hPos);
    QCOMPARE(w.View().HorShift(), horShift);
    QCOMPARE(Find<QScrollBar>(w, "sbVer")->maximum(), vMax);
    QCOMPARE(Find<QScrollBar>(w, "sbVer")->value(), vPos);
    QCOMPARE(w.View().VerShift(), verShift);
    // Changing a bar's range and position would normally scroll, yet both origins must come out as
    // they were at start-up.
    QCOMPARE(w.View().MapLeft(), -56);
    QCOMPARE(w.View().MapTop(), -56);
    QCOMPARE(w.View().SpaceLeft(), -10);
    QCOMPARE(w.View().SpaceTop(), -10);
    // The flag must be down again after the growth, as it marks a bar update in progress.
    QVERIFY(!w.UpdatingBars());
}

// The pointer is held in a 280-pixel square that starts 30 pixels inside the map's top-left
// corner, in global coordinates.
void TNavigationTest::mapPressConfinesThePointer()
{
    TfrmMain w;
    w.Game().StartGame();
    PressMap(w, 56, 56);
    const QPoint origin = Find<TDrawGrid>(w, "dgMap")->mapToGlobal(QPoint(0, 0));
    QVERIFY(w.PointerClip());
    QCOMPARE(*w.PointerClip(), QRect(origin + QPoint(30, 30), QSize(280, 280)));
    QCOMPARE(w.Confinement().Current(), w.PointerClip());

    // Another button while the first is held: a fresh rectangle, still confined.
    SendMouse(Find<TDrawGrid>(w, "dgMap"), QEvent::MouseButtonPress,
              CellCentre(*Find<TDrawGrid>(w, "dgMap"), 60, 60), Qt::RightButton,
              Qt::LeftButton | Qt::RightButton);
    QCOMPARE(*w.PointerClip(), QRect(origin + QPoint(30, 30), QSize(280, 280)));
    // The right button was pressed over cell 60, but it does not select, so the current cell is
    // still the one the left press chose.
    QCOMPARE(Find<TDrawGrid>(w, "dgMap")->Col(), 56);
}

void TNavigationTest::confinementEnds_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("button released over the map") << "release";
    QTest::newRow("window deactivated") << "deactivate";
    QTest::newRow("application no longer active") << "application";
    QTest::newRow("window minimised") << "minimise";
}

// Each row starts from a confined pointer and ends the confinement in a different way. Both the
// window's rectangle and the confinement's current one must then be empty.
void TNavigationTest::confinementEnds()
{
    QFETCH(QString, how);
    TfrmMain w;
    w.show();
    w.Game().StartGame();
    PressMap(w, 56, 56);
    QVERIFY(w.Confinement().Current());
    if (how == "release") {
        ReleaseMap(w, 56, 56);
    } else if (how == "deactivate") {
        // Sent by hand, so the row does not depend on the window system really moving the focus
        // elsewhere.
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(&w, &deactivate);
    } else if (how == "application") {
        // Qt signals are public, so the test can announce the inactive state without the
        // application leaving the foreground.
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    } else {
        w.setWindowState(Qt::WindowMinimized);
    }
    QVERIFY(!w.PointerClip());
    QVERIFY(!w.Confinement().Current());
}

// Reaching an edge moves that axis's thumb by 4, limited to the bar's range, and a corner moves
// both. Offsets of -136 and 136 still scroll, while -135 and 134 do not.
void TNavigationTest::dragScrollsAtTheEdges_data()
{
    QTest::addColumn<QPoint>("pointerFromClipCentre");
    QTest::addColumn<int>("hStart");
    QTest::addColumn<int>("hEnd");
    QTest::addColumn<int>("vEnd");
    // The confinement is 280 pixels square; its edges lie 140 from its centre, the far ones just outside.
    QTest::newRow("left edge") << QPoint(-138, 0) << 20 << 16 << 20;
    QTest::newRow("left, already at the end") << QPoint(-138, 0) << 0 << 0 << 20;
    QTest::newRow("right edge") << QPoint(136, 0) << 20 << 24 << 20;
    QTest::newRow("top edge") << QPoint(0, -136) << 20 << 20 << 16;
    QTest::newRow("bottom edge") << QPoint(0, 136) << 20 << 20 << 24;
    QTest::newRow("corner") << QPoint(-138, -138) << 20 << 16 << 16;
    QTest::newRow("just inside: no scrolling") << QPoint(-135, 134) << 20 << 20 << 20;
}

void TNavigationTest::dragScrollsAtTheEdges()
{
    QFETCH(QPoint, pointerFromClipCentre);
    QFETCH(int, hStart);
    QFETCH(int, hEnd);
    QFETCH(int, vEnd);
    TfrmMain w;
    w.Game().StartGame();
    // The thumb is set before the press, so the drag starts from a map already scrolled to this
    // position.
    Find<QScrollBar>(w, "sbHor")->setValue(hStart);
    PressMap(w, 56, 56);
    QVERIFY(w.PointerClip());
    const QRect clip = *w.PointerClip();
    // Counting from the top left avoids QRect::center(), which for an even size of 280 would give
    // 139 rather than 140.
    const QPoint pointer = clip.topLeft() + QPoint(140, 140) + pointerFromClipCentre;
    // The edge check takes the pointer from this function, not from the mouse event, so the event
    // can name cell (55, 55) while the pointer lies at an edge.
    w.CursorPos = [pointer] { return pointer; };

    // The cell has to differ from the pressed (56, 56), since scrolling comes with a change of
    // cell.
    DragMapTo(w, 55, 55);
    QCOMPARE(Find<QScrollBar>(w, "sbHor")->value(), hEnd);
    QCOMPARE(Find<QScrollBar>(w, "sbVer")->value(), vEnd);
    QCOMPARE(Find<TDrawGrid>(w, "dgMap")->Col(), 55);
    QCOMPARE(Find<TDrawGrid>(w, "dgMap")->Row(), 55);
    // The board view follows the cell just selected, on the moved map.
    QCOMPARE(w.View().SpaceLeft(), w.View().MapLeft() + 55 - 10);
    QCOMPARE(w.View().SpaceTop(), w.View().MapTop() + 55 - 10);
    // For the left edge the thumb ends at 16, so the map starts at 16 - 20 - 56 = -60 and the view
    // at -60 + 55 - 10 = -15.
    QCOMPARE(w.View().MapLeft(), hEnd - 20 - 56);
    QCOMPARE(w.View().MapTop(), vEnd - 20 - 56);

    // Holding still within the same cell scrolls no further.
    DragMapTo(w, 55, 55);
    QCOMPARE(Find<QScrollBar>(w, "sbHor")->value(), hEnd);
    QCOMPARE(Find<QScrollBar>(w, "sbVer")->value(), vEnd);
}

void TNavigationTest::noEdgeScrollingWithoutAHeldButton()
{
    TfrmMain w;
    w.Game().StartGame();
    // The map's own corner lies outside the confinement square, so this pointer would scroll both
    // axes if a button were held.
    w.CursorPos = [&w] { return Find<TDrawGrid>(w, "dgMap")->mapToGlobal(QPoint(0, 0)); };
    QTest::mouseClick(Find<TDrawGrid>(w, "dgMap"), Qt::LeftButton, {},
                      CellCentre(*Find<TDrawGrid>(w, "dgMap"), 40, 40));
    // Calling the handler directly changes the cell after the click has released its button, which
    // a real drag could not do.
    Find<TDrawGrid>(w, "dgMap")->OnSelectCell(41, 41);
    QCOMPARE(Find<QScrollBar>(w, "sbHor")->value(), 20);
    QCOMPARE(Find<QScrollBar>(w, "sbVer")->value(), 20);
}

// Centring puts the point in the map's middle cell: 100 - 56 = 44 and -7 - 56 = -63. The matching
// thumbs would be 120 and 13, so the horizontal one stops at 40 while the map still goes to 44.
void TNavigationTest::centerOnClampsTheThumbAndPlacesNoMark()
{
    TfrmMain w;
    w.Game().StartGame();
    w.Game().SetMyTurn(true);
    w.CenterOn(100, -7);
    QCOMPARE(w.View().MapLeft(), 44);
    QCOMPARE(w.View().MapTop(), -63);
    QCOMPARE(w.View().SpaceLeft(), 90);
    QCOMPARE(w.View().SpaceTop(), -17);
    QCOMPARE(Find<TDrawGrid>(w, "dgMap")->Col(), 56);
    QCOMPARE(Find<TDrawGrid>(w, "dgMap")->Row(), 56);
    QCOMPARE(Find<QScrollBar>(w, "sbHor")->value(), 40);
    QCOMPARE(Find<QScrollBar>(w, "sbVer")->value(), 13);
    QVERIFY(w.Game().MyTurn());

    // The board view's current cell moves while centring near the origin: no mark, turn kept.
    w.CenterOn(0, 0);
    QCOMPARE(w.View().SpaceLeft(), -10);
    QCOMPARE(w.View().SpaceTop(), -10);
    for (int x = -10; x < 10; ++x)
        for (int y = -10; y < 10; ++y)
            QCOMPARE(w.Game().GetSpace().GetCell(x, y), int(cvEmpty));
    QVERIFY(w.Game().MyTurn());
}

void TNavigationTest::movingABarAfterAClampedCentringJumps()
{
    TfrmMain w;
    w.CenterOn(100, -7);
    // From 13 to 14 is a real change, so the bar reports it. The horizontal bar still stands at
    // its limit of 40, which puts the map at -36 instead of 44.
    Find<QScrollBar>(w, "sbVer")->setValue(14);
    // Both origins follow both thumbs, so the map jumps across to where the clamped one says.
    QCOMPARE(w.View().MapLeft(), 40 - 20 - 56);
    QCOMPARE(w.View().MapTop(), 14 - 20 - 56);
    QCOMPARE(w.View().SpaceLeft(), w.View().MapLeft() + 56 - 10);
}

// Coordinates are limited to 2^30 either way before the 56 is subtracted, which keeps the later
// sums within int. Grabbing the window makes it paint at such an origin as well.
void TNavigationTest::centerOnFarOutStaysInRange()
{
    TfrmMain w;
    w.CenterOn(INT_MIN, INT_MAX);
    QCOMPARE(w.View().MapLeft(), -(1 << 30) - 56);
    QCOMPARE(w.View().MapTop(), (1 << 30) - 56);
    QCOMPARE(Find<QScrollBar>(w, "sbHor")->value(), 0);
    QCOMPARE(Find<QScrollBar>(w, "sbVer")->value(), 40);
    QVERIFY(!w.grab().isNull());
}

void TNavigationTest::showLastTurnCentresOnThePeersMove()
{
    TfrmMain w;
    w.Game().StartGame();
    // Moves the map to -76 first, so the return to -56 must come from the button. With no move
    // from the peer yet, it centres on the origin.
    Find<QScrollBar>(w, "sbHor")->setValue(0);
    QTest::mouseClick(Find<TImageButton>(w, "ibShowLastTurn"), Qt::LeftButton, {}, QPoint(8, 8));
    QCOMPARE(w.View().MapLeft(), -56);
    QCOMPARE(w.View().SpaceLeft(), -10);

    // The peer's move at (7, -3), from a bare socket joined to this window's game.
    TGameSession &session = w.Game().Session();
    session.StartCreating("A", 0);
    QTcpSocket peer;
    peer.connectToHost(QHostAddress::LocalHost, session.ServerPort());
    // The QTRY macros keep the event loop running, which both ends of the connection need because
    // they live in this one thread.
    QTRY_VERIFY(session.PeerContext());
    w.Game().SetMyTurn(false);
    peer.write("TURN 7 -3 8\r\n");
    QTRY_COMPARE(session.LastTurnX(), 7);
    QTest::mouseClick(Find<TImageButton>(w, "ibShowLastTurn"), Qt::LeftButton, {}, QPoint(8, 8));
    // Centred on (7, -3), the view starts at 7 - 10 = -3 and -3 - 10 = -13.
    QCOMPARE(w.View().SpaceLeft(), -3);
    QCOMPARE(w.View().SpaceTop(), -13);

    // A reset does not forget the last move.
    w.ResetGame();
    w.Game().StartGame();
    // Takes the view back to -10, so the -3 below can come only from the click.
    w.CenterOn(0, 0);
    QTest::mouseClick(Find<TImageButton>(w, "ibShowLastTurn"), Qt::LeftButton, {}, QPoint(8, 8));
    QCOMPARE(w.View().SpaceLeft(), -3);
}

// A map starting at -76 still holds coordinate 0, in cell 76. The reset therefore leaves the map
// and its shift alone, selects that cell, and brings the view to -76 + 76 - 10 = -10, though the
// bar's range shrinks back to 40.
void TNavigationTest::resetKeepsAnOriginThatIsOnTheMap()
{
    TfrmMain w;
    w.Game().DoTurn(19, 0, cvRed);
    Find<QScrollBar>(w, "sbHor")->setValue(0);
    QCOMPARE(w.View().MapLeft(), -76);
    w.ResetGame();
    QCOMPARE(w.View().MapLeft(), -76);
    QCOMPARE(w.View().HorShift(), 10);
    QCOMPARE(Find<TDrawGrid>(w, "dgMap")->Col(), 76);
    QCOMPARE(w.View().SpaceLeft(), -10);
    QCOMPARE(w.View().SpaceTop(), -10);
    QCOMPARE(Find<QScrollBar>(w, "sbHor")->maximum(), 40);
}

// After centring on (500, -500) the map starts at 444 and -556, so coordinate 0 is on neither
// axis. The reset then restores the start-up origins, shifts and thumbs. As the current cell does
// not change, the view must be moved even without a new selection.
void TNavigationTest::resetBringsBackAnOriginOffTheMap()
{
    TfrmMain w;
    w.Game().DoTurn(19, 0, cvRed);
    w.Game().DoTurn(0, -20, cvBlue);
    // Centring leaves the map's current cell at 56, the very cell the reset selects afterwards.
    w.CenterOn(500, -500);
    w.ResetGame();
    QCOMPARE(w.View().MapLeft(), -56);
    QCOMPARE(w.View().MapTop(), -56);
    QCOMPARE(w.View().HorShift(), 0);
    QCOMPARE(w.View().VerShift(), 0);
    QCOMPARE(Find<TDrawGrid>(w, "dgMap")->Col(), 56);
    QCOMPARE(Find<TDrawGrid>(w, "dgMap")->Row(), 56);
    QCOMPARE(w.View().SpaceLeft(), -10);
    QCOMPARE(w.View().SpaceTop(), -10);
    QCOMPARE(Find<QScrollBar>(w, "sbHor")->value(), 20);
    QCOMPARE(Find<QScrollBar>(w, "sbVer")->value(), 20);
    // The window is never shown here, so isVisible() would be false regardless; isVisibleTo()
    // tells whether the frame would appear along with it.
    QVERIFY(Find<QFrame>(w, "pBegin")->isVisibleTo(&w));
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TNavigationTest)
#include "Navigation_test.moc"
