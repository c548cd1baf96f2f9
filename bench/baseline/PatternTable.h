// The frozen engine's copy (see BaselineEngine.h). This line keeps its text apart from the current
// engine's header of the same name: g++ takes two #pragma once files with the same text and time for one.
#pragma once

#include <array>
#include <cstdint>

// What one line becomes for a colour that plays the cell in its middle.
enum TPattern : std::uint8_t {
    ptNone, // no room for five
    ptOne,
    ptDeadTwo,
    ptTwo,
    ptDeadThree,
    ptThree,    // one more move makes an open four
    ptFour,     // one cell left to five
    ptOpenFour, // two cells to five: cannot be stopped in this line
    ptFive,
    ptCount
};

// Cell contents as the line codes hold them, two bits each.
enum TStone : std::uint8_t {
    stEmpty = 0,
    stRed = 1,
    stBlue = 2,
    stWall = 3, // off the board, outside the window, or a scored mark: nothing counts across it
};

// A line code holds the four cells on each side of a cell, two bits each, nearest to the cell in the
// middle: slots 0..3 are offsets -4..-1, slots 4..7 offsets +1..+4. Every pattern of every code is
// worked out once, so that the board only looks patterns up.
class TPatternTable
{
public:
    static constexpr int Codes = 1 << 16;

    static const TPatternTable &Instance();
    static constexpr int Slot(int offset) { return offset < 0 ? offset + 4 : offset + 3; }

    // side 0 is red, 1 is blue
    TPattern Get(int side, std::uint16_t code) const { return FPatterns[side][code]; }

private:
    TPatternTable();
    TPattern Classify(int side, std::uint16_t code);

    std::array<std::array<TPattern, Codes>, 2> FPatterns{};
    std::array<std::array<bool, Codes>, 2> FKnown{};
};
