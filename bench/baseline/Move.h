// The frozen engine's copy (see BaselineEngine.h). This line keeps its text apart from the current
// engine's header of the same name: g++ takes two #pragma once files with the same text and time for one.
#pragma once

#include <cstdint>

// A cell of the unbounded board in board coordinates.
struct TMove {
    std::int32_t x = 0;
    std::int32_t y = 0;

    friend bool operator==(const TMove &, const TMove &) = default;
};
