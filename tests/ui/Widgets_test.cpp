/*
 * Checks the group header, the static text, the starfield and the pointer confinement, mostly by
 * reading pixels from grabbed images. The group header is drawn over a backdrop in a colour of its
 * own, so that bars, caption and transparent places can be told apart by exact colour. The
 * starfield tests replace its seed source and compare its star list with its picture, and two of
 * them watch its resizing and its timer in a window that is really shown. Each test builds its own
 * widgets, so no state passes from one to another.
 */
#include "GroupHeader.h"
#include "PointerConfinement.h"
#include "Starfield.h"
#include "StaticText.h"

#include <QTest>

namespace
{

const QColor Backdrop(0, 200, 0);

// A parent in a colour that no control draws, so that whatever shows it was left transparent.
struct TBackdrop {
    // The controls placed on it are local objects declared after the backdrop, so they are
    // destroyed first and the parent has no child left to delete.
    QWidget Parent;
    explicit TBackdrop(QSize size)
    {
        Parent.resize(size);
        QPalette palette = Parent.palette();
        palette.setColor(QPalette::Window, Backdrop);
        Parent.setPalette(palette);
        Parent.setAutoFillBackground(true);
    }
    // Grabbing the parent renders its children too, so a control appears over the backdrop without
    // any window being shown.
    QImage Shot() { return Parent.grab().toImage(); }
};

// The match is exact: a blended pixel at a letter's edge counts as neither black nor white.
bool isBlack(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y) == QColor(Qt::black);
}
bool isWhite(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y) == QColor(Qt::white);
}

// Length of the left bar, read along its top row; 0 without bars.
int leftBarLength(const QImage &shot)
{
    for (int y = 0; y < shot.height(); ++y) {
        if (isBlack(shot, 0, y)) {
            int length = 0;
            // The width check ends the run when a black row reaches the image's right edge.
            while (length < shot.width() && isBlack(shot, length, y))
                ++length;
            return length;
        }
    }
    return 0;
}

} // namespace

class TWidgetsTest : public QObject
{
    Q_OBJECT
private slots:
    void groupHeaderBars_data();
    void groupHeaderBars();
    void groupHeaderWithoutRoomForBars();
    void groupHeaderDisabledEmbossed();
    void staticText();
    void starfieldStartsBeyondTheRightEdge();
    void starfieldMotion();
    void starfieldReseedsOnResize();
    void starfieldTimer();
    void pointerConfinement();
};

void TWidgetsTest::groupHeaderBars_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("width");
    QTest::newRow("score header") << QString::fromUtf8("Счет") << 126;
    QTest::newRow("new game header") << QString::fromUtf8("Новая игра") << 384;
    // The same caption at 126 and 127 pixels: one of the two widths leaves an odd number of
    // pixels, which two bars of equal length cannot share out.
    QTest::newRow("odd leftover") << QString::fromUtf8("Счет") << 127;
}

void TWidgetsTest::groupHeaderBars()
{
    QFETCH(QString, caption);
    QFETCH(int, width);

    TBackdrop backdrop(QSize(width, 17));
    TGroupHeader header(caption, &backdrop.Parent);
    header.setGeometry(0, 0, width, 17);
    const QImage shot = backdrop.Shot();

    // The bars' outline runs down the left edge: five rows tall.
    QList<int> barRows;
    for (int y = 0; y < 17; ++y)
        if (isBlack(shot, 0, y))
            barRows << y;
    QCOMPARE(barRows.size(), TGroupHeader::BarHeight);
    const int top = barRows.first(), bottom = barRows.last();
    // Five different rows spanning a distance of 4 must be adjacent, so this rules out gaps in the
    // left edge.
    QCOMPARE(bottom - top, 4);
    QCOMPARE(shot.pixelColor(0, 0), Backdrop);

    // Both lengths are counted along the top outline, from the outer edge inwards to the first
    // pixel that is not black.
    int left = 0;
    while (isBlack(shot, left, top))
        ++left;
    int right = 0;
    while (isBlack(shot, width - 1 - right, top))
        ++right;
    QCOMPARE(left, right);
    // A bar of one or two pixels would be all outline, and the check for a white inside would then
    // test nothing.
    QVERIFY(left > 2);
    // Outline black on all four sides, white inside, for both bars.
    for (int offset : {0, width - right}) {
        for (int x = offset; x < offset + left; ++x) {
            QVERIFY(isBlack(shot, x, top) && isBlack(shot, x, bottom));
            for (int y = top + 1; y < bottom; ++y) {
                const bool edge = x == offset || x == offset + left - 1;
                QVERIFY2(edge ? isBlack(shot, x, y) : isWhite(shot, x, y),
                         qPrintable(QString("%1,%2").arg(x).arg(y)));
            }
        }
    }

    // The caption's ink lies between the bars, 12 pixels (and its letters' side bearings) away from each,
    // and spans the bars' middle row.
    int inkLeft = width, inkRight = -1, inkTop = 17, inkBottom = -1;
    // The limits start at impossible values, so the first ink pixel replaces them; inkRight stays
    // -1 if there is no caption at all.
    for (int y = 0; y < 17; ++y) {
        for (int x = left; x < width - right; ++x) {
            if (shot.pixelColor(x, y) != Backdrop) {
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
                inkTop = std::min(inkTop, y);
                inkBottom = std::max(inkBottom, y);
            }
        }
    }
    QVERIFY(inkRight >= 0);
    // Counts the empty columns between bar and ink. With a width of 126, a right bar of 30 and ink
    // ending at column 82, the right gap is 126 - 30 - 1 - 82 = 13.
    const int gapLeft = inkLeft - left, gapRight = width - right - 1 - inkRight;
    QVERIFY2(gapLeft >= TGroupHeader::BarGap && gapLeft <= TGroupHeader::BarGap + 3,
             qPrintable(QString::number(gapLeft)));
    // Allows one pixel more than on the left, which leaves room for an odd leftover pixel.
    QVERIFY2(gapRight >= TGroupHeader::BarGap && gapRight <= TGroupHeader::BarGap + 4,
             qPrintable(QString::number(gapRight)));
    QVERIFY(inkTop < top + 2 && inkBottom > top + 2);
}

// Looks for white and not for black, because the caption itself is black while white belongs to
// the inside of a bar.
void TWidgetsTest::groupHeaderWithoutRoomForBars()
{
    TBackdrop backdrop(QSize(40, 17));
    TGroupHeader header(QString::fromUtf8("Новая игра"), &backdrop.Parent);
    header.setGeometry(0, 0, 40, 17);
    const QImage shot = backdrop.Shot();
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 40; ++x)
            QVERIFY(!isWhite(shot, x, y));
}

void TWidgetsTest::groupHeaderDisabledEmbossed()
{
    TBackdrop backdrop(QSize(126, 17));
    TGroupHeader header(QString::fromUtf8("Счет"), &backdrop.Parent);
    header.setGeometry(0, 0, 126, 17);
    // Both colours are read from the normal group while the header is still enabled; the disabled
    // caption must use these and not the disabled group's.
    const QColor highlight = header.palette().color(QPalette::Normal, QPalette::Light);
    const QColor shadow = header.palette().color(QPalette::Normal, QPalette::Dark);
    // With equal colours the set expected below would shrink to one member and prove nothing about
    // the two layers.
    QVERIFY(highlight != shadow);

    // Takes a new picture at each call and collects the caption's distinct colours, leaving out
    // the bars at both ends. Without bars the length is 0 and the full width is searched.
    auto captionColours = [&] {
        QSet<QRgb> colours;
        const QImage shot = backdrop.Shot();
        const int bar = leftBarLength(shot);
        for (int y = 0; y < 17; ++y)
            for (int x = bar; x < 126 - bar; ++x)
                if (shot.pixelColor(x, y) != Backdrop)
                    colours << shot.pixel(x, y);
        return colours;
    };
    // Exactly one colour: smoothed letter edges would add blended shades to the set.
    QCOMPARE(captionColours(), QSet<QRgb>{QColor(Qt::black).rgb()});
    header.setEnabled(false);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(captionColours(), (QSet<QRgb>{highlight.rgb(), shadow.rgb()}));
}

void TWidgetsTest::staticText()
{
    // The waiting panel: its own colour and a bold font, which the text takes over.
    QWidget panel;
    panel.resize(250, 57);
    QPalette palette = panel.palette();
    palette.setColor(QPalette::Window, QColor(0xD4, 0xD0, 0xC8));
    panel.setPalette(palette);
    QFont bold = panel.font();
    bold.setBold(true);
    bold.setPixelSize(13);
    panel.setFont(bold);
    TStaticText text(QString::fromUtf8("Ожидание подключения... and more than fits"), &panel);
    text.setGeometry(27, 21, 194, 40);
    // The text was given no font of its own, so a bold one must have come from the panel.
    QVERIFY(text.font().bold());

    const QImage shot = text.grab().toImage();
    const QColor face(0xD4, 0xD0, 0xC8);
    // 999 lies outside the 194 x 40 picture, so a text that draws nothing fails the checks on the
    // left and top.
    int inkLeft = 999, inkTop = 999, inkBottom = -1;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (shot.pixelColor(x, y) != face) {
                inkLeft = std::min(inkLeft, x);
                inkTop = std::min(inkTop, y);
                inkBottom = std::max(inkBottom, y);
            }
        }
    }
    const QFontMetrics metrics(text.font());
    // No margins: the first letter starts at the left edge and the line at the top; no wrap: one line.
    QVERIFY2(inkLeft <= 2, qPrintable(QString::number(inkLeft)));
    // A capital's top lies the ascent minus the capital height below the line's top, with one
    // pixel of tolerance for rounding.
    QVERIFY2(inkTop <= metrics.ascent() - metrics.capHeight() + 1, qPrintable(QString::number(inkTop)));
    // A wrapped second line would put ink below the height of the first.
    QVERIFY2(inkBottom < metrics.height(), qPrintable(QString::number(inkBottom)));
}

// At a width of 248 the stars must start in columns 248 to 371, up to half a width beyond the
// visible field.
void TWidgetsTest::starfieldStartsBeyondTheRightEdge()
{
    TStarfield field;
    field.resize(248, 55);
    field.SetSeedSource([] { return 4848u; });
    // A copy, not a reference, so it still holds the first set when the field is seeded again
    // below.
    const auto stars = field.Stars();
    QCOMPARE(int(stars.size()), TStarfield::StarCount);
    for (const TStarfield::TStar &star : stars) {
        QVERIFY(star.X >= 248 && star.X < 248 + 124);
        QVERIFY(star.Y >= 0 && star.Y < 55);
        QVERIFY(star.Speed >= 1 && star.Speed <= 10);
        QVERIFY(star.Grey >= 120 && star.Grey <= 239);
    }
    // The same seed builds the same stars.
    field.SetSeedSource([] { return 4848u; });
    for (int i = 0; i < TStarfield::StarCount; ++i)
        QCOMPARE(field.Stars()[i].X, stars[i].X);
}

void TWidgetsTest::starfieldMotion()
{
    TStarfield field;
    QPalette palette = field.palette();
    palette.setColor(QPalette::Window, QColor(0xD4, 0xD0, 0xC8));
    field.setPalette(palette);
    field.resize(248, 55);
    // A fixed seed repeats the same stars in every run, which the totals checked at the end rely
    // on.
    field.SetSeedSource([] { return 7u; });
    const QRgb background = QColor(0xD4, 0xD0, 0xC8).rgb();

    int reentries = 0, drawn = 0;
    for (int frame = 0; frame < 120; ++frame) {
        // Copied before the grab, because painting draws the stars and then moves them.
        const auto before = field.Stars();
        const QImage shot = field.grab().toImage(); // one paint, one frame
        // The grabbed picture may have another pixel format, so the frame is converted to it
        // before comparing.
        QCOMPARE(shot, field.Frame().convertToFormat(shot.format()));
        const auto &after = field.Stars();

        // Each star inside the field is drawn at its place before it moves; a later star wins a shared pixel.
        QImage expected(248, 55, QImage::Format_RGB32);
        expected.fill(background);
        for (const TStarfield::TStar &star : before) {
            if (star.X < 248) {
                expected.setPixel(star.X, star.Y, qRgb(star.Grey, star.Grey, star.Grey));
                ++drawn;
            }
        }
        QCOMPARE(field.Frame(), expected);

        for (int i = 0; i < TStarfield::StarCount; ++i) {
            // A star may stand on column 0 but not left of it: 5 - 5 = 0 stays, while 3 - 5 = -2
            // makes it enter again at column 248 with a new row, speed and grey.
            const int moved = before[i].X - before[i].Speed;
            if (moved >= 0) {
                QCOMPARE(after[i].X, moved);
                QCOMPARE(after[i].Y, before[i].Y);
                QCOMPARE(after[i].Speed, before[i].Speed);
                QCOMPARE(after[i].Grey, before[i].Grey);
            } else {
                ++reentries;
                QCOMPARE(after[i].X, 248);
                QVERIFY(after[i].Y >= 0 && after[i].Y < 55);
                QVERIFY(after[i].Speed >= 1 && after[i].Speed <= 10);
                QVERIFY(after[i].Grey >= 120 && after[i].Grey <= 239);
            }
        }
    }
    // These totals make sure that both branches above and the drawing were really exercised.
    QVERIFY(reentries > 50);
    QVERIFY(drawn > 1000);
}

void TWidgetsTest::starfieldReseedsOnResize()
{
    TStarfield field;
    field.resize(248, 55);
    // Shown first, because Qt holds back the resize event of a hidden widget until it is shown;
    // here it must arrive during the resize call.
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    quint32 seeds = 0;
    field.SetSeedSource([&seeds] { return ++seeds; });
    // Setting the source seeds the field at once and asks for one seed; the resize below must ask
    // for exactly one more.
    QCOMPARE(seeds, 1u);
    field.resize(100, 20);
    QCOMPARE(seeds, 2u);
    for (const TStarfield::TStar &star : field.Stars())
        QVERIFY(star.X >= 100 && star.X < 150 && star.Y < 20);
}

void TWidgetsTest::starfieldTimer()
{
    TStarfield field;
    field.resize(248, 55);
    int paints = 0;
    // Sees the field's events before the field does and counts the paints. Returning false lets
    // every event go on to the field.
    struct TCounter : QObject {
        int &Paints;
        explicit TCounter(int &paints) : Paints(paints) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            Paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter(paints);
    field.installEventFilter(&counter);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));

    field.SetActive(true);
    QVERIFY(field.Active());
    // Showing the window has already caused paints, so the timer's are counted from here.
    const int start = paints;
    QTRY_VERIFY(paints >= start + 3);

    field.SetActive(false);
    QVERIFY(!field.Active());
    // Lets an update that is already queued be painted before the count is taken, or it would look
    // like a timer still running.
    QCoreApplication::processEvents();
    const int stopped = paints;
    // Four frame intervals are long enough for a timer still running to show itself.
    QTest::qWait(4 * TStarfield::FrameInterval);
    QCOMPARE(paints, stopped);
}

// Walks through the states: nothing confined, confined, replaced, released, released twice. The
// inner block ends while a rectangle is still confined, so the destructor runs in that state.
void TWidgetsTest::pointerConfinement()
{
    const QRect first(388, 38, 299, 299);
    const QRect second(10, 20, 30, 40);
    {
        TPointerConfinement confinement;
        QVERIFY(!confinement.Current());
        confinement.Release(); // nothing to release
        confinement.Confine(first);
        QCOMPARE(confinement.Current(), std::optional<QRect>(first));
        confinement.Confine(second); // a second press replaces the rectangle
        QCOMPARE(confinement.Current(), std::optional<QRect>(second));
        confinement.Release();
        QVERIFY(!confinement.Current());
        confinement.Release();
        QVERIFY(!confinement.Current());
        confinement.Confine(first);
    } // destroyed while confining: released
}

QTEST_MAIN(TWidgetsTest)
#include "Widgets_test.moc"
