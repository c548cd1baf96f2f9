#pragma once

#include <cstdint>

struct TSearchLimits {
    std::int32_t TimeMs = 1000;  // the whole move, the threat searches included
    std::int32_t MemoryMb = 256; // the transposition table takes a part of it
};
