#pragma once

#include <cstdint>

// Which lines win. The scoring game and Gomocup's freestyle count five or more in a row; Gomocup's
// "exactly five" counts a line of five only, and six or more win nothing.
enum TRule : std::uint8_t {
    rlFiveOrMore,
    rlExactFive,
};
