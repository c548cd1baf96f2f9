#pragma once

#include <cstdint>

// Fixed random keys, one per cell and colour, so that equal positions hash equally in every search.
class TZobrist
{
public:
    static std::uint64_t Stone(int cell, int side);
    static std::uint64_t SideToMove();
};
