#include "Resources.h"

#include "GlyphArt.h"

#include <QPixmap>

// The pixel tables are XPM text, which is C source: each defines one `static const char *const` array.
#include "pictures/ShowLastTurn.xpm"
#include "pictures/SmallBlueRing.xpm"
#include "pictures/SmallRedCross.xpm"
#include "pictures/SmallScoredBlueRing.xpm"
#include "pictures/SmallScoredRedCross.xpm"

namespace
{
QImage fromXpm(const char *const xpm[], QImage::Format format)
{
    return QImage(xpm).convertToFormat(format);
}
} // namespace

const TImageList &ilBig()
{
    using namespace GlyphArt;
    static const TImageList list(
        {BigCross(RedRamp), BigRing(BlueRamp), BigCross(ScoredRedRamp), BigRing(ScoredBlueRamp)});
    return list;
}

const TImageList &ilSmall()
{
    // The map's glyphs have no masked pixels: their white corners cover the cell.
    static const TImageList list({fromXpm(SmallRedCross_xpm, QImage::Format_ARGB32),
                                  fromXpm(SmallBlueRing_xpm, QImage::Format_ARGB32),
                                  fromXpm(SmallScoredRedCross_xpm, QImage::Format_ARGB32),
                                  fromXpm(SmallScoredBlueRing_xpm, QImage::Format_ARGB32)});
    return list;
}

QImage ShowLastTurnPicture()
{
    return fromXpm(ShowLastTurn_xpm, QImage::Format_RGB888);
}

QImage AppIconImage()
{
    return GlyphArt::AppIconImage();
}

QIcon AppIcon()
{
    return QIcon(QPixmap::fromImage(AppIconImage()));
}
