/*
 * Narrows the candidates to moves that answer a win by fours the opponent already has. Filter
 * first searches with the sides swapped and leaves the list alone unless that win is proven, then
 * runs the likeliest defences through After. Both work on the shared board, so each Place needs
 * its Undo and each swapped side its restoring.
 */
#include "ThreatDefence.h"

#include <algorithm>

namespace
{
// Defences tried, most relevant first: the cells that matter to his threats are few, and each try is a
// whole threat search.
constexpr std::size_t MaxDefences = 32;
} // namespace

TThreatDefence::TVerdict TThreatDefence::OpponentWins(int &move)
{
    move = FThreats.FindVcf(FLevel.VcfDepth);
    if (move >= 0)
        return vdLost;
    // A search cut short finds no move either, so -1 counts as safe only when it did not give up.
    return FThreats.GaveUp() ? vdUnknown : vdSafe;
}

TThreatDefence::TVerdict TThreatDefence::After(int cell)
{
    const int me = FBoard.SideToMove(), other = 1 - me;
    FBoard.Place(cell);
    std::vector<int> fives;
    FBoard.FivePoints(me, fives);
    TVerdict verdict = vdSafe;
    int move = -1;
    if (fives.size() == 1) {
        FBoard.Place(fives.front());
        // His block would pass the turn to us; he gets it instead, to show whether his attack
        // outlives the exchange.
        FBoard.SetSideToMove(other);
        verdict = OpponentWins(move);
        FBoard.SetSideToMove(me);
        FBoard.Undo();
    } else if (fives.empty()) {
        verdict = OpponentWins(move);
    }
    FBoard.Undo();
    return verdict;
}

void TThreatDefence::Filter(std::vector<int> &candidates)
{
    const int me = FBoard.SideToMove(), other = 1 - me;
    FBoard.SetSideToMove(other);
    int attack = -1;
    const TVerdict now = OpponentWins(attack);
    FBoard.SetSideToMove(me);
    if (now != vdLost)
        return;

    // His first attacking cell, then the cells worth most to him, then to us.
    std::vector<int> order = candidates;
    // The bonus of 2^40 tops any weight built from two int values, which stays below 2^33.
    const auto weight = [&](int cell) {
        return cell == attack ? std::int64_t{1} << 40
                              : std::int64_t{FBoard.Value(other, cell)} * 2 + FBoard.Value(me, cell);
    };
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return weight(a) != weight(b) ? weight(a) > weight(b) : a < b; });
    if (order.size() > MaxDefences)
        order.resize(MaxDefences);
    std::vector<int> safe, lost;
    FThreats.SetTimeShare(0.6);
    for (int cell : order) {
        const TVerdict verdict = After(cell);
        if (verdict == vdSafe)
            safe.push_back(cell);
        else if (verdict == vdLost)
            lost.push_back(cell);
    }
    if (!safe.empty()) {
        // With no safe move, unproven and untried ones stay: of 40 candidates, 32 tried and 30
        // lost leave 10. If all are lost, the list stays whole, never empty.
        candidates = std::move(safe);
    } else if (lost.size() < candidates.size()) {
        candidates.erase(
            std::remove_if(candidates.begin(), candidates.end(),
                           [&](int cell) { return std::find(lost.begin(), lost.end(), cell) != lost.end(); }),
            candidates.end());
    }
}
