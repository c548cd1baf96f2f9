#pragma once

#include "Board.h"
#include "Level.h"

#include <random>
#include <vector>

// The easy level's move, found the way a beginner finds one: no search, only the shapes one mark makes.
// It turns its own three into an open four, notices the opponent's open or broken three only some of the
// time, and otherwise grows its own lines, weighing each line on its own so that a double threat is
// never aimed at. Fives and blocks of fours are the engine's, before this is asked.
class TShapeChoice
{
public:
    TShapeChoice(const TBoard &board, const TLevelSettings &level, std::mt19937 &random);

    // One of `candidates`, which must not be empty.
    int Choose(const std::vector<int> &candidates);

private:
    bool MakesOpenFour(int side, int cell) const;
    std::int32_t Rate(int cell);

    const TBoard &FBoard;
    TLevelSettings FLevel;
    std::mt19937 &FRandom;
};
