#pragma once

#include "Rule.h"

#include <array>
#include <cstdint>
#include <vector>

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
// middle: slots 0..3 are offsets -4..-1, slots 4..7 offsets +1..+4. Under exactly five a five at the end
// of those cells is six when the next cell is own too, so the codes reach one further: slot 8 is offset
// -5, slot 9 offset +5. Every pattern of every code is worked out once, so that the board only looks
// patterns up.
class TPatternTable
{
public:
    static const TPatternTable &Instance(TRule rule = rlFiveOrMore);
    static constexpr int Slot(int offset)
    {
        return offset == -5 ? 8 : offset == 5 ? 9 : offset < 0 ? offset + 4 : offset + 3;
    }

    // How many cells on each side of the middle the codes hold.
    int Reach() const { return FReach; }
    // side 0 is red, 1 is blue
    TPattern Get(int side, std::uint32_t code) const { return FPatterns[side][code & FMask]; }

private:
    explicit TPatternTable(TRule rule);
    TPattern Classify(int side, std::uint32_t code, std::vector<bool> &known);
    bool IsFive(std::uint32_t code, int own) const;
    bool HasRoom(std::uint32_t code, int own) const;

    TRule FRule;
    int FReach;
    std::uint32_t FMask;
    std::array<std::vector<TPattern>, 2> FPatterns;
};
