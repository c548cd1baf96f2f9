#pragma once

#include "Move.h"
#include "Position.h"

#include <cstdint>
#include <random>

// A stand-in for a casual human opponent, to measure the computer's levels against. It plays by the rules
// such a player follows, one move deep and without any search:
//  1. it completes its own five;
//  2. it blocks a cell where the opponent makes five next (a four, open or not);
//  3. it turns its own three into an open four (two cells to five);
//  4. it notices an open or broken three of the opponent only some of the time (a coin of
//     `blockThreePercent`) and then blocks it;
//  5. otherwise it grows its own lines next to its own marks: longer lines and more of them are better,
//     the opponent's lines count a little, and it picks at random among the moves that look about as good.
// It never looks for a double threat, but it may stumble into one, as people do.
class TCasualPlayer
{
public:
    explicit TCasualPlayer(std::uint32_t seed, int blockThreePercent = 50);

    // A move for the side to move; an empty cell on the board.
    TMove ChooseMove(const TPosition &position);

private:
    std::mt19937 FRandom;
    int FBlockThreePercent;
};
