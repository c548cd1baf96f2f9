#include "GlyphArt.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <optional>

namespace GlyphArt
{
namespace
{

constexpr int GlyphSize = 16;
// Samples per pixel along each axis: the edges come out smooth against the white background.
constexpr int Sub = 4;

struct TVec {
    double X, Y;
};

struct TLight {
    double X, Y, Z;
};

// From the upper left, a little more from above, and towards the viewer.
TLight lightDirection()
{
    const double x = -1.0, y = -1.2, z = 1.4;
    const double len = std::sqrt(x * x + y * y + z * z);
    return {x / len, y / len, z / len};
}

struct TColourSum {
    double R = 0, G = 0, B = 0;
    int N = 0;
    void Add(QRgb c)
    {
        R += qRed(c);
        G += qGreen(c);
        B += qBlue(c);
        ++N;
    }
    QRgb Mean() const
    {
        if (N == 0)
            return qRgb(255, 255, 255);
        return qRgb(int(std::lround(R / N)), int(std::lround(G / N)), int(std::lround(B / N)));
    }
};

QRgb mix(QRgb a, QRgb b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    auto channel = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return qRgb(channel(qRed(a), qRed(b)), channel(qGreen(a), qGreen(b)), channel(qBlue(a), qBlue(b)));
}

// Shade of a surface point whose normal makes `intensity` with the light: flat faces get the core colour.
QRgb shade(const TRamp &ramp, double intensity, double flat)
{
    if (intensity >= flat)
        return mix(ramp.Core, ramp.Light, (intensity - flat) / (1.0 - flat));
    return mix(ramp.Dark, ramp.Core, (intensity - 0.2) / (flat - 0.2));
}

// One stroke of the saltire, seen as a half cylinder lying on the paper.
struct TStroke {
    TVec From, To;
    TVec Normal; // unit, across the stroke

    // Offset across the stroke in [-1, 1] when p lies on it.
    std::optional<double> Across(TVec p, double halfWidth) const
    {
        const double dx = To.X - From.X, dy = To.Y - From.Y;
        const double len2 = dx * dx + dy * dy;
        const double t = std::clamp(((p.X - From.X) * dx + (p.Y - From.Y) * dy) / len2, 0.0, 1.0);
        const double cx = From.X + t * dx, cy = From.Y + t * dy;
        const double ex = p.X - cx, ey = p.Y - cy;
        if (ex * ex + ey * ey >= halfWidth * halfWidth)
            return std::nullopt;
        return (ex * Normal.X + ey * Normal.Y) / halfWidth;
    }
};

constexpr double CrossHalfWidth = 2.4;
const double InvSqrt2 = 1.0 / std::sqrt(2.0);

// The "/" stroke lies on top of the "\" stroke.
const TStroke CrossStrokes[2] = {
    {{13.4, 2.6}, {2.6, 13.4}, {-InvSqrt2, -InvSqrt2}},
    {{2.6, 2.6}, {13.4, 13.4}, {InvSqrt2, -InvSqrt2}},
};

std::optional<QRgb> crossBody(TVec p, const TRamp &ramp, const TLight &light)
{
    for (const TStroke &stroke : CrossStrokes) {
        if (auto across = stroke.Across(p, CrossHalfWidth)) {
            const double u = *across;
            const double nz = std::sqrt(std::max(0.0, 1.0 - u * u));
            const double intensity =
                u * stroke.Normal.X * light.X + u * stroke.Normal.Y * light.Y + nz * light.Z;
            return shade(ramp, intensity, light.Z);
        }
    }
    return std::nullopt;
}

bool onCross(TVec p, double grow = 0.0)
{
    for (const TStroke &stroke : CrossStrokes)
        if (stroke.Across(p, CrossHalfWidth + grow))
            return true;
    return false;
}

} // namespace

QImage BigCross(const TRamp &ramp)
{
    const TLight light = lightDirection();
    const QRgb shadowNear = qRgb(0x2B, 0x22, 0x22);
    const QRgb shadowFar = qRgb(0x40, 0x35, 0x35);
    const QRgb fringe = qRgb(0xC8, 0xC8, 0xC8);
    QImage image(GlyphSize, GlyphSize, QImage::Format_ARGB32);
    for (int py = 0; py < GlyphSize; ++py) {
        for (int px = 0; px < GlyphSize; ++px) {
            TColourSum sum;
            for (int sy = 0; sy < Sub; ++sy) {
                for (int sx = 0; sx < Sub; ++sx) {
                    const TVec p{px + (sx + 0.5) / Sub, py + (sy + 0.5) / Sub};
                    if (auto body = crossBody(p, ramp, light)) {
                        sum.Add(*body);
                        continue;
                    }
                    // The cross stands a little above the paper: a hard shadow falls below and to the
                    // right of its lower half, and a soft grey fringe around that.
                    const TVec cast{p.X - 1.3, p.Y - 1.3};
                    if (p.Y > 7.5 && onCross(cast))
                        sum.Add(mix(shadowNear, shadowFar, (p.Y - 7.5) / 8.0));
                    else if (onCross({p.X - 1.6, p.Y - 1.6}, 0.9))
                        sum.Add(fringe);
                    else
                        sum.Add(qRgb(255, 255, 255));
                }
            }
            image.setPixel(px, py, sum.Mean());
        }
    }
    // The list's mask colour is the bottom-left pixel: the one pixel the board's background shows through.
    image.setPixel(0, GlyphSize - 1, qRgba(0, 0, 0, 0));
    return image;
}

QImage BigRing(const TRamp &ramp)
{
    const TLight light = lightDirection();
    const double centre = GlyphSize / 2.0;
    const double inner = 1.25, outer = 7.5;
    const double tube = (outer + inner) / 2.0, tubeRadius = (outer - inner) / 2.0;
    const QRgb shadowBlue = qRgb(0x20, 0x2B, 0x47);
    const QRgb shadowGrey = qRgb(0x41, 0x41, 0x41);

    auto ringColour = [&](TVec p) -> std::optional<QRgb> {
        const double dx = p.X - centre, dy = p.Y - centre;
        const double r = std::sqrt(dx * dx + dy * dy);
        if (r < inner || r >= outer)
            return std::nullopt;
        // A torus: the normal turns from the hole's wall over the top to the outer wall.
        const double u = (r - tube) / tubeRadius;
        const double nz = std::sqrt(std::max(0.0, 1.0 - u * u));
        const double intensity = u * (dx / r) * light.X + u * (dy / r) * light.Y + nz * light.Z;
        if (intensity < 0.25) {
            // Walls turned away from the light: outer lower right and the upper left of the hole.
            const QRgb shadow = u > 0 ? mix(shadowBlue, shadowGrey, (u - 0.5) / 0.5) : shadowBlue;
            return mix(shadow, ramp.Dark, (intensity + 0.3) / 0.55);
        }
        return shade(ramp, intensity, light.Z);
    };

    QImage image(GlyphSize, GlyphSize, QImage::Format_ARGB32);
    for (int py = 0; py < GlyphSize; ++py) {
        for (int px = 0; px < GlyphSize; ++px) {
            // The mask is one bit per pixel: a pixel belongs to the ring when its centre does.
            if (!ringColour({px + 0.5, py + 0.5})) {
                image.setPixel(px, py, qRgba(0, 0, 0, 0));
                continue;
            }
            TColourSum sum;
            for (int sy = 0; sy < Sub; ++sy)
                for (int sx = 0; sx < Sub; ++sx)
                    if (auto c = ringColour({px + (sx + 0.5) / Sub, py + (sy + 0.5) / Sub}))
                        sum.Add(*c);
            image.setPixel(px, py, sum.Mean());
        }
    }
    return image;
}

QImage AppIconImage()
{
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF board(2.5, 2.5, 43, 43);
    painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(board, 4, 4);
    painter.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 1));
    for (double line : {16.5, 31.5}) {
        painter.drawLine(QPointF(line, 3.5), QPointF(line, 44.5));
        painter.drawLine(QPointF(3.5, line), QPointF(44.5, line));
    }

    painter.setBrush(Qt::NoBrush);
    // A dark copy one pixel down and right reads as the marks' shadow, as on the board glyphs.
    auto cross = [&](const QColor &colour, QPointF offset) {
        painter.setPen(QPen(colour, 5.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(6, 6) + offset, QPointF(26, 26) + offset);
        painter.drawLine(QPointF(26, 6) + offset, QPointF(6, 26) + offset);
    };
    auto ring = [&](const QColor &colour, QPointF offset) {
        painter.setPen(QPen(colour, 5.0));
        painter.drawEllipse(QPointF(33, 33) + offset, 8.5, 8.5);
    };
    cross(QColor(0x40, 0x35, 0x35, 160), {1.2, 1.2});
    cross(QColor(0xF4, 0x43, 0x43), {0, 0});
    ring(QColor(0x20, 0x2B, 0x47, 160), {1.2, 1.2});
    ring(QColor(0x62, 0x83, 0xDB), {0, 0});
    return image;
}

} // namespace GlyphArt
