#pragma once

#include <cstdint>

// A cell of the unbounded board in board coordinates.
struct TMove {
    std::int32_t x = 0;
    std::int32_t y = 0;

    friend bool operator==(const TMove &, const TMove &) = default;
};
