#include "ShapeChoice.h"

#include <algorithm>

namespace
{
// A line's worth to the player who marks it: longer runs first, and a four a little above a three, as a
// beginner sees them.
constexpr std::int32_t OwnValue[ptCount] = {0, 1, 3, 10, 8, 40, 50, 900, 20000};
// The opponent's lines through the cell matter much less; his threes are for the coin to notice.
constexpr std::int32_t TheirValue[ptCount] = {0, 0, 1, 3, 2, 6, 8, 8, 0};
} // namespace

TShapeChoice::TShapeChoice(const TBoard &board, const TLevelSettings &level, std::mt19937 &random)
    : FBoard(board), FLevel(level), FRandom(random)
{
}

bool TShapeChoice::MakesOpenFour(int side, int cell) const
{
    for (int d = 0; d < 4; ++d)
        if (FBoard.Pattern(side, cell, d) == ptOpenFour)
            return true;
    return false;
}

std::int32_t TShapeChoice::Rate(int cell)
{
    const int me = FBoard.SideToMove(), other = 1 - me;
    // The best own line counts in full and the others a quarter: two threes at once look little better
    // than one, so a double threat comes only by chance.
    std::int32_t best = 0, rest = 0, theirs = 0;
    for (int d = 0; d < 4; ++d) {
        const std::int32_t own = OwnValue[FBoard.Pattern(me, cell, d)];
        rest += std::min(best, own);
        best = std::max(best, own);
        theirs += TheirValue[FBoard.Pattern(other, cell, d)];
    }
    const std::int32_t value = best + rest / 4 + theirs;
    const std::int32_t noise =
        FLevel.NoiseMargin > 0 ? std::uniform_int_distribution<std::int32_t>(0, FLevel.NoiseMargin)(FRandom)
                               : 0;
    return value + noise;
}

int TShapeChoice::Choose(const std::vector<int> &candidates)
{
    const int me = FBoard.SideToMove(), other = 1 - me;
    for (int cell : candidates)
        if (MakesOpenFour(me, cell))
            return cell;
    // Whether the opponent's three is seen is decided once a move, not once a cell.
    std::vector<int> blocks;
    for (int cell : candidates)
        if (MakesOpenFour(other, cell))
            blocks.push_back(cell);
    const bool seen = !blocks.empty() &&
                      std::uniform_int_distribution<std::int32_t>(0, 99)(FRandom) < FLevel.ThreeBlockPercent;
    const std::vector<int> &from = seen ? blocks : candidates;
    int best = from.front();
    std::int32_t bestValue = -1;
    for (int cell : from)
        if (const std::int32_t value = Rate(cell); value > bestValue) {
            best = cell;
            bestValue = value;
        }
    return best;
}
