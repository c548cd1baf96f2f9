/*
 * Tracks the area as four extents: Mark turns each coordinate into an index on one side, and
 * GrowSide extends that side through GrownExtent.
 */
#include "StoredArea.h"

#include <algorithm>

std::int32_t TStoredArea::GrownExtent(std::int32_t index)
{
    // Index 19 gives extent 39, so the last index becomes 38; the 64-bit sum cannot overflow
    // before the cap applies.
    const std::int64_t wanted = std::int64_t{index} + InitialExtent;
    return static_cast<std::int32_t>(std::min<std::int64_t>(wanted, MaxExtent));
}

// A negative coordinate c lies at index ~c (-c - 1) of its side.
bool TStoredArea::Contains(std::int64_t x, std::int64_t y) const
{
    const bool across = x >= 0 ? x < FRight : ~x < FLeft;
    const bool down = y >= 0 ? y < FDown : ~y < FUp;
    return across && down;
}

TGrowFlags TStoredArea::GrowSide(std::int32_t index, std::int32_t &extent, TGrowFlags flag)
{
    if (index != extent - 1)
        return 0;
    const std::int32_t grown = GrownExtent(index);
    if (grown <= extent)
        return 0; // a side at the cap
    extent = grown;
    return flag;
}

TGrowFlags TStoredArea::Mark(std::int32_t x, std::int32_t y)
{
    // The axes grow independently: (19, -20) on a fresh area returns gfRight | gfUp.
    TGrowFlags flags = x >= 0 ? GrowSide(x, FRight, gfRight) : GrowSide(~x, FLeft, gfLeft);
    flags |= y >= 0 ? GrowSide(y, FDown, gfDown) : GrowSide(~y, FUp, gfUp);
    return flags;
}
