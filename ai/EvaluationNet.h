#pragma once

#include <array>

// The strong level's judgement of a quiet position: a small network over what both sides could make there
// (TBoard::NetInputs, the side to move first), trained on which side won self-play games
// (bench/evaluation_fit). A sum of values per shape, fitted the same way, could not say that two fours are
// worth more together than apart, or a three less when the opponent has a four to play first.
class TEvaluationNet
{
public:
    static constexpr int Inputs = 24;
    static constexpr int Hidden = 16;
    // The search's units for one unit of the logit: about what the sum of fitted values before the network
    // came to, so that the search's margins kept their meaning.
    static constexpr double Unit = 2000;

    // The logit of the side to move winning.
    static float Logit(const std::array<float, Inputs> &inputs);
};
