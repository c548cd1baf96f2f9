#include "Viewport.h"

#include <algorithm>

namespace
{
// Round(n / 2) with halves going to the even neighbour; n is never negative (a scroll maximum).
int HalfRoundedEven(int n)
{
    const int half = n / 2;
    if (n % 2 == 0)
        return half;
    return half % 2 == 0 ? half : half + 1;
}
} // namespace

void TViewport::FollowBars(int horPosition, int horMaximum, int verPosition, int verMaximum)
{
    FMapLeft = horPosition + FHorShift - HalfRoundedEven(horMaximum) - MapCentre;
    FMapTop = verPosition + FVerShift - HalfRoundedEven(verMaximum) - MapCentre;
}

int TViewport::HorBarPosition(int horMaximum) const
{
    return HalfRoundedEven(horMaximum) + FMapLeft - FHorShift + MapCentre;
}

int TViewport::VerBarPosition(int verMaximum) const
{
    return HalfRoundedEven(verMaximum) + FMapTop - FVerShift + MapCentre;
}

void TViewport::PlaceView(int mapColumn, int mapRow)
{
    FSpaceLeft = FMapLeft + mapColumn - FrameReach;
    FSpaceTop = FMapTop + mapRow - FrameReach;
}

void TViewport::Grow(TGrowFlags flags)
{
    if (flags & gfRight)
        FHorShift += 10;
    if (flags & gfLeft)
        FHorShift -= 10;
    if (flags & gfDown)
        FVerShift += 10;
    if (flags & gfUp)
        FVerShift -= 10;
}

void TViewport::CenterMapOn(std::int32_t x, std::int32_t y)
{
    FMapLeft = std::clamp(x, -FarthestCentre, FarthestCentre) - MapCentre;
    FMapTop = std::clamp(y, -FarthestCentre, FarthestCentre) - MapCentre;
}

bool TViewport::OriginOnMap() const
{
    return -FMapLeft >= 0 && -FMapLeft < MapCells && -FMapTop >= 0 && -FMapTop < MapCells;
}

void TViewport::ResetMap()
{
    FMapLeft = -MapCentre;
    FMapTop = -MapCentre;
    FHorShift = 0;
    FVerShift = 0;
}
