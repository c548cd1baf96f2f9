#include "PatternTable.h"

namespace
{
int Cell(std::uint16_t code, int slot)
{
    return (code >> (2 * slot)) & 3;
}

std::uint16_t WithCell(std::uint16_t code, int slot, int stone)
{
    return static_cast<std::uint16_t>((code & ~(3u << (2 * slot))) |
                                      (static_cast<unsigned>(stone) << (2 * slot)));
}

// The nine cells of the line with the middle one taken by `own`.
int RunThroughMiddle(std::uint16_t code, int own)
{
    int run = 1;
    for (int offset = -1; offset >= -4 && Cell(code, TPatternTable::Slot(offset)) == own; --offset)
        ++run;
    for (int offset = 1; offset <= 4 && Cell(code, TPatternTable::Slot(offset)) == own; ++offset)
        ++run;
    return run;
}

bool HasRoom(std::uint16_t code, int own)
{
    // Some five cells in a row through the middle hold nothing but own marks and empty cells.
    for (int start = -4; start <= 0; ++start) {
        bool free = true;
        for (int offset = start; offset < start + 5 && free; ++offset)
            if (offset != 0) {
                const int cell = Cell(code, TPatternTable::Slot(offset));
                free = cell == stEmpty || cell == own;
            }
        if (free)
            return true;
    }
    return false;
}
} // namespace

const TPatternTable &TPatternTable::Instance()
{
    static const TPatternTable table;
    return table;
}

TPatternTable::TPatternTable()
{
    for (int side = 0; side < 2; ++side)
        for (int code = 0; code < Codes; ++code)
            Classify(side, static_cast<std::uint16_t>(code));
}

// Each pattern is named by what one more own mark in the line can turn it into, so the classes build on
// each other: a four has one five-point, a three one move to an open four, a two one move to a three.
TPattern TPatternTable::Classify(int side, std::uint16_t code)
{
    if (FKnown[side][code])
        return FPatterns[side][code];
    const int own = side == 0 ? stRed : stBlue;
    TPattern result = ptNone;
    if (RunThroughMiddle(code, own) >= 5) {
        result = ptFive;
    } else if (HasRoom(code, own)) {
        int fivePoints = 0;
        TPattern bestNext = ptNone;
        for (int slot = 0; slot < 8; ++slot) {
            if (Cell(code, slot) != stEmpty)
                continue;
            const std::uint16_t next = WithCell(code, slot, own);
            if (RunThroughMiddle(next, own) >= 5) {
                ++fivePoints;
                continue;
            }
            const TPattern after = Classify(side, next);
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
    FKnown[side][code] = true;
    return result;
}
