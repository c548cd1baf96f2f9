#pragma once

#include <cstdint>

// Directions in which the stored area grew; a set of bits.
using TGrowFlags = unsigned;
inline constexpr TGrowFlags gfRight = 1;
inline constexpr TGrowFlags gfLeft = 2;
inline constexpr TGrowFlags gfDown = 4;
inline constexpr TGrowFlags gfUp = 8;

// The cells the board stores, and so the only cells a mark may go on: the rectangle from -Left() to
// Right() - 1 across and from -Up() to Down() - 1 down. Each of the four sides is the extent of the two
// quarters that share it. A mark on a side's last column or row pushes that side out to 19 cells past
// the mark, up to the cap.
//
// The board keeps its extents in its quarters' storage; this class holds the same rule for a caller
// that needs the area without the cells (the computer player's position), and the growth step itself.
class TStoredArea
{
public:
    // Each side stops growing at this extent, so that the width, the height and every stored
    // coordinate stay within 32 bits. No real game comes near it.
    static constexpr std::int32_t MaxExtent = 1 << 30;
    static constexpr std::int32_t InitialExtent = 20;

    // The extent after a mark at index `index` of a side whose last index it is: 19 past the mark.
    static std::int32_t GrownExtent(std::int32_t index);

    bool Contains(std::int64_t x, std::int64_t y) const;
    // Grows the sides whose last column or row (x, y) lies on; a cell inside is expected.
    TGrowFlags Mark(std::int32_t x, std::int32_t y);

    std::int32_t Left() const { return FLeft; }
    std::int32_t Right() const { return FRight; }
    std::int32_t Up() const { return FUp; }
    std::int32_t Down() const { return FDown; }

private:
    static TGrowFlags GrowSide(std::int32_t index, std::int32_t &extent, TGrowFlags flag);

    std::int32_t FLeft = InitialExtent;
    std::int32_t FRight = InitialExtent;
    std::int32_t FUp = InitialExtent;
    std::int32_t FDown = InitialExtent;
};
