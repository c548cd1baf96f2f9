#include "ThreatSearch.h"

#include <algorithm>

namespace
{
bool MakesFour(TThreat threat)
{
    return threat == thFour || threat == thFourThree || threat == thOpenFour;
}

bool MakesThree(TThreat threat)
{
    return threat == thThree || threat == thDoubleThree;
}

// Threat moves are tried in one order everywhere, most promising first, so a found line repeats.
void SortByValue(const TBoard &board, int side, std::vector<int> &cells)
{
    // Ties go by cell: the board's threat sets come in no fixed order.
    std::sort(cells.begin(), cells.end(), [&](int a, int b) {
        return board.Value(side, a) != board.Value(side, b) ? board.Value(side, a) > board.Value(side, b)
                                                            : a < b;
    });
}

constexpr std::size_t MaxThreatMoves = 16;
} // namespace

std::vector<int> &TThreatSearch::TakeScratch()
{
    if (FScratchUsed == FScratch.size()) {
        FScratch.push_back(std::make_unique<std::vector<int>>());
        FScratch.back()->reserve(64);
    }
    std::vector<int> &cells = *FScratch[FScratchUsed++];
    cells.clear();
    return cells;
}

TThreatSearch::TScratch::TScratch(TThreatSearch &search) : FSearch(search), FCells(search.TakeScratch())
{
}

bool TThreatSearch::OutOfBudget()
{
    ++FNodes;
    if ((FNodes & 255) == 0 && !FOutOfTime)
        FOutOfTime = FControl.Used() > FTimeShare;
    FExhausted = FExhausted || FControl.Tick() || FOutOfTime || (FBudget > 0 && FNodes > FBudget);
    return FExhausted;
}

void TThreatSearch::FourMoves(int side, std::vector<int> &cells) const
{
    FBoard.CellsWithThreat(side, thFour, cells);
    cells.erase(std::remove_if(cells.begin(), cells.end(),
                               [&](int cell) { return !MakesFour(FBoard.Threat(side, cell)); }),
                cells.end());
    SortByValue(FBoard, side, cells);
}

int TThreatSearch::FindVcf(int maxFours, std::int64_t nodeBudget)
{
    FNodes = 0;
    FBudget = nodeBudget;
    FOutOfTime = FControl.Used() > FTimeShare;
    FExhausted = false;
    FWinDepth = 0;
    int move = -1;
    return Vcf(FBoard.SideToMove(), maxFours, move) ? move : -1;
}

int TThreatSearch::FindVct(int maxThreats, int vcfFours, std::int64_t nodeBudget)
{
    FNodes = 0;
    FBudget = nodeBudget;
    FOutOfTime = FControl.Used() > FTimeShare;
    FVcfFours = vcfFours;
    FExhausted = false;
    FWinDepth = 0;
    // Deepening one threat at a time finds the short wins first, where a search at full depth could spend
    // its budget deep in the first line it tries; the table keeps the deeper passes from repeating much.
    for (int depth = 1; depth <= maxThreats && !FExhausted; ++depth) {
        int move = -1;
        if (Vct(FBoard.SideToMove(), depth, move)) {
            FWinDepth = depth;
            return move;
        }
    }
    return -1;
}

bool TThreatSearch::Vcf(int attacker, int depth, int &move)
{
    return Remembered(TThreatTable::tkVcf, 0, attacker, depth, move, &TThreatSearch::VcfNode);
}

bool TThreatSearch::VcfNode(int attacker, int depth, int &move)
{
    const int defender = 1 - attacker;
    TScratch scratch(*this);
    std::vector<int> &cells = *scratch;
    if (FBoard.ThreatCount(attacker, thFive) > 0) {
        FBoard.FivePoints(attacker, cells);
        move = cells.front();
        return true;
    }
    if (FBoard.ThreatCount(defender, thFive) > 0) {
        // The defender's last block made a four: answering it must be a four again, or the run is over.
        FBoard.FivePoints(defender, cells);
        if (cells.size() != 1 || !MakesFour(FBoard.Threat(attacker, cells.front())))
            return false;
        if (!PlayFour(attacker, cells.front(), depth, false))
            return false;
        move = cells.front();
        return true;
    }
    if (FBoard.ThreatCount(attacker, thOpenFour) > 0) {
        FBoard.CellsWithThreat(attacker, thOpenFour, cells);
        move = cells.front();
        return true;
    }
    if (depth <= 0)
        return false;
    FourMoves(attacker, cells);
    for (int cell : cells)
        if (PlayFour(attacker, cell, depth, false)) {
            move = cell;
            return true;
        }
    return false;
}

bool TThreatSearch::PlayFour(int attacker, int cell, int depth, bool threes)
{
    FBoard.Place(cell);
    TScratch scratch(*this);
    std::vector<int> &fives = *scratch;
    FBoard.FivePoints(attacker, fives);
    bool win = false;
    if (fives.size() >= 2) {
        win = true;
    } else if (fives.size() == 1) {
        FBoard.Place(fives.front());
        int next = -1;
        win = threes ? Vct(attacker, depth - 1, next) : Vcf(attacker, depth - 1, next);
        FBoard.Undo();
    }
    FBoard.Undo();
    return win;
}

// After an open three the defender may block it at any cell that would give the attacker a four in
// that line, or strike back with a four of his own; the attacker must win against every one of them.
bool TThreatSearch::PlayThree(int attacker, int cell, int depth)
{
    const int defender = 1 - attacker;
    FBoard.Place(cell);
    bool win = FBoard.ThreatCount(defender, thOpenFour) == 0;
    TScratch repliesScratch(*this);
    std::vector<int> &replies = *repliesScratch;
    if (win) {
        for (int d = 0; d < 4; ++d)
            for (int k = -4; k <= 4; ++k) {
                const int other = cell + k * TBoard::Steps[d];
                if (k != 0 && FBoard.IsEmpty(other) && FBoard.Pattern(attacker, other, d) >= ptFour)
                    replies.push_back(other);
            }
        win = !replies.empty();
    }
    if (win) {
        TScratch countersScratch(*this);
        std::vector<int> &counters = *countersScratch;
        FourMoves(defender, counters);
        for (int counter : counters)
            if (std::find(replies.begin(), replies.end(), counter) == replies.end())
                replies.push_back(counter);
        for (int reply : replies) {
            FBoard.Place(reply);
            int next = -1;
            win = Vct(attacker, depth - 1, next);
            FBoard.Undo();
            if (!win)
                break;
        }
    }
    FBoard.Undo();
    return win;
}

bool TThreatSearch::Vct(int attacker, int depth, int &move)
{
    return Remembered(TThreatTable::tkVct, FVcfFours, attacker, depth, move, &TThreatSearch::VctNode);
}

// The table's answer when it has one for this position, else the node's, kept for the next time; a search
// cut short by its budget proves no failure, so none is kept then.
bool TThreatSearch::Remembered(TThreatTable::TKind kind, int vcfFours, int attacker, int depth, int &move,
                               bool (TThreatSearch::*node)(int, int, int &))
{
    const std::uint64_t key = TThreatTable::KeyOf(FBoard.Key(), attacker, kind, vcfFours);
    if (const int known = FTable.Probe(key, depth, move); known != 0)
        return known > 0;
    if (OutOfBudget())
        return false;
    const bool win = (this->*node)(attacker, depth, move);
    if (win)
        FTable.StoreWin(key, depth, move);
    else if (!FExhausted)
        FTable.StoreFailure(key, depth);
    return win;
}

bool TThreatSearch::VctNode(int attacker, int depth, int &move)
{
    const int defender = 1 - attacker;
    TScratch scratch(*this);
    std::vector<int> &cells = *scratch;
    if (FBoard.ThreatCount(attacker, thFive) > 0) {
        FBoard.FivePoints(attacker, cells);
        move = cells.front();
        return true;
    }
    if (FBoard.ThreatCount(defender, thFive) > 0) {
        FBoard.FivePoints(defender, cells);
        if (cells.size() != 1)
            return false;
        const int block = cells.front();
        const TThreat threat = FBoard.Threat(attacker, block);
        const bool win = MakesFour(threat)    ? PlayFour(attacker, block, depth, true)
                         : MakesThree(threat) ? depth > 0 && PlayThree(attacker, block, depth)
                                              : false;
        if (win)
            move = block;
        return win;
    }
    if (FBoard.ThreatCount(attacker, thOpenFour) > 0) {
        FBoard.CellsWithThreat(attacker, thOpenFour, cells);
        move = cells.front();
        return true;
    }
    if (Vcf(attacker, FVcfFours, move))
        return true;
    // The attacker is to move at every node: a double threat the defender has no four against wins.
    if (FBoard.DoubleThreatWins()) {
        FBoard.CellsWithThreat(attacker, thDoubleThree, cells);
        move = -1;
        for (int cell : cells)
            if (const TThreat threat = FBoard.Threat(attacker, cell);
                (threat == thFourThree || threat == thDoubleThree) && (move < 0 || cell < move))
                move = cell;
        return true;
    }
    if (depth <= 0)
        return false;
    // A defender who can already make an open four ignores a three of ours; only fours still force.
    const bool threesForce = FBoard.ThreatCount(defender, thOpenFour) == 0;
    FBoard.CellsWithThreat(attacker, thThree, cells);
    SortByValue(FBoard, attacker, cells);
    if (cells.size() > MaxThreatMoves)
        cells.resize(MaxThreatMoves);
    for (int cell : cells) {
        const TThreat threat = FBoard.Threat(attacker, cell);
        const bool win = MakesFour(threat)                   ? PlayFour(attacker, cell, depth, true)
                         : threesForce && MakesThree(threat) ? PlayThree(attacker, cell, depth)
                                                             : false;
        if (win) {
            move = cell;
            return true;
        }
    }
    return false;
}
