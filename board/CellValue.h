#pragma once

#include <cstdint>

// Cell values of the board. A scored mark is its colour plus 10.
enum TCellValue : std::int32_t {
    cvOutside = -1,
    cvEmpty = 0,
    cvRed = 4,
    cvBlue = 8,
    cvRedScored = 14,
    cvBlueScored = 18,
};
