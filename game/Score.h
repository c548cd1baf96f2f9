#pragma once

#include <cstdint>

// The games' score of this window's two players: every line of five counts one for its colour. It lasts
// as long as the window; a new game keeps it.
class TScore
{
public:
    // A line of five in color; any other value than red or blue counts nothing.
    void Win(std::int32_t color);
    // A line of five in color taken back with its move; a count never goes below 0.
    void TakeBackWin(std::int32_t color);
    // Puts a colour's count where it stands (a test starts it near the 32-bit limit); other colours are
    // ignored.
    void Set(std::int32_t color, std::int64_t value);
    std::int64_t Red() const { return FRed; }
    std::int64_t Blue() const { return FBlue; }

private:
    // 64 bits: a score never wraps, however long the window plays.
    std::int64_t FRed = 0;
    std::int64_t FBlue = 0;
};
