// The frame's arithmetic behind the stored window placement, for frames as window managers draw them and
// for screens as a desktop may arrange them.
#include "WindowFrame.h"

#include <QTest>

namespace
{
// The stored right and bottom lie one past the last pixel, while QRect's corners are the last
// pixels themselves. Stored edges 300, 300, 1034, 888 therefore become a 734 x 588 rectangle at
// 300,300.
QRect Stored(const TWindowPlacement::TRect &r)
{
    return QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1));
}
} // namespace

class TWindowFrameTest : public QObject
{
    Q_OBJECT
private slots:
    void frameAndClient_data();
    void frameAndClient();
    void reachablePosition_data();
    void reachablePosition();
    void nearestArea_data();
    void nearestArea();
};

// A stored place turned into the client area and back is the same place, whatever the frame.
void TWindowFrameTest::frameAndClient_data()
{
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QPoint>("client"); // where the client area of a frame stored at 300,300 goes

    QTest::newRow("no frame") << QMargins() << QPoint(300, 300);
    // The client area starts inside the frame by its left and top margins: 300 + 1 and 300 + 20.
    QTest::newRow("thin border and title bar") << QMargins(1, 20, 1, 1) << QPoint(301, 320);
    QTest::newRow("title bar only") << QMargins(0, 30, 0, 0) << QPoint(300, 330);
    QTest::newRow("thick sizing frame") << QMargins(8, 31, 8, 8) << QPoint(308, 331);
    QTest::newRow("uneven") << QMargins(3, 2, 7, 11) << QPoint(303, 302);
}

// A stored place joins the frame's top-left corner with the client area's size. The test converts
// it to the client area and back with the same margins, then checks that the outer rectangle
// starts at the stored point and loses exactly the margins to become the client area.
void TWindowFrameTest::frameAndClient()
{
    QFETCH(QMargins, frame);
    QFETCH(QPoint, client);
    const QSize size(734, 588);
    const QRect clientRect = WindowFrame::ClientRect(QPoint(300, 300), size, frame);
    QCOMPARE(clientRect, QRect(client, size));
    QCOMPARE(Stored(WindowFrame::StoredRect(clientRect, frame)), QRect(QPoint(300, 300), size));
    const QRect outer = WindowFrame::FrameRect(QPoint(300, 300), size, frame);
    QCOMPARE(outer.topLeft(), QPoint(300, 300));
    QCOMPARE(outer.marginsRemoved(frame), clientRect);
}

// The rows fix two limits. The top stays between 0 and 994 minus the title height, and at least
// 100 columns stay within the area, or the full width of a narrower window.
void TWindowFrameTest::reachablePosition_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<int>("titleHeight");
    QTest::addColumn<QPoint>("position");

    // The available area of a 1280 x 1024 screen with a panel of 30 along its bottom.
    const QSize size(736, 609);
    QTest::newRow("inside stays") << QRect(QPoint(300, 300), size) << 21 << QPoint(300, 300);
    QTest::newRow("partly off the left edge stays")
        << QRect(QPoint(-300, 100), size) << 21 << QPoint(-300, 100);
    QTest::newRow("partly off the bottom stays") << QRect(QPoint(300, 700), size) << 21 << QPoint(300, 700);
    QTest::newRow("above the top") << QRect(QPoint(100, -300), size) << 21 << QPoint(100, 0);
    QTest::newRow("title bar just above the top") << QRect(QPoint(100, -1), size) << 21 << QPoint(100, 0);
    // A window 736 wide moved to 100 - 736 = -636 still shows its last 100 columns.
    QTest::newRow("left of the left edge") << QRect(QPoint(-2000, 100), size) << 21 << QPoint(100 - 736, 100);
    // The first 100 columns stay visible: 1280 - 100 = 1180.
    QTest::newRow("beyond the right edge") << QRect(QPoint(3000, 100), size) << 21 << QPoint(1180, 100);
    QTest::newRow("beyond the bottom") << QRect(QPoint(100, 5000), size) << 21 << QPoint(100, 994 - 21);
    QTest::newRow("title bar under the panel") << QRect(QPoint(100, 990), size) << 21 << QPoint(100, 973);
    // With a title height of 0 the limit counts 20 rows in its place, so the title bar still finds
    // room above the bottom.
    QTest::newRow("frame not known yet") << QRect(QPoint(100, 5000), size) << 0 << QPoint(100, 994 - 20);
    // At 60 wide it cannot show 100 columns, so it is moved until all of it is inside.
    QTest::newRow("narrow window wholly on the screen") << QRect(-500, 100, 60, 40) << 21 << QPoint(0, 100);
    // The left edge stays at -5, since 1280 columns are visible anyway; only the top is brought
    // down.
    QTest::newRow("larger than the screen keeps its top-left on it")
        << QRect(-5, -6, 2000, 1500) << 21 << QPoint(-5, 0);
}

void TWindowFrameTest::reachablePosition()
{
    QFETCH(QRect, frame);
    QFETCH(int, titleHeight);
    QFETCH(QPoint, position);
    const QRect area(0, 0, 1280, 994);
    QCOMPARE(WindowFrame::ReachablePosition(frame, titleHeight, area), position);
}

void TWindowFrameTest::nearestArea_data()
{
    QTest::addColumn<QList<QRect>>("areas");
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<int>("nearest"); // index into areas, -1 for none

    // Two screens side by side with different tops: the second starts at column 1280 and 200 rows
    // lower.
    const QRect left(0, 0, 1280, 994);
    const QRect right(1280, 200, 1920, 1080);
    const QSize size(736, 609);
    const QList<QRect> two{left, right};
    QTest::newRow("on the first") << two << QRect(QPoint(100, 100), size) << 0;
    QTest::newRow("on the second") << two << QRect(QPoint(1500, 300), size) << 1;
    // The frame covers columns 1000 to 1735: 280 of them on the first area and 456 on the second.
    QTest::newRow("title bar mostly on the second") << two << QRect(QPoint(1000, 300), size) << 1;
    QTest::newRow("above the first") << two << QRect(QPoint(100, -300), size) << 0;
    // The title bar touches neither area. It is about 130 rows above the second but 220 columns
    // right of the first, so the second is nearer.
    QTest::newRow("above the second, below the first's top") << two << QRect(QPoint(1500, 50), size) << 1;
    QTest::newRow("screen that is gone, to the right") << two << QRect(QPoint(4000, 300), size) << 1;
    QTest::newRow("screen that is gone, to the left") << two << QRect(QPoint(-3000, 300), size) << 0;
    QTest::newRow("only screen left") << QList<QRect>{left} << QRect(QPoint(2000, 300), size) << 0;
    QTest::newRow("no screen") << QList<QRect>{} << QRect(QPoint(100, 100), size) << -1;
}

void TWindowFrameTest::nearestArea()
{
    QFETCH(QList<QRect>, areas);
    QFETCH(QRect, frame);
    QFETCH(int, nearest);
    // The index is tested before it is used, since at(-1) would be out of range; without any area
    // the result must be a null rectangle.
    QCOMPARE(WindowFrame::NearestArea(areas, frame, 21), nearest < 0 ? QRect() : areas.at(nearest));
}

QTEST_APPLESS_MAIN(TWindowFrameTest)
#include "WindowFrame_test.moc"
