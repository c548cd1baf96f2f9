#pragma once

#include <QImage>

// The shaded artwork of the board view's glyphs and the window icon, painted once at start-up.
// Light comes from the upper left; a glyph's body colours are a ramp from its shaded to its lit edge.
namespace GlyphArt
{

struct TRamp {
    QRgb Dark;
    QRgb Core;
    QRgb Light;
};

// Red: #F44343 lit towards #FAABAB, shaded towards #D53B3B. Scored: pale pink.
inline constexpr TRamp RedRamp{0xFFD53B3B, 0xFFF44343, 0xFFFAABAB};
inline constexpr TRamp ScoredRedRamp{0xFFEDD3D3, 0xFFF4DCDC, 0xFFF9EDED};
// Blue: #6283DB lit towards #A6B9EB. Scored: pale grey-blue.
inline constexpr TRamp BlueRamp{0xFF4A66B5, 0xFF6283DB, 0xFFA6B9EB};
inline constexpr TRamp ScoredBlueRamp{0xFFB5BCCF, 0xFFC5CBDB, 0xFFE2E5ED};

// 16 x 16 saltire on opaque white; only the bottom-left pixel is transparent (the list's mask colour).
QImage BigCross(const TRamp &ramp);
// 16 x 16 thick ring with a small hole; outside and hole transparent.
QImage BigRing(const TRamp &ramp);
// 48 x 48, 32 bits per pixel: a small board with a red cross and a blue ring.
QImage AppIconImage();

} // namespace GlyphArt
