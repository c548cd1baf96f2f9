/*
 * Drives an image button and checks it three ways: the rectangle and opacity it computes, the
 * pixels it paints, and the signals and paint events it produces. Solid colours stand for the
 * picture slots, so one pixel read back tells which picture was drawn, and the panel's colour
 * tells that none was. Tests that need the mouse build the window fixture, set pictures, attach
 * spies, show the window and only then send actions, because the simulated mouse needs the native
 * window. Geometry and opacity are checked on a bare button that is never shown.
 */
#include "ImageButton.h"
#include "Resources.h"

#include <QSignalSpy>
#include <QTest>
#include <QWindow>

namespace
{

// The default format has no alpha channel. Passing ARGB32 gives an image that declares one
// although its pixels are filled with an opaque colour, a difference the opacity rows depend on.
// The size has to be valid, so callers test for QSize() first.
QImage solid(QSize size, QColor colour, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(size, format);
    image.fill(colour);
    return image;
}

// The tests compare these five for exact equality with grabbed pixels, so they must stay different
// from each other; two equal ones would let a wrong picture pass.
const QColor PanelColour(0xD4, 0xD0, 0xC8);
const QColor EnabledColour(Qt::red);
const QColor HoverColour(Qt::green);
const QColor ActiveColour(Qt::blue);
const QColor DisabledColour(Qt::yellow);

// A window with a panel holding an 18 x 18 button at (10, 10), driven through the window as the
// platform would drive it, so that Qt decides which enter, leave and move events the button sees.
struct TButtonOnPanel {
    QWidget Window;
    // Panel and Button are owned through Qt parenthood: Window deletes the panel, and the panel
    // deletes the button.
    QWidget *Panel;
    TImageButton *Button;
    // The last place the pointer was sent to, in window coordinates. Presses and releases happen
    // here, which is how a row can press inside the button and release outside it. The button
    // covers 10 to 27 on both axes, so (60, 60) is outside.
    QPoint Pointer{60, 60};
    bool Held = false;

    // Leaves the window hidden, so that a test can set pictures and attach spies before the first
    // mouse event or paint.
    TButtonOnPanel()
    {
        Window.resize(100, 100);
        Panel = new QWidget(&Window);
        Panel->setGeometry(0, 0, 100, 100);
        QPalette palette = Panel->palette();
        palette.setColor(QPalette::Window, PanelColour);
        Panel->setPalette(palette);
        // A child widget does not fill its background by default. Without this the panel's colour
        // would not be behind the button, and the checks for a missing or transparent picture
        // would fail.
        Panel->setAutoFillBackground(true);
        Button = new TImageButton(Panel);
        Button->setGeometry(10, 10, 18, 18);
    }

    // Has to succeed before Do is called, as windowHandle() is null until the native window
    // exists. Returns false when the window is not exposed in time.
    bool Show()
    {
        Window.show();
        if (!QTest::qWaitForWindowExposed(&Window))
            return false;
        // The pointer may still stand where an earlier window left it; Qt ignores a move to the same place.
        QTest::mouseMove(Window.windowHandle(), Pointer + QPoint(1, 1));
        // The pointer goes to (61, 61) and then to (60, 60). Both are outside the button, so the
        // preparation adds no enter to the spies.
        QTest::mouseMove(Window.windowHandle(), Pointer);
        return true;
    }

    // Performs one word of a test row. An unknown word records a failure and returns from this
    // function only; the caller's loop is not left by it.
    void Do(const QString &action)
    {
        QWindow *window = Window.windowHandle();
        if (action == "in" || action == "out") {
            Pointer = action == "in" ? QPoint(15, 15) : QPoint(60, 60);
            QTest::mouseMove(window, Pointer);
        } else if (action == "press") {
            // A press goes to the window at Pointer, not to the button directly, so Qt's own hit
            // testing and mouse grabbing decide who receives it.
            QTest::mousePress(window, Qt::LeftButton, {}, Pointer);
        } else if (action == "release") {
            QTest::mouseRelease(window, Qt::LeftButton, {}, Pointer);
        } else if (action == "dbl") {
            // Sends the complete double click, presses and releases included, so a row needs no
            // press or release around it.
            QTest::mouseDClick(window, Qt::LeftButton, {}, Pointer);
        } else if (action == "disable" || action == "enable") {
            Button->setEnabled(action == "enable");
        } else if (action == "panel-off" || action == "panel-on") {
            // Disables the button by inheritance only: isEnabled() turns false, but the flag set
            // through the button's own setEnabled is kept and counts again once the panel is back.
            Panel->setEnabled(action == "panel-on");
        } else {
            QFAIL(qPrintable("unknown action " + action));
        }
    }

    // Window position (15, 15) is (5, 5) inside the button. The grab renders the widgets on the
    // spot, so it also makes the button paint in its present state.
    QColor Look() { return Window.grab().toImage().pixelColor(15, 15); }
};

// Translates a letter of the states column; N, like any letter other than H, A and D, means
// normal.
TImageButtonState stateOf(QChar letter)
{
    switch (letter.toLatin1()) {
    case 'H':
        return ibsHover;
    case 'A':
        return ibsActive;
    case 'D':
        return ibsDisabled;
    default:
        return ibsNormal;
    }
}

} // namespace

// Qt Test runs the private slots in the order declared and uses a slot ending in _data to fill the
// table of the slot it is named after. The class has no fields, so a test inherits nothing from
// the one before except what the application keeps, such as the pointer's place.
class TImageButtonTest : public QObject
{
    Q_OBJECT
private slots:
    void construction();
    void pictureRect_data();
    void pictureRect();
    void transitions_data();
    void transitions();
    void showLastTurnPicture_data();
    void showLastTurnPicture();
    void opacity_data();
    void opacity();
    void autoSizeFollowsStatePicture();
    void newPictureRepaints();
    void indexedPictureNeedsNoPaletteRealized();
    void progress_data();
    void progress();
};

void TImageButtonTest::construction()
{
    TImageButton button;
    QCOMPARE(button.size(), QSize(105, 105));
    QCOMPARE(button.ButtonState(), ibsNormal);
    QVERIFY(button.EnabledPicture().Empty());
    QVERIFY(button.StatePicture().Empty());
}

// Halves are cut towards zero throughout, both in the scaled size and in the centring offset. The
// rows with odd differences fix this rounding.
void TImageButtonTest::pictureRect_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("control");
    QTest::addColumn<bool>("center");
    QTest::addColumn<bool>("stretch");
    QTest::addColumn<bool>("proportional");
    QTest::addColumn<QRect>("expected");

    const QSize b18(18, 18);
    QTest::newRow("16x16 natural") << QSize(16, 16) << b18 << false << false << false << QRect(0, 0, 16, 16);
    // The offset is (18 - 16) / 2 = 1 on both axes.
    QTest::newRow("16x16 centred") << QSize(16, 16) << b18 << true << false << false << QRect(1, 1, 16, 16);
    QTest::newRow("16x16 stretched") << QSize(16, 16) << b18 << false << true << false << QRect(0, 0, 18, 18);
    QTest::newRow("16x16 proportional never grows")
        << QSize(16, 16) << b18 << false << false << true << QRect(0, 0, 16, 16);
    // (18 - 21) / 2 is -1.5 and gives -1, not -2: the picture loses one pixel at the left and top
    // and two at the right and bottom.
    QTest::newRow("21x21 centred overhangs")
        << QSize(21, 21) << b18 << true << false << false << QRect(-1, -1, 21, 21);
    // The width is the tighter side: 32 becomes 18, and the height follows as 16 * 18 / 32 = 9.
    QTest::newRow("32x16 proportional shrinks")
        << QSize(32, 16) << b18 << false << false << true << QRect(0, 0, 18, 9);
    // The same 18 x 9 result, placed at (18 - 9) / 2 = 4.5, cut to 4.
    QTest::newRow("32x16 proportional centred")
        << QSize(32, 16) << b18 << true << false << true << QRect(0, 4, 18, 9);
    // The height is the tighter side: 40 becomes 50, and the width follows as 10 * 50 / 40 = 12.5,
    // cut to 12.
    QTest::newRow("10x40 stretched proportional")
        << QSize(10, 40) << QSize(100, 50) << false << true << true << QRect(0, 0, 12, 50);
    // Centring uses the width already cut to 12: (100 - 12) / 2 = 44.
    QTest::newRow("10x40 stretched proportional centred")
        << QSize(10, 40) << QSize(100, 50) << true << true << true << QRect(44, 0, 12, 50);
    QTest::newRow("10x40 fits, proportional alone keeps it")
        << QSize(10, 40) << QSize(100, 50) << false << false << true << QRect(0, 0, 10, 40);
    // Though wider than tall, the picture is limited by the flat control: 50 becomes 20 and 60
    // becomes 60 * 20 / 50 = 24. Choosing the side by the picture's shape alone would give a
    // rectangle 83 high.
    QTest::newRow("wide picture limited by the height")
        << QSize(60, 50) << QSize(100, 20) << false << true << true << QRect(0, 0, 24, 20);
    QTest::newRow("square picture limited by the width")
        << QSize(30, 30) << QSize(10, 20) << false << false << true << QRect(0, 0, 10, 10);
    QTest::newRow("40x10 stretched proportional")
        << QSize(40, 10) << QSize(100, 50) << false << true << true << QRect(0, 0, 100, 25);
    QTest::newRow("no picture, stretched fills")
        << QSize() << b18 << false << true << false << QRect(0, 0, 18, 18);
    // A missing picture counts as 0 x 0, so centring puts an empty rectangle at 18 / 2 = 9. The
    // proportional scaling must not divide by that zero size.
    QTest::newRow("no picture, proportional centred")
        << QSize() << b18 << true << false << true << QRect(9, 9, 0, 0);
}

void TImageButtonTest::pictureRect()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, control);
    QFETCH(bool, center);
    QFETCH(bool, stretch);
    QFETCH(bool, proportional);
    QFETCH(QRect, expected);

    TImageButton button;
    button.resize(control);
    // QSize() is -1 x -1 and therefore invalid; such rows leave the button without a picture.
    if (picture.isValid())
        button.SetEnabledPicture(solid(picture, EnabledColour));
    button.SetCenter(center);
    button.SetStretch(stretch);
    button.SetProportional(proportional);
    QCOMPARE(button.PictureRect(), expected);

    // The paint puts the picture exactly there, scaled.
    const QImage shot = button.grab().toImage();
    // The rectangle is checked in both directions: red inside it and no red outside. An
    // overhanging one, such as -1 to 19, is tested only over the 18 pixels that exist. Without a
    // picture no pixel may be red, even where the stretched rectangle fills the control.
    for (int y = 0; y < control.height(); ++y)
        for (int x = 0; x < control.width(); ++x)
            QCOMPARE(shot.pixelColor(x, y) == EnabledColour, picture.isValid() && expected.contains(x, y));
}

// The actions and states columns are lists separated by single spaces, with one state for each
// action. The four numbers are totals for the whole row.
void TImageButtonTest::transitions_data()
{
    QTest::addColumn<QString>("pictures"); // E, H, A, D: which of the four holders have a picture
    QTest::addColumn<QString>("actions");
    QTest::addColumn<QString>("states"); // the state after each action
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("enters");
    QTest::addColumn<int>("leaves");
    QTest::addColumn<int>("doubleClicks");

    auto row = [](const char *name, const char *pictures, const char *actions, const char *states, int clicks,
                  int enters, int leaves, int doubleClicks) {
        QTest::newRow(name) << QString(pictures) << QString(actions) << QString(states) << clicks << enters
                            << leaves << doubleClicks;
    };
    // clang-format off
    row("no pictures: only normal and disabled, clicks still fire",
        "",     "in press release out disable enable",           "N N N N D N",       1, 0, 0, 0);
    // The second click comes from the press that leaves and returns before its release. Enters and
    // leaves stay 0 although the pointer crosses the edge, because the button never changes to
    // hover.
    row("only the normal picture never changes its look",
        "E",    "in press release out in press out in release", "N N N N N N N N N", 2, 0, 0, 0);
    row("all pictures: hover, active, hover, normal",
        "EHAD", "in press release out",                          "H A H N",           1, 1, 1, 0);
    // With no normal picture to go back to, the button stays in hover. The second "in" finds it
    // there already, hence one enter and no leave.
    row("hover without the normal picture stays after leaving",
        "H",    "in out in out",                                 "H H H H",           0, 1, 0, 0);
    row("active without hover returns to normal on release",
        "EA",   "in press release",                              "N A N",             1, 0, 0, 0);
    row("press, leave, release outside: no click",
        "EHAD", "in press out release",                          "H A N N",           0, 1, 1, 0);
    // Coming back with the button still held gives hover, not active. That return counts as a
    // second enter, and the release inside still clicks.
    row("press, leave, return, release: click, hover look inside",
        "EHAD", "in press out in release",                       "H A N H H",         1, 2, 1, 0);
    row("press, leave, release outside with only the normal picture",
        "E",    "in press out release",                          "N N N N",           0, 0, 0, 0);
    row("double click: one click, no second press look",
        "EHA",  "in dbl",                                        "H H",               1, 1, 0, 1);
    // Enabling does not look at the pointer, so the state is normal until the pointer enters
    // again. The "out" step happens in normal and is not counted as a leave.
    row("enabling lands in normal even under the pointer",
        "EHAD", "in disable enable out in",                      "H D N N H",         0, 2, 0, 0);
    row("disabled without a picture draws nothing until enabled",
        "EH",   "disable in press release enable",               "D D D D N",         0, 0, 0, 0);
    // The state follows the button's own enabled flag, which the panel does not touch, so it stays
    // normal while Qt withholds the mouse.
    row("a disabled panel keeps the button's look and its clicks away",
        "E",    "panel-off in press release panel-on",           "N N N N N",         0, 0, 0, 0);
    // Disabling a button that its panel already disables changes nothing in effect, so Qt sends it
    // no event. The expected D depends on the paint made by Look before the state is read.
    row("the button's own flag changed under a disabled panel",
        "EHAD", "panel-off disable panel-on enable",             "N D D N",           0, 0, 0, 0);
    // clang-format on
}

void TImageButtonTest::transitions()
{
    QFETCH(QString, pictures);
    QFETCH(QString, actions);
    QFETCH(QString, states);
    QFETCH(int, clicks);
    QFETCH(int, enters);
    QFETCH(int, leaves);
    QFETCH(int, doubleClicks);

    TButtonOnPanel fixture;
    TImageButton &button = *fixture.Button;
    const QSize size(18, 18);
    if (pictures.contains('E'))
        button.SetEnabledPicture(solid(size, EnabledColour));
    if (pictures.contains('H'))
        button.SetHoverPicture(solid(size, HoverColour));
    if (pictures.contains('A'))
        button.SetActivePicture(solid(size, ActiveColour));
    if (pictures.contains('D'))
        button.SetDisabledPicture(solid(size, DisabledColour));
    // The spies are attached before the window is shown, so an enter or a click caused by showing
    // it would be counted and fail the row.
    QSignalSpy clickSpy(&button, &TImageButton::clicked);
    QSignalSpy enterSpy(&button, &TImageButton::OnMouseEnter);
    QSignalSpy leaveSpy(&button, &TImageButton::OnMouseLeave);
    QSignalSpy doubleSpy(&button, &TImageButton::OnDblClick);
    QVERIFY(fixture.Show());

    const QStringList steps = actions.split(' ');
    const QStringList expected = states.split(' ');
    // Guards the loop below, which reads expected[i] for each step.
    QCOMPARE(steps.size(), expected.size());
    for (int i = 0; i < steps.size(); ++i) {
        fixture.Do(steps[i]);
        // The look first: a paint is where the button catches up with a flag Qt did not report.
        const QColor look = fixture.Look();
        const TImageButtonState state = stateOf(expected[i][0]);
        QVERIFY2(
            button.ButtonState() == state,
            qPrintable(
                QString("after step %1 (%2): state %3").arg(i).arg(steps[i]).arg(int(button.ButtonState()))));
        // Indexed by the state's number, so the order has to follow the values of ibsNormal,
        // ibsHover, ibsActive and ibsDisabled.
        const QColor colours[] = {EnabledColour, HoverColour, ActiveColour, DisabledColour};
        // A state can be reached without having a picture. With pictures "EH" a disabled button
        // has an empty StatePicture, and the panel's colour is expected instead of yellow.
        QCOMPARE(look, button.StatePicture().Empty() ? PanelColour : colours[state]);
    }
    QCOMPARE(clickSpy.count(), clicks);
    QCOMPARE(enterSpy.count(), enters);
    QCOMPARE(leaveSpy.count(), leaves);
    QCOMPARE(doubleSpy.count(), doubleClicks);
}

void TImageButtonTest::showLastTurnPicture_data()
{
    QTest::addColumn<bool>("transparent");
    QTest::newRow("transparent: the panel shows through the white") << true;
    QTest::newRow("opaque: the white is drawn") << false;
}

// Compares the whole 18 x 18 area with the source picture. Pixels 16 and 17 on either axis lie
// beyond the picture and show the panel in both rows; within it, anything not red counts as white.
void TImageButtonTest::showLastTurnPicture()
{
    QFETCH(bool, transparent);
    TButtonOnPanel fixture;
    TImageButton &button = *fixture.Button;
    button.SetTransparent(transparent);
    const QImage picture = ShowLastTurnPicture();
    button.SetEnabledPicture(picture);
    QVERIFY(!button.Opaque()); // the 2-pixel strip at the right and bottom always needs the panel

    const QImage shot = fixture.Window.grab().toImage();
    const QColor red(244, 67, 67);
    for (int y = 0; y < 18; ++y) {
        for (int x = 0; x < 18; ++x) {
            QColor expected = PanelColour;
            if (x < 16 && y < 16) {
                const bool isRed = picture.pixelColor(x, y) == red;
                // For a pixel that is not red, the transparent row expects the panel and the
                // opaque row expects white.
                expected = isRed ? red : transparent ? PanelColour : QColor(Qt::white);
            }
            // The button stands at (10, 10) in the window, hence the shift.
            QVERIFY2(shot.pixelColor(10 + x, 10 + y) == expected,
                     qPrintable(QString("pixel %1,%2").arg(x).arg(y)));
        }
    }
}

// Opaque is expected only when the picture covers all 18 x 18 pixels, has no alpha channel and is
// not set transparent.
void TImageButtonTest::opacity_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<bool>("alpha");
    QTest::addColumn<bool>("transparent");
    QTest::addColumn<bool>("center");
    QTest::addColumn<bool>("stretch");
    QTest::addColumn<bool>("opaque");

    QTest::newRow("picture covering the button") << QSize(18, 18) << false << false << false << false << true;
    QTest::newRow("smaller picture leaves a strip")
        << QSize(16, 16) << false << false << false << false << false;
    QTest::newRow("smaller picture stretched") << QSize(16, 16) << false << false << false << true << true;
    // Centred at -1, the picture reaches from -1 to 19 and so covers 0 to 17.
    QTest::newRow("larger picture centred") << QSize(21, 21) << false << false << true << false << true;
    // Centred at 1, the picture covers 1 to 16 and leaves pixels 0 and 17 to the panel.
    QTest::newRow("centred picture leaves a border")
        << QSize(16, 16) << false << false << true << false << false;
    QTest::newRow("transparent picture") << QSize(18, 18) << false << true << false << false << false;
    // Each pixel is in fact opaque; the format alone decides, so no scan of the pixels is
    // expected.
    QTest::newRow("picture with an alpha channel")
        << QSize(18, 18) << true << false << false << false << false;
    QTest::newRow("no picture") << QSize() << false << false << false << false << false;
}

void TImageButtonTest::opacity()
{
    QFETCH(QSize, picture);
    QFETCH(bool, alpha);
    QFETCH(bool, transparent);
    QFETCH(bool, center);
    QFETCH(bool, stretch);
    QFETCH(bool, opaque);

    TImageButton button;
    button.resize(18, 18);
    button.SetTransparent(transparent);
    button.SetCenter(center);
    button.SetStretch(stretch);
    if (picture.isValid())
        button.SetEnabledPicture(
            solid(picture, EnabledColour, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32));
    QCOMPARE(button.Opaque(), opaque);
}

void TImageButtonTest::autoSizeFollowsStatePicture()
{
    TButtonOnPanel fixture;
    TImageButton &button = *fixture.Button;
    button.SetEnabledPicture(solid({16, 16}, EnabledColour));
    button.SetHoverPicture(solid({24, 20}, HoverColour));
    // Setting pictures does not resize the button while auto size is off; switching it on resizes
    // at once.
    QCOMPARE(button.size(), QSize(18, 18));
    button.SetAutoSize(true);
    QCOMPARE(button.size(), QSize(16, 16));
    QVERIFY(fixture.Show());

    fixture.Do("in");
    QCOMPARE(button.ButtonState(), ibsHover);
    // The pointer at (15, 15) is inside the button at both sizes, so the resize itself cannot
    // cause another enter or leave.
    QCOMPARE(button.size(), QSize(24, 20));
    fixture.Do("out");
    QCOMPARE(button.size(), QSize(16, 16));
    // The disabled state has no picture: the button keeps its size instead of vanishing.
    button.setEnabled(false);
    QCOMPARE(button.ButtonState(), ibsDisabled);
    QCOMPARE(button.size(), QSize(16, 16));
    QCOMPARE(button.pos(), QPoint(10, 10));
}

namespace
{
// Counts paint events sent to the object it is installed on. It returns false so that they still
// reach the widget; true would swallow the paint.
struct TPaintCounter : QObject {
    int Paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};
} // namespace

void TImageButtonTest::newPictureRepaints()
{
    TButtonOnPanel fixture;
    TImageButton &button = *fixture.Button;
    button.SetEnabledPicture(solid({18, 18}, EnabledColour));
    QVERIFY(fixture.Show());
    TPaintCounter counter;
    button.installEventFilter(&counter);
    // Delivers the paints left over from showing the window before the count is reset. Otherwise
    // one of them could pass for the repaint under test.
    QCoreApplication::processEvents();
    counter.Paints = 0;

    // Any holder's change repaints, even one whose state is not showing.
    button.SetHoverPicture(solid({18, 18}, HoverColour));
    // A repaint asked for with update() arrives through the event loop, so the check has to wait
    // for it.
    QTRY_VERIFY(counter.Paints > 0);
    QCOMPARE(button.ButtonState(), ibsNormal);
    QCOMPARE(fixture.Look(), EnabledColour);
}

void TImageButtonTest::indexedPictureNeedsNoPaletteRealized()
{
    // Qt draws every picture in true colour, so no picture ever has a palette to announce: an indexed picture
    // shows its own colours at its first paint, and a new colour table at the next one.
    QImage indexed(18, 18, QImage::Format_Indexed8);
    // Index 0 is green and index 1 red. The image is filled with index 1, so a lookup of the wrong
    // entry would show as green.
    indexed.setColorTable({HoverColour.rgb(), EnabledColour.rgb()});
    indexed.fill(1);
    TButtonOnPanel fixture;
    TImageButton &button = *fixture.Button;
    button.SetEnabledPicture(indexed);
    QVERIFY(!button.NotifyPaletteChange());
    QVERIFY(fixture.Show());
    QCOMPARE(fixture.Look(), EnabledColour);

    // Only the table changes. The pixels still hold index 1, which now means blue.
    indexed.setColorTable({HoverColour.rgb(), ActiveColour.rgb()});
    button.SetEnabledPicture(indexed);
    QVERIFY(!button.NotifyPaletteChange());
    QCOMPARE(fixture.Look(), ActiveColour);
}

// A paint during the signal is expected only if the button displays incrementally and the loader
// asks for a redraw; either one alone gives 0.
void TImageButtonTest::progress_data()
{
    QTest::addColumn<bool>("incremental");
    QTest::addColumn<bool>("redrawNow");
    QTest::addColumn<int>("paintsAtOnce");
    QTest::newRow("incremental display, redraw asked") << true << true << 1;
    QTest::newRow("incremental display, no redraw asked") << true << false << 0;
    QTest::newRow("no incremental display") << false << true << 0;
}

void TImageButtonTest::progress()
{
    QFETCH(bool, incremental);
    QFETCH(bool, redrawNow);
    QFETCH(int, paintsAtOnce);

    TButtonOnPanel fixture;
    TImageButton &button = *fixture.Button;
    button.SetIncrementalDisplay(incremental);
    QVERIFY(fixture.Show());
    QCoreApplication::processEvents();
    TPaintCounter counter;
    button.installEventFilter(&counter);
    QSignalSpy progressSpy(&button, &TImageButton::OnProgress);

    // As a loader decoding into one of the holders would report.
    emit button.ActivePicture().progress(&button.ActivePicture(), TProgressStage::psRunning, 40, redrawNow,
                                         QRect(1, 2, 3, 4), "decoding");
    // No events are processed between the signal and this line, so a counted paint was made
    // synchronously. One merely scheduled would leave the count at 0.
    QCOMPARE(counter.Paints, paintsAtOnce);
    // The report is passed on exactly once in each row, whether or not it caused a paint.
    QCOMPARE(progressSpy.count(), 1);
    const QList<QVariant> arguments = progressSpy.first();
    // The first argument identifies the holder that is loading, so a listener can tell the four
    // apart.
    QCOMPARE(arguments.at(0).value<TPicture *>(), &button.ActivePicture());
    QCOMPARE(arguments.at(1).value<TProgressStage>(), TProgressStage::psRunning);
    QCOMPARE(arguments.at(2).toInt(), 40);
    QCOMPARE(arguments.at(3).toBool(), redrawNow);
    QCOMPARE(arguments.at(4).toRect(), QRect(1, 2, 3, 4));
    QCOMPARE(arguments.at(5).toString(), QString("decoding"));
}

QTEST_MAIN(TImageButtonTest)
#include "ImageButton_test.moc"
