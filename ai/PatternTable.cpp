#include "PatternTable.h"

namespace
{
int Cell(std::uint32_t code, int slot)
{
    return (code >> (2 * slot)) & 3;
}

std::uint32_t WithCell(std::uint32_t code, int slot, int stone)
{
    return (code & ~(3u << (2 * slot))) | (static_cast<unsigned>(stone) << (2 * slot));
}

// The cells of the line with the middle one taken by `own`, out to `reach` on each side.
int RunThroughMiddle(std::uint32_t code, int own, int reach)
{
    int run = 1;
    for (int offset = -1; offset >= -reach && Cell(code, TPatternTable::Slot(offset)) == own; --offset)
        ++run;
    for (int offset = 1; offset <= reach && Cell(code, TPatternTable::Slot(offset)) == own; ++offset)
        ++run;
    return run;
}
} // namespace

// Built on first use: a program that never plays exactly five never pays for its larger table.
const TPatternTable &TPatternTable::Instance(TRule rule)
{
    if (rule == rlExactFive) {
        static const TPatternTable exact(rlExactFive);
        return exact;
    }
    static const TPatternTable table(rlFiveOrMore);
    return table;
}

TPatternTable::TPatternTable(TRule rule)
    : FRule(rule), FReach(rule == rlExactFive ? 5 : 4), FMask((1u << (4 * FReach)) - 1)
{
    for (int side = 0; side < 2; ++side) {
        FPatterns[side].assign(std::size_t{FMask} + 1, ptNone);
        std::vector<bool> known(std::size_t{FMask} + 1);
        for (std::uint32_t code = 0; code <= FMask; ++code)
            Classify(side, code, known);
    }
}

bool TPatternTable::IsFive(std::uint32_t code, int own) const
{
    const int run = RunThroughMiddle(code, own, FReach);
    return FRule == rlExactFive ? run == 5 : run >= 5;
}

// Some five cells in a row through the middle hold nothing but own marks and empty cells; under exactly
// five the cells just past them must not be own, or the five would be six.
bool TPatternTable::HasRoom(std::uint32_t code, int own) const
{
    for (int start = -4; start <= 0; ++start) {
        bool free = true;
        for (int offset = start; offset < start + 5 && free; ++offset)
            if (offset != 0) {
                const int cell = Cell(code, Slot(offset));
                free = cell == stEmpty || cell == own;
            }
        if (free && FRule == rlExactFive)
            free = Cell(code, Slot(start - 1)) != own && Cell(code, Slot(start + 5)) != own;
        if (free)
            return true;
    }
    return false;
}

// Each pattern is named by what one more own mark in the line can turn it into, so the classes build on
// each other: a four has one five-point, a three one move to an open four, a two one move to a three.
TPattern TPatternTable::Classify(int side, std::uint32_t code, std::vector<bool> &known)
{
    if (known[code])
        return FPatterns[side][code];
    const int own = side == 0 ? stRed : stBlue;
    TPattern result = ptNone;
    if (IsFive(code, own)) {
        result = ptFive;
    } else if (HasRoom(code, own)) {
        int fivePoints = 0;
        TPattern bestNext = ptNone;
        // Only the four cells on each side can be part of a five through the middle; the fifth ones
        // only tell whether one would be six.
        for (int slot = 0; slot < 8; ++slot) {
            if (Cell(code, slot) != stEmpty)
                continue;
            const std::uint32_t next = WithCell(code, slot, own);
            if (IsFive(next, own)) {
                ++fivePoints;
                continue;
            }
            const TPattern after = Classify(side, next, known);
            if (after > bestNext)
                bestNext = after;
        }
        if (fivePoints >= 2)
            result = ptOpenFour;
        else if (fivePoints == 1)
            result = ptFour;
        else if (bestNext == ptOpenFour)
            result = ptThree;
        else if (bestNext == ptFour)
            result = ptDeadThree;
        else if (bestNext == ptThree)
            result = ptTwo;
        else if (bestNext == ptDeadThree)
            result = ptDeadTwo;
        else
            result = ptOne;
    }
    FPatterns[side][code] = result;
    known[code] = true;
    return result;
}
