#pragma once

#include "Board.h"
#include "Level.h"
#include "ThreatSearch.h"

#include <vector>

// The root's guard against the opponent's forced wins: if he could win by fours, or by fours and threes,
// were it his move, a quiet move that leaves him that win loses however good it looks to the
// alpha-beta search, whose horizon is far shorter than such an attack. The board comes back unchanged.
class TThreatDefence
{
public:
    TThreatDefence(TBoard &board, TThreatSearch &threats, const TLevelSettings &level)
        : FBoard(board), FThreats(threats), FLevel(level)
    {
    }

    // Narrows the side to move's candidates to those that leave the opponent no forced win, when he has
    // one now and some move refutes it; failing that, drops the moves proven to lose.
    void Filter(std::vector<int> &candidates);

private:
    enum TVerdict { vdSafe, vdLost, vdUnknown };

    // Whether the opponent, to move now, wins by force.
    TVerdict OpponentWins(int vctDepth, std::int64_t vctNodes, int &move);
    // The opponent's chances after our move at `cell`; a four of ours is followed by his forced block,
    // since a four that only delays his attack refutes nothing.
    TVerdict After(int cell, int vctDepth, std::int64_t vctNodes);

    TBoard &FBoard;
    TThreatSearch &FThreats;
    TLevelSettings FLevel;
};
