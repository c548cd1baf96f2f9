/*
 * Compares the game's drawn pictures pixel by pixel with what they should show: the 3 x 3 and 16 x
 * 16 marks, the last turn picture and the program icon. The mark tests run once for each row of
 * their _data function. They share one index order, 0 red cross, 1 blue ring, 2 and 3 the scored
 * pair, so index % 2 gives the shape and also the index of the plain mark. The big marks are
 * shaded, so their colours are checked within limits, while their masks and the small marks must
 * match exactly.
 */
#include "GlyphArt.h"
#include "Resources.h"

#include <QTest>

namespace
{

// The small marks and the icon are matched to these values exactly, so a changed tone in the art
// has to be changed here too.
const QColor Red(0xF4, 0x43, 0x43);
const QColor Blue(0x62, 0x83, 0xDB);
const QColor PaleRed(0xF4, 0xDC, 0xDC);
const QColor PaleBlue(0xC5, 0xCB, 0xDB);

// Weighted grey from 0 to 255, in which green counts most and blue least.
int luminance(QRgb c)
{
    return qGray(c);
}

// True for alpha 0 alone. A half-transparent pixel would count as solid, which is why
// bigGlyphMasks first requires each alpha to be 0 or 255.
bool masked(const QImage &image, int x, int y)
{
    return qAlpha(image.pixel(x, y)) == 0;
}

} // namespace

class TGlyphsTest : public QObject
{
    Q_OBJECT
private slots:
    void smallGlyphs_data();
    void smallGlyphs();
    void showLastTurnPicture();
    void bigGlyphMasks_data();
    void bigGlyphMasks();
    void bigGlyphColours_data();
    void bigGlyphColours();
    void drawingGoesThroughTheMask();
    void appIcon();
};

void TGlyphsTest::smallGlyphs_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("pattern"); // rows top to bottom, '#' set, '.' white
    QTest::addColumn<QColor>("colour");
    QTest::newRow("red cross") << 0 << "#.#|.#.|#.#" << Red;
    QTest::newRow("blue ring") << 1 << "###|#.#|###" << Blue;
    QTest::newRow("scored red cross") << 2 << "#.#|.#.|#.#" << PaleRed;
    QTest::newRow("scored blue ring") << 3 << "###|#.#|###" << PaleBlue;
}

void TGlyphsTest::smallGlyphs()
{
    QFETCH(int, index);
    QFETCH(QString, pattern);
    QFETCH(QColor, colour);

    QCOMPARE(ilSmall().Count(), 4);
    const QImage &glyph = ilSmall().Image(index);
    QCOMPARE(glyph.size(), QSize(3, 3));
    // "#.#|.#.|#.#" becomes three strings, so the row comes first: rows[1][1] is the centre of the
    // cross.
    const QStringList rows = pattern.split('|');
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            // QColor's equality includes alpha, and both expected colours are opaque, so a
            // transparent pixel fails even where its colour is right.
            const QColor expected = rows[y][x] == '#' ? colour : QColor(Qt::white);
            // No pixel of the map's glyphs is masked.
            QCOMPARE(glyph.pixelColor(x, y), expected);
        }
    }
}

void TGlyphsTest::showLastTurnPicture()
{
    // Each row reads the same both ways and row y equals row 15 - y; an edit to the pattern has to
    // keep both halves in step.
    const char *const rows[16] = {
        "................", ".....######.....", "...##########...", "..####.##.####..",
        "..##...##...##..", ".###...##...###.", ".##..........##.", ".#####.##.#####.",
        ".#####.##.#####.", ".##..........##.", ".###...##...###.", "..##...##...##..",
        "..####.##.####..", "...##########...", ".....######.....", "................",
    };
    const QImage picture = ShowLastTurnPicture();
    QCOMPARE(picture.size(), QSize(16, 16));
    // Depth 24 rules out QImage's 32-bit formats, including RGB32, which has no alpha channel
    // either.
    QCOMPARE(picture.depth(), 24);
    QVERIFY(!picture.hasAlphaChannel());
    // QColor(244, 67, 67) is Red again, written in decimal.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            QCOMPARE(picture.pixelColor(x, y), rows[y][x] == '#' ? QColor(244, 67, 67) : QColor(Qt::white));
}

void TGlyphsTest::bigGlyphMasks_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("red cross") << 0;
    QTest::newRow("blue ring") << 1;
    QTest::newRow("scored red cross") << 2;
    QTest::newRow("scored blue ring") << 3;
}

void TGlyphsTest::bigGlyphMasks()
{
    QFETCH(int, index);
    QCOMPARE(ilBig().Count(), 4);
    const QImage &glyph = ilBig().Image(index);
    QCOMPARE(glyph.size(), QSize(16, 16));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            QVERIFY(qAlpha(glyph.pixel(x, y)) == 0 || qAlpha(glyph.pixel(x, y)) == 255);

    // Even indexes are crosses, odd ones rings.
    if (index % 2 == 0) {
        // The cross lies on opaque white; only the bottom-left pixel lets the cell through.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                QCOMPARE(masked(glyph, x, y), x == 0 && y == 15);
        QCOMPARE(glyph.pixelColor(15, 0), QColor(Qt::white));
    } else {
        // Of the 4 x 4 block checked next, the inner four pixels must be masked and the twelve
        // around them solid.
        for (QPoint corner : {QPoint(0, 0), QPoint(15, 0), QPoint(0, 15), QPoint(15, 15)})
            QVERIFY(masked(glyph, corner.x(), corner.y()));
        // A hole of 2 x 2 pixels, ringed by the ring.
        for (int y = 6; y <= 9; ++y)
            for (int x = 6; x <= 9; ++x)
                QCOMPARE(masked(glyph, x, y), x >= 7 && x <= 8 && y >= 7 && y <= 8);
        // Nearly the whole square: the ring reaches within a pixel of every edge.
        for (QPoint edge : {QPoint(8, 1), QPoint(1, 8), QPoint(14, 8), QPoint(8, 14)})
            QVERIFY(!masked(glyph, edge.x(), edge.y()));
    }
    // A scored glyph has the very same mask as its plain one.
    const QImage &plain = ilBig().Image(index % 2);
    // Marks 2 and 3 are held against 0 and 1; for 0 and 1 the mark is compared with itself.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            QCOMPARE(masked(glyph, x, y), masked(plain, x, y));
}

void TGlyphsTest::bigGlyphColours_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QColor>("core");
    QTest::newRow("red cross") << 0 << Red;
    QTest::newRow("blue ring") << 1 << Blue;
    QTest::newRow("scored red cross") << 2 << PaleRed;
    QTest::newRow("scored blue ring") << 3 << PaleBlue;
}

void TGlyphsTest::bigGlyphColours()
{
    QFETCH(int, index);
    QFETCH(QColor, core);
    const QImage &glyph = ilBig().Image(index);

    // Somewhere on the body's flat top the mark shows its own colour, give or take the shading.
    int nearest = 255 * 3;
    // Finds the solid pixel closest to the core colour by the sum of the three channel
    // differences. Against Red, a pixel (0xF0, 0x45, 0x43) gives 4 + 2 + 0 = 6. The start value,
    // 765, is the largest possible sum, so a wholly masked mark fails.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const QColor c = glyph.pixelColor(x, y);
            if (!masked(glyph, x, y))
                nearest =
                    std::min(nearest, std::abs(c.red() - core.red()) + std::abs(c.green() - core.green()) +
                                          std::abs(c.blue() - core.blue()));
        }
    }
    // The 12 is shared by the three channels, not allowed to each.
    QVERIFY2(nearest <= 12, qPrintable(QString::number(nearest)));

    // Lit from the upper left: the upper-left part of the body is brighter than the lower-right part,
    // and the darkest pixels are the near-black shadow.
    int darkest = 255;
    // Masked pixels are left out, since black stored under zero alpha would pass for the shadow.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (!masked(glyph, x, y))
                darkest = std::min(darkest, luminance(glyph.pixel(x, y)));
    QVERIFY2(darkest < 0x50, qPrintable(QString::number(darkest)));
    // The two points mirror each other through the centre (3 + 12 = 15, 4 + 11 = 15), so on a ring
    // they differ by the light. Crosses are not compared this way.
    if (index % 2 == 1)
        QVERIFY(luminance(glyph.pixel(3, 4)) > luminance(glyph.pixel(12, 11)));
}

void TGlyphsTest::drawingGoesThroughTheMask()
{
    // RGB32 keeps every pixel opaque, so the cell can be compared directly with the solid pixels
    // of the mark.
    QImage cell(16, 16, QImage::Format_RGB32);
    const QColor background(0, 200, 0);
    for (int index = 0; index < 4; ++index) {
        // Filled anew for each mark; otherwise the previous one would show through the masked
        // pixels.
        cell.fill(background);
        QPainter painter(&cell);
        ilBig().Draw(painter, 0, 0, index);
        painter.end();
        const QImage &glyph = ilBig().Image(index);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                QCOMPARE(cell.pixelColor(x, y), masked(glyph, x, y) ? background : glyph.pixelColor(x, y));
    }
}

void TGlyphsTest::appIcon()
{
    const QImage icon = AppIconImage();
    QCOMPARE(icon.size(), QSize(48, 48));
    QCOMPARE(icon.depth(), 32);
    QVERIFY(icon.hasAlphaChannel());
    bool red = false, blue = false;
    for (int y = 0; y < 48; ++y) {
        // One opaque pixel of each exact colour is enough, wherever it lies in the icon.
        for (int x = 0; x < 48; ++x) {
            red = red || icon.pixelColor(x, y) == Red;
            blue = blue || icon.pixelColor(x, y) == Blue;
        }
    }
    QVERIFY(red && blue);
    QVERIFY(AppIcon().availableSizes().contains(QSize(48, 48)));
}

// The class is declared in a source file, so its generated code comes from the .moc include, which
// has to stay below the class.
QTEST_MAIN(TGlyphsTest)
#include "Glyphs_test.moc"
