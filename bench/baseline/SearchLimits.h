// The frozen engine's copy (see BaselineEngine.h). This line keeps its text apart from the current
// engine's header of the same name: g++ takes two #pragma once files with the same text and time for one.
#pragma once

#include <cstdint>

struct TSearchLimits {
    std::int32_t TimeMs = 1000;  // the whole move, the threat searches included
    std::int32_t MemoryMb = 256; // the transposition table takes a part of it
    // When set, a count of searched positions ends the move instead of the clock, so that the same
    // position gets the same answer on a fast machine and a loaded one.
    std::int64_t MaxNodes = 0;
};
