#pragma once

#include "Space.h"

#include <cstdint>

// Which board cells the overview map and the board view show, and how the scroll bars' positions map to
// them. Pure arithmetic: the window feeds it the bars' positions and the map's current cell and reads back
// the origins and the positions the bars must take.
class TViewport
{
public:
    // The map is 113 x 113 cells; its centre cell is 56. The board view is 20 x 20 and sits 10 cells up and
    // left of the map's current cell, which is why 10 turns up wherever the two meet.
    static constexpr int MapCells = 113;
    static constexpr int MapCentre = MapCells / 2;
    static constexpr int ViewCells = 20;
    static constexpr int FrameReach = 10;
    // The board can never be grown near the ends of the 32-bit range, so centring further out than this
    // shows nothing new; clamping keeps every origin and scroll position sum inside the integer range.
    static constexpr std::int32_t FarthestCentre = 1 << 30;

    // Board X of map column 0 and board Y of map row 0.
    std::int32_t MapLeft() const { return FMapLeft; }
    std::int32_t MapTop() const { return FMapTop; }
    // Board X of board view column 0 and board Y of its row 0.
    std::int32_t SpaceLeft() const { return FSpaceLeft; }
    std::int32_t SpaceTop() const { return FSpaceTop; }
    // How far the bars' mid-points have moved with the board's growth, in cells.
    std::int32_t HorShift() const { return FHorShift; }
    std::int32_t VerShift() const { return FVerShift; }

    // The map follows both bars, whichever of them moved.
    void FollowBars(int horPosition, int horMaximum, int verPosition, int verMaximum);
    // Where the bars' thumbs belong for the present map origin; the bars clamp it into their range.
    int HorBarPosition(int horMaximum) const;
    int VerBarPosition(int verMaximum) const;
    // The board view takes its place from the map cell the frame is centred on.
    void PlaceView(int mapColumn, int mapRow);
    // The board grew: the bars' mid-points follow the grown sides by half of their 19 new cells.
    void Grow(TGrowFlags flags);
    // The map's centre cell shows board cell (x, y), clamped to FarthestCentre either way.
    void CenterMapOn(std::int32_t x, std::int32_t y);
    // Board cell (0, 0) lies on the map, so the map can make it its current cell.
    bool OriginOnMap() const;
    // The map goes back to where it started, around the board's origin, with no growth to follow.
    void ResetMap();

private:
    std::int32_t FMapLeft = -MapCentre;
    std::int32_t FMapTop = -MapCentre;
    std::int32_t FSpaceLeft = 0;
    std::int32_t FSpaceTop = 0;
    std::int32_t FHorShift = 0;
    std::int32_t FVerShift = 0;
};
