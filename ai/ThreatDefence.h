#pragma once

#include "Board.h"
#include "Level.h"
#include "ThreatSearch.h"

#include <vector>

// The root's guard against the opponent's runs of fours: if he could win by fours were it his move, a
// quiet move that leaves him that win loses however good it looks to the alpha-beta search, whose
// horizon is shorter than such a run. His slower attacks by threes are left to that search: guarding
// against them here as well took a third of a move's time in quiet positions, and at a second a move
// the deeper search it bought back was worth more (on a loaded machine the match in bench/ scored 57.5 %
// with that guard and 70 % without it). The board comes back unchanged.
class TThreatDefence
{
public:
    TThreatDefence(TBoard &board, TThreatSearch &threats, const TLevelSettings &level)
        : FBoard(board), FThreats(threats), FLevel(level)
    {
    }

    // Narrows the side to move's candidates to those that leave the opponent no win by fours, when he has
    // one now and some move refutes it; failing that, drops the moves proven to lose.
    void Filter(std::vector<int> &candidates);

private:
    enum TVerdict { vdSafe, vdLost, vdUnknown };

    // Whether the opponent, to move now, wins by fours.
    TVerdict OpponentWins(int &move);
    // The opponent's chances after our move at `cell`; a four of ours is followed by his forced block,
    // since a four that only delays his attack refutes nothing.
    TVerdict After(int cell);

    TBoard &FBoard;
    TThreatSearch &FThreats;
    TLevelSettings FLevel;
};
