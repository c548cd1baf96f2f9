// The frozen engine's copy (see BaselineEngine.h). This line keeps its text apart from the current
// engine's header of the same name: g++ takes two #pragma once files with the same text and time for one.
#pragma once

#include <cstdint>

// Fixed random keys, one per cell and colour, so that equal positions hash equally in every search.
class TZobrist
{
public:
    static std::uint64_t Stone(int cell, int side);
    static std::uint64_t SideToMove();
};
