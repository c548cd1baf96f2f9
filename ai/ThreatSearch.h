#pragma once

#include "Board.h"
#include "SearchControl.h"
#include "ThreatTable.h"

#include <memory>
#include <vector>

// Threat-space search after Allis: the attacker plays only moves that leave the defender a single
// answer (fours) or a handful (open threes), so a forced win shows up far deeper than a full-width
// search could look. The board comes back unchanged.
class TThreatSearch
{
public:
    static constexpr std::int64_t DefaultVcfNodes = 300000;

    TThreatSearch(TBoard &board, TSearchControl &control) : FBoard(board), FControl(control) {}

    // First move of a win by a run of fours for the side to move, or -1.
    int FindVcf(int maxFours) { return FindVcf(maxFours, DefaultVcfNodes); }
    int FindVcf(int maxFours, std::int64_t nodeBudget);
    // First move of a win by fours and threes, or -1; gives up after `nodeBudget` nodes.
    int FindVct(int maxThreats, int vcfFours, std::int64_t nodeBudget);

    std::int64_t Nodes() const { return FNodes; }
    // Threats the win the last FindVct found needs at most; 0 when it found none or after FindVcf.
    int WinDepth() const { return FWinDepth; }
    // The searches give up once this share of the move's budget is spent, so that the alpha-beta search
    // after them keeps its part even when the machine is slow.
    void SetTimeShare(double share) { FTimeShare = share; }
    // The last search gave up on its time share or node budget: its "no win" proves nothing.
    bool GaveUp() const { return FOutOfTime || (FBudget > 0 && FNodes > FBudget); }

private:
    bool Vcf(int attacker, int depth, int &move);
    bool Vct(int attacker, int depth, int &move);
    bool VcfNode(int attacker, int depth, int &move);
    bool VctNode(int attacker, int depth, int &move);
    bool Remembered(TThreatTable::TKind kind, int vcfFours, int attacker, int depth, int &move,
                    bool (TThreatSearch::*node)(int, int, int &));
    bool PlayFour(int attacker, int cell, int depth, bool threes);
    bool PlayThree(int attacker, int cell, int depth);
    bool OutOfBudget();
    void FourMoves(int side, std::vector<int> &cells) const;

    // A buffer of cells for one frame of the recursion, handed back when the frame ends: after the first
    // lines have been walked, the search no longer allocates.
    class TScratch
    {
    public:
        explicit TScratch(TThreatSearch &search);
        ~TScratch() { --FSearch.FScratchUsed; }
        TScratch(const TScratch &) = delete;
        TScratch &operator=(const TScratch &) = delete;
        std::vector<int> &operator*() { return FCells; }
        std::vector<int> *operator->() { return &FCells; }

    private:
        TThreatSearch &FSearch;
        std::vector<int> &FCells;
    };

    std::vector<int> &TakeScratch();

    TBoard &FBoard;
    TSearchControl &FControl;
    TThreatTable FTable{17};
    std::vector<std::unique_ptr<std::vector<int>>> FScratch;
    std::size_t FScratchUsed = 0;
    std::int64_t FNodes = 0;
    std::int64_t FBudget = 0;
    int FVcfFours = 0;
    int FWinDepth = 0;
    double FTimeShare = 1.0;
    bool FOutOfTime = false;
    bool FExhausted = false; // a failure found after this proves nothing and is not kept
};
