// The arithmetic between the scroll bars, the map's origin, the board view's origin and the board's growth,
// without any window.
#include "Viewport.h"

#include <QTest>
#include <climits>

namespace
{
using TGrowths = QList<unsigned>;

// Applies the growth steps in list order. An entry may join several gf flags, so {gfRight |
// gfDown} is one Grow call while two entries are two calls, and an empty list leaves the start-up
// state.
TViewport Grown(const TGrowths &growths)
{
    TViewport viewport;
    for (unsigned flags : growths)
        viewport.Grow(flags);
    return viewport;
}
} // namespace

// Qt Test runs a slot once for each row of the _data slot of the same name, and every run builds
// its own viewport, so no state passes between rows. The expected numbers follow one relation: the
// map's origin is the thumb, minus the rounded half of the maximum, plus the growth shift, minus
// 56.
class TViewportTest : public QObject
{
    Q_OBJECT
private slots:
    void barsPlaceTheMap_data();
    void barsPlaceTheMap();
    void thumbsFollowTheMap_data();
    void thumbsFollowTheMap();
    void growthMovesTheBarsMidPoints_data();
    void growthMovesTheBarsMidPoints();
    void viewFollowsTheMapsCurrentCell_data();
    void viewFollowsTheMapsCurrentCell();
    void centringClampsFarOut_data();
    void centringClampsFarOut();
    void resetComesBackOnlyForAnOriginOffTheMap_data();
    void resetComesBackOnlyForAnOriginOffTheMap();
};

void TViewportTest::barsPlaceTheMap_data()
{
    QTest::addColumn<TGrowths>("growths");
    QTest::addColumn<int>("horPosition");
    QTest::addColumn<int>("horMaximum");
    QTest::addColumn<int>("verPosition");
    QTest::addColumn<int>("verMaximum");
    QTest::addColumn<int>("mapLeft");
    QTest::addColumn<int>("mapTop");
    QTest::newRow("start-up: thumbs in the middle") << TGrowths{} << 20 << 40 << 20 << 40 << -56 << -56;
    // Worked through: thumb 0, minus half of 40, plus no shift, minus 56 gives -76.
    QTest::newRow("left and top ends") << TGrowths{} << 0 << 40 << 0 << 40 << -76 << -76;
    QTest::newRow("right and bottom ends") << TGrowths{} << 40 << 40 << 40 << 40 << -36 << -36;
    // Half of 59 is 29.5, which goes to 30; half of 77 is 38.5, which goes to 38.
    QTest::newRow("grown right: 29.5 rounds up to the even 30")
        << TGrowths{gfRight} << 20 << 59 << 20 << 40 << -56 << -56;
    // Growing left makes the shift -10, so 40 - 30 - 10 - 56 is again -56: the map has not moved,
    // although its thumb stands at 40 and no longer at 20.
    QTest::newRow("grown left: the thumb at the end shows the old middle")
        << TGrowths{gfLeft} << 40 << 59 << 20 << 40 << -56 << -56;
    QTest::newRow("38.5 rounds down to the even 38") << TGrowths{} << 38 << 77 << 0 << 40 << -56 << -76;
    // One step down and two up leave a vertical shift of 10 - 20 = -10, so the top is 0 - 39 - 10
    // - 56 = -105.
    QTest::newRow("grown down and up") << TGrowths{gfDown, gfUp, gfUp} << 20 << 40 << 0 << 78 << -56 << -105;
}

// Converts from thumbs to origin and back. The way back must return exactly the thumb it started
// from, so both directions have to round an odd maximum's half alike.
void TViewportTest::barsPlaceTheMap()
{
    QFETCH(TGrowths, growths);
    QFETCH(int, horPosition);
    QFETCH(int, horMaximum);
    QFETCH(int, verPosition);
    QFETCH(int, verMaximum);
    QFETCH(int, mapLeft);
    QFETCH(int, mapTop);
    TViewport viewport = Grown(growths);
    viewport.FollowBars(horPosition, horMaximum, verPosition, verMaximum);
    QCOMPARE(viewport.MapLeft(), mapLeft);
    QCOMPARE(viewport.MapTop(), mapTop);
    // The thumbs the bars would be given for that origin are the ones they came from.
    QCOMPARE(viewport.HorBarPosition(horMaximum), horPosition);
    QCOMPARE(viewport.VerBarPosition(verMaximum), verPosition);
}

// The opposite direction: the thumb is the centre, minus the shift, plus the rounded half of the
// maximum. One maximum serves both bars, so a row grown only sideways gives the vertical bar the
// larger maximum too.
void TViewportTest::thumbsFollowTheMap_data()
{
    QTest::addColumn<TGrowths>("growths");
    QTest::addColumn<QPoint>("centre");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("horPosition");
    QTest::addColumn<int>("verPosition");
    QTest::newRow("the origin in the middle") << TGrowths{} << QPoint(0, 0) << 40 << 20 << 20;
    // The bar clamps a position past its end; the origin itself stays.
    QTest::newRow("past the right end, inside at the top")
        << TGrowths{} << QPoint(100, -7) << 40 << 120 << 13;
    // Two steps right shift by 20, so the horizontal thumb is 0 - 20 + 39 = 19, while the
    // unshifted vertical one is 39.
    QTest::newRow("grown right twice: 20 of 78 is 19")
        << TGrowths{gfRight, gfRight} << QPoint(0, 0) << 78 << 19 << 39;
    QTest::newRow("grown left: 20 of 59 moves to 40") << TGrowths{gfLeft} << QPoint(0, 0) << 59 << 40 << 30;
    // Both directions in a single Grow call: 0 - 10 + 30 = 20 on either axis.
    QTest::newRow("grown right and down at once")
        << TGrowths{gfRight | gfDown} << QPoint(0, 0) << 59 << 20 << 20;
}

void TViewportTest::thumbsFollowTheMap()
{
    QFETCH(TGrowths, growths);
    QFETCH(QPoint, centre);
    QFETCH(int, maximum);
    QFETCH(int, horPosition);
    QFETCH(int, verPosition);
    TViewport viewport = Grown(growths);
    viewport.CenterMapOn(centre.x(), centre.y());
    QCOMPARE(viewport.HorBarPosition(maximum), horPosition);
    QCOMPARE(viewport.VerBarPosition(maximum), verPosition);
}

void TViewportTest::growthMovesTheBarsMidPoints_data()
{
    QTest::addColumn<TGrowths>("growths");
    QTest::addColumn<int>("horShift");
    QTest::addColumn<int>("verShift");
    // One Grow call without flags, unlike the empty list, which makes no call.
    QTest::newRow("no growth") << TGrowths{0} << 0 << 0;
    QTest::newRow("right") << TGrowths{gfRight} << 10 << 0;
    QTest::newRow("left") << TGrowths{gfLeft} << -10 << 0;
    QTest::newRow("down") << TGrowths{gfDown} << 0 << 10;
    QTest::newRow("up") << TGrowths{gfUp} << 0 << -10;
    QTest::newRow("left and up at once") << TGrowths{gfLeft | gfUp} << -10 << -10;
    // Opposite steps cancel: 10 + 10 - 10 = 10.
    QTest::newRow("right twice, then left") << TGrowths{gfRight, gfRight, gfLeft} << 10 << 0;
}

void TViewportTest::growthMovesTheBarsMidPoints()
{
    QFETCH(TGrowths, growths);
    QFETCH(int, horShift);
    QFETCH(int, verShift);
    const TViewport viewport = Grown(growths);
    QCOMPARE(viewport.HorShift(), horShift);
    QCOMPARE(viewport.VerShift(), verShift);
    // Growth moves neither view.
    QCOMPARE(viewport.MapLeft(), -56);
    QCOMPARE(viewport.MapTop(), -56);
}

// The board view's origin is the map's origin plus the chosen cell minus 10, so cell (70, 40)
// gives -56 + 70 - 10 = 4 and -56 + 40 - 10 = -26. Cells run from 0 to 112, with 56 in the middle.
void TViewportTest::viewFollowsTheMapsCurrentCell_data()
{
    QTest::addColumn<QPoint>("centre");
    QTest::addColumn<QPoint>("cell");
    QTest::addColumn<int>("spaceLeft");
    QTest::addColumn<int>("spaceTop");
    QTest::newRow("start-up centre") << QPoint(0, 0) << QPoint(56, 56) << -10 << -10;
    QTest::newRow("(70, 40)") << QPoint(0, 0) << QPoint(70, 40) << 4 << -26;
    QTest::newRow("top-left corner") << QPoint(0, 0) << QPoint(0, 0) << -66 << -66;
    QTest::newRow("bottom-right corner") << QPoint(0, 0) << QPoint(112, 112) << 46 << 46;
    QTest::newRow("centred on (100, -7)") << QPoint(100, -7) << QPoint(56, 56) << 90 << -17;
}

void TViewportTest::viewFollowsTheMapsCurrentCell()
{
    QFETCH(QPoint, centre);
    QFETCH(QPoint, cell);
    QFETCH(int, spaceLeft);
    QFETCH(int, spaceTop);
    TViewport viewport;
    // The map is centred first, because the expected view origin builds on the map's: a centre of
    // 100 puts the map's left at 44, and 44 + 56 - 10 = 90.
    viewport.CenterMapOn(centre.x(), centre.y());
    viewport.PlaceView(cell.x(), cell.y());
    QCOMPARE(viewport.SpaceLeft(), spaceLeft);
    QCOMPARE(viewport.SpaceTop(), spaceTop);
}

// The centre is limited to 2 to the power 30 either way before the 56 is taken off. Without a
// limit, INT_MIN - 56 would overflow an int.
void TViewportTest::centringClampsFarOut_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("mapLeft");
    QTest::addColumn<int>("mapTop");
    QTest::newRow("the ends of the integer range") << INT_MIN << INT_MAX << -(1 << 30) - 56 << (1 << 30) - 56;
    QTest::newRow("just inside the limit") << (1 << 30) << -(1 << 30) << (1 << 30) - 56 << -(1 << 30) - 56;
    QTest::newRow("just past it") << (1 << 30) + 1 << -(1 << 30) - 1 << (1 << 30) - 56 << -(1 << 30) - 56;
}

void TViewportTest::centringClampsFarOut()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, mapLeft);
    QFETCH(int, mapTop);
    TViewport viewport = Grown({gfLeft, gfDown});
    viewport.CenterMapOn(x, y);
    QCOMPARE(viewport.MapLeft(), mapLeft);
    QCOMPARE(viewport.MapTop(), mapTop);
    // Every sum the window makes from the origin stays in range.
    viewport.PlaceView(112, 112);
    // The last cell, 112, minus the view's offset of 10.
    QCOMPARE(viewport.SpaceLeft(), mapLeft + 102);
    // Half of the maximum, plus the centre (map left plus 56), plus 10 because the growth to the
    // left made the shift -10.
    QCOMPARE(viewport.HorBarPosition(40), 20 + mapLeft + 10 + 56);
}

// The map reaches 56 cells from its centre to either edge, so the origin is on it while both
// coordinates of the centre lie from -56 to 56.
void TViewportTest::resetComesBackOnlyForAnOriginOffTheMap_data()
{
    QTest::addColumn<QPoint>("centre");
    QTest::addColumn<bool>("onMap");
    QTest::newRow("the origin itself") << QPoint(0, 0) << true;
    QTest::newRow("origin in the map's last column") << QPoint(56, 0) << true;
    QTest::newRow("origin one right of the map") << QPoint(57, 0) << false;
    QTest::newRow("origin in the map's first column") << QPoint(-56, 0) << true;
    QTest::newRow("origin one left of the map") << QPoint(-57, 0) << false;
    QTest::newRow("origin above the map") << QPoint(0, -57) << false;
    QTest::newRow("origin below the map") << QPoint(0, 57) << false;
}

void TViewportTest::resetComesBackOnlyForAnOriginOffTheMap()
{
    QFETCH(QPoint, centre);
    QFETCH(bool, onMap);
    // These steps make the shifts 10 and -10, so the zeros expected after the reset prove that
    // ResetMap clears them.
    TViewport viewport = Grown({gfRight, gfUp});
    viewport.CenterMapOn(centre.x(), centre.y());
    QCOMPARE(viewport.OriginOnMap(), onMap);

    // Runs in every row, also where the origin was still on the map, and must undo both the
    // centring and the growth.
    viewport.ResetMap();
    QCOMPARE(viewport.MapLeft(), -56);
    QCOMPARE(viewport.MapTop(), -56);
    QCOMPARE(viewport.HorShift(), 0);
    QCOMPARE(viewport.VerShift(), 0);
    QVERIFY(viewport.OriginOnMap());
}

QTEST_APPLESS_MAIN(TViewportTest)
#include "Viewport_test.moc"
