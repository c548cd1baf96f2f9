#pragma once

#include <array>

// The strong level's judgement of a quiet position: a small network over what both sides could make there
// (TBoard::NetInputs, the side to move first), trained on which side won self-play games
// (bench/evaluation_fit). The sum of values per shape it replaced, fitted the same way, gave each shape one
// worth whatever else was on the board; against the frozen engine at equal time the network wins eight to
// seventeen games in a hundred more (the README has the figures).
class TEvaluationNet
{
public:
    static constexpr int Inputs = 24;
    static constexpr int Hidden = 16;
    // The search's whole-number units for one unit of the logit: fine enough that rounding merges no two
    // positions a search should tell apart, and far below the scores of a won line.
    static constexpr double Unit = 2000;

    // The logit of the side to move winning.
    static float Logit(const std::array<float, Inputs> &inputs);
};
