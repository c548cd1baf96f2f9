#include "Board.h"

#include "Zobrist.h"

#include <algorithm>

namespace
{
// What one line is worth to a colour that could play the cell. Fours and threes dominate; the small
// values only steer the opening towards shapes that grow.
constexpr std::int32_t PatternValue[ptCount] = {0, 1, 4, 12, 10, 48, 56, 900, 20000};
constexpr std::int32_t ThreatBonus[thCount] = {0, 0, 0, 260, 700, 400, 0};

constexpr TThreat Combine(const TPattern (&patterns)[4])
{
    int fives = 0, openFours = 0, fours = 0, threes = 0;
    for (TPattern p : patterns) {
        fives += p == ptFive;
        openFours += p == ptOpenFour;
        fours += p == ptFour;
        threes += p == ptThree;
    }
    if (fives)
        return thFive;
    if (openFours || fours >= 2)
        return thOpenFour;
    if (fours && threes)
        return thFourThree;
    if (threes >= 2)
        return thDoubleThree;
    if (fours)
        return thFour;
    if (threes)
        return thThree;
    return thNone;
}

// The same words as TBoard keeps: three shapes to a word.
using TShapeCounts = std::array<std::int64_t, 2>;

// A cell's worth, threat and line shapes for every choice of its four line patterns, worked out once:
// rating a cell is then one look-up into a table that stays in the cache.
struct TRating {
    std::int32_t Value;
    TThreat Threat;
    TShapeCounts Shapes;
};

constexpr int ShapeBits = 21;
constexpr int ShapesPerWord = 3;

// A line's shape as a count in TShapeCounts; ones and nones are left out, since far from the marks
// every empty cell has them and their number says only how large the board is.
constexpr TShapeCounts ShapeCount(int pattern)
{
    if (pattern < ptDeadTwo || pattern > ptOpenFour)
        return {0, 0};
    const int slot = pattern - ptDeadTwo;
    TShapeCounts counts{0, 0};
    counts[static_cast<std::size_t>(slot / ShapesPerWord)] = std::int64_t{1}
                                                             << (ShapeBits * (slot % ShapesPerWord));
    return counts;
}

constexpr TShapeCounts operator+(const TShapeCounts &a, const TShapeCounts &b)
{
    return {a[0] + b[0], a[1] + b[1]};
}

constexpr TShapeCounts operator-(const TShapeCounts &a, const TShapeCounts &b)
{
    return {a[0] - b[0], a[1] - b[1]};
}

constexpr int RatingIndex(TPattern a, TPattern b, TPattern c, TPattern d)
{
    return a + ptCount * (b + ptCount * (c + ptCount * d));
}

constexpr auto Ratings = [] {
    std::array<TRating, ptCount * ptCount * ptCount * ptCount> made{};
    for (int a = 0; a < ptCount; ++a)
        for (int b = 0; b < ptCount; ++b)
            for (int c = 0; c < ptCount; ++c)
                for (int d = 0; d < ptCount; ++d) {
                    const TPattern patterns[4] = {static_cast<TPattern>(a), static_cast<TPattern>(b),
                                                  static_cast<TPattern>(c), static_cast<TPattern>(d)};
                    const TThreat threat = Combine(patterns);
                    made[static_cast<std::size_t>(
                        RatingIndex(patterns[0], patterns[1], patterns[2], patterns[3]))] = {
                        PatternValue[a] + PatternValue[b] + PatternValue[c] + PatternValue[d] +
                            ThreatBonus[threat],
                        threat, ShapeCount(a) + ShapeCount(b) + ShapeCount(c) + ShapeCount(d)};
                }
    return made;
}();
bool AtLeast(const std::array<int, thCount> &counts, TThreat threat)
{
    for (int t = threat; t < thCount; ++t)
        if (counts[t] > 0)
            return true;
    return false;
}
} // namespace

TBoard::TBoard() : TBoard(Margin, Margin, Side - Margin, Side - Margin)
{
}

TBoard::TBoard(int left, int top, int right, int bottom, TRule rule)
    : FPatterns(TPatternTable::Instance(rule)), FReach(FPatterns.Reach())
{
    FHistory.reserve(256);
    FChanges.reserve(8192);
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x)
            if (!InWindow(x, y) || x < left || x >= right || y < top || y >= bottom)
                FStone[Index(x, y)] = stWall;
    // The band's own codes never matter; the window's cells next to it must see the walls.
    for (int y = Margin; y < Side - Margin; ++y)
        for (int x = Margin; x < Side - Margin; ++x) {
            const int cell = Index(x, y);
            for (int d = 0; d < 4; ++d) {
                std::uint32_t code = 0;
                for (int offset = -FReach; offset <= FReach; ++offset)
                    if (offset != 0)
                        code |= std::uint32_t{FStone[cell + offset * Steps[d]]}
                                << (2 * TPatternTable::Slot(offset));
                FCode[cell * 4 + d] = code;
            }
        }
    for (int y = Margin; y < Side - Margin; ++y)
        for (int x = Margin; x < Side - Margin; ++x)
            if (FStone[Index(x, y)] == stEmpty)
                Rate(Index(x, y));
}

bool TBoard::HasThreatAtLeast(int side, TThreat threat) const
{
    return AtLeast(FSums.ThreatCount[side], threat);
}

// Looks up all four lines of an empty cell afresh, then rates it.
void TBoard::Rate(int cell)
{
    for (int side = 0; side < 2; ++side)
        for (int d = 0; d < 4; ++d)
            FLinePattern[cell * 8 + side * 4 + d] = FPatterns.Get(side, FCode[cell * 4 + d]);
    Recombine(cell);
}

// The cell's worth and threat for the given colours (bit 0 red, bit 1 blue) from its four line patterns
// as they stand.
void TBoard::Recombine(int cell, int sides)
{
    for (int side = 0; side < 2; ++side) {
        if (!(sides >> side & 1))
            continue;
        const TPattern *line = &FLinePattern[cell * 8 + side * 4];
        const TRating &rating =
            Ratings[static_cast<std::size_t>(RatingIndex(line[0], line[1], line[2], line[3]))];
        TCellRating &kept = FRating[cell][side];
        FSums.Total[side] += rating.Value - kept.Value;
        FSums.Shapes[side] = FSums.Shapes[side] + rating.Shapes - kept.Shapes;
        kept.Shapes = rating.Shapes;
        kept.Value = rating.Value;
        const TThreat before = kept.Threat, threat = rating.Threat;
        if (before == threat)
            continue;
        --FSums.ThreatCount[side][before];
        ++FSums.ThreatCount[side][threat];
        kept.Threat = threat;
        if (threat >= thThree)
            FThreatCells[side].Insert(cell);
        else
            FThreatCells[side].Erase(cell);
    }
}

// Puts a cell back as it was before a move; the totals and counts are put back whole by the caller.
void TBoard::Restore(const TChange &change)
{
    const int cell = change.Cell;
    if (change.Direction >= 0) {
        FLinePattern[cell * 8 + change.Direction] = change.Red;
        FLinePattern[cell * 8 + 4 + change.Direction] = change.Blue;
    }
    for (int side = 0; side < 2; ++side) {
        const bool wasThreat = FRating[cell][side].Threat >= thThree;
        const bool isThreat = change.Rating[side].Threat >= thThree;
        if (isThreat && !wasThreat)
            FThreatCells[side].Insert(cell);
        else if (wasThreat && !isThreat)
            FThreatCells[side].Erase(cell);
    }
    FRating[cell] = change.Rating;
}

// An occupied cell is no move for anyone.
void TBoard::Unrate(int cell)
{
    for (int side = 0; side < 2; ++side) {
        TCellRating &kept = FRating[cell][side];
        FSums.Total[side] -= kept.Value;
        FSums.Shapes[side] = FSums.Shapes[side] - kept.Shapes;
        --FSums.ThreatCount[side][kept.Threat];
        ++FSums.ThreatCount[side][thNone];
        kept = {};
        FThreatCells[side].Erase(cell);
    }
}

// A mark arrives at `cell`: the empty cells around it become moves.
void TBoard::Approach(int cell)
{
    FCandidates.Erase(cell);
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const int other = cell + dy * Side + dx;
            if (++FNear[other] == 1 && FStone[other] == stEmpty)
                FCandidates.Insert(other);
        }
}

// The mark at `cell` is taken back: cells near nothing else stop being moves, and the cell itself is
// one again when other marks are near.
void TBoard::Leave(int cell)
{
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const int other = cell + dy * Side + dx;
            if (--FNear[other] == 0)
                FCandidates.Erase(other);
        }
    if (FNear[cell] > 0 && FStone[cell] == stEmpty)
        FCandidates.Insert(cell);
}

// Rewrites the line codes of the cells whose lines pass through `cell`, and nothing else.
void TBoard::SetCodes(int cell, std::uint8_t stone)
{
    for (int d = 0; d < 4; ++d)
        for (int k = -FReach; k <= FReach; ++k) {
            if (k == 0)
                continue;
            const int shift = 2 * TPatternTable::Slot(-k);
            std::uint32_t &code = FCode[(cell + k * Steps[d]) * 4 + d];
            code = (code & ~(3u << shift)) | (unsigned{stone} << shift);
        }
}

void TBoard::SetStone(int cell, std::uint8_t stone, bool keepChanges)
{
    FStone[cell] = stone;
    for (int d = 0; d < 4; ++d)
        for (int k = -FReach; k <= FReach; ++k) {
            if (k == 0)
                continue;
            const int other = cell + k * Steps[d];
            const int shift = 2 * TPatternTable::Slot(-k);
            std::uint32_t &code = FCode[other * 4 + d];
            code = (code & ~(3u << shift)) | (unsigned{stone} << shift);
            // Only this line of the neighbour changed: two look-ups instead of eight.
            // A mark beyond a wall or past a gap often changes the code but not the pattern.
            if (FStone[other] != stEmpty)
                continue;
            const TPattern red = FPatterns.Get(0, code), blue = FPatterns.Get(1, code);
            TPattern &keptRed = FLinePattern[other * 8 + d], &keptBlue = FLinePattern[other * 8 + 4 + d];
            const int sides = (red != keptRed ? 1 : 0) | (blue != keptBlue ? 2 : 0);
            if (!sides)
                continue;
            if (keepChanges)
                FChanges.push_back({other, static_cast<std::int8_t>(d), keptRed, keptBlue, FRating[other]});
            keptRed = red;
            keptBlue = blue;
            Recombine(other, sides);
        }
}

void TBoard::SetWall(int cell)
{
    if (FStone[cell] != stEmpty)
        return;
    Unrate(cell);
    SetStone(cell, stWall, false);
    FCandidates.Erase(cell);
}

void TBoard::Place(int cell)
{
    const int side = FSideToMove;
    FHistory.push_back({cell, FMinX, FMinY, FMaxX, FMaxY, FChanges.size(), FSums});
    FChanges.push_back({cell, -1, ptNone, ptNone, FRating[cell]});
    Unrate(cell);
    SetStone(cell, static_cast<std::uint8_t>(side + 1), true);
    FKey ^= TZobrist::Stone(cell, side) ^ TZobrist::SideToMove();
    const int x = X(cell), y = Y(cell);
    Approach(cell);
    FMinX = std::min(FMinX, x);
    FMinY = std::min(FMinY, y);
    FMaxX = std::max(FMaxX, x);
    FMaxY = std::max(FMaxY, y);
    ++FStoneCount;
    FSideToMove = 1 - side;
}

// Taking a move back copies back what it changed, newest first: no pattern is looked up again.
void TBoard::Undo()
{
    const THistoryEntry &entry = FHistory.back();
    const int cell = entry.Cell;
    FSideToMove = 1 - FSideToMove;
    FKey ^= TZobrist::Stone(cell, FSideToMove) ^ TZobrist::SideToMove();
    FStone[cell] = stEmpty;
    SetCodes(cell, stEmpty);
    for (std::size_t i = FChanges.size(); i-- > entry.ChangesBegin;)
        Restore(FChanges[i]);
    FChanges.resize(entry.ChangesBegin);
    FSums = entry.Sums;
    Leave(cell);
    FMinX = entry.MinX;
    FMinY = entry.MinY;
    FMaxX = entry.MaxX;
    FMaxY = entry.MaxY;
    --FStoneCount;
    FHistory.pop_back();
}

void TBoard::Candidates(std::vector<int> &cells) const
{
    cells.clear();
    if (FMaxX < 0)
        return;
    const int left = std::max(FMinX - 2, Margin), right = std::min(FMaxX + 2, Side - Margin - 1);
    const int top = std::max(FMinY - 2, Margin), bottom = std::min(FMaxY + 2, Side - Margin - 1);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (IsCandidate(Index(x, y)))
                cells.push_back(Index(x, y));
}

void TBoard::CellsWithThreat(int side, TThreat threat, std::vector<int> &cells) const
{
    cells.clear();
    if (FMaxX < 0 || !HasThreatAtLeast(side, threat))
        return;
    if (threat >= thThree) {
        const TCellSet<Cells> &set = FThreatCells[side];
        for (int i = 0; i < set.Size(); ++i)
            if (FRating[set[i]][side].Threat >= threat)
                cells.push_back(set[i]);
        return;
    }
    const int left = std::max(FMinX - 4, Margin), right = std::min(FMaxX + 4, Side - Margin - 1);
    const int top = std::max(FMinY - 4, Margin), bottom = std::min(FMaxY + 4, Side - Margin - 1);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const int cell = Index(x, y);
            if (FStone[cell] == stEmpty && FRating[cell][side].Threat >= threat)
                cells.push_back(cell);
        }
}

void TBoard::FivePoints(int side, std::vector<int> &cells) const
{
    cells.clear();
    const int wanted = FSums.ThreatCount[side][thFive];
    if (wanted <= 0)
        return;
    // Almost always the last move made them: 32 cells instead of the whole area.
    if (const int last = LastMove(); last >= 0)
        for (int d = 0; d < 4; ++d)
            for (int k = -4; k <= 4; ++k) {
                const int cell = last + k * Steps[d];
                if (k != 0 && FStone[cell] == stEmpty && FRating[cell][side].Threat == thFive &&
                    std::find(cells.begin(), cells.end(), cell) == cells.end())
                    cells.push_back(cell);
            }
    if (static_cast<int>(cells.size()) < wanted)
        CellsWithThreat(side, thFive, cells);
}

// The two threats lie on two lines that cross only at the new mark, so no block stops both; only a four
// of the opponent's, which must be answered first, could take the tempo back.
bool TBoard::DoubleThreatWins(const TSums &sums, int me)
{
    return (sums.ThreatCount[me][thFourThree] > 0 || sums.ThreatCount[me][thDoubleThree] > 0) &&
           !AtLeast(sums.ThreatCount[1 - me], thFour);
}

TBoard::TNetInputs TBoard::NetInputs(const TSums &sums, int me)
{
    const int other = 1 - me;
    TNetInputs inputs{};
    std::size_t next = 0;
    for (const int side : {me, other}) {
        for (int slot = 0; slot <= ptOpenFour - ptDeadTwo; ++slot)
            inputs[next++] =
                static_cast<float>(sums.Shapes[side][static_cast<std::size_t>(slot / ShapesPerWord)] >>
                                       (ShapeBits * (slot % ShapesPerWord)) &
                                   ((std::int64_t{1} << ShapeBits) - 1));
        for (int threat = thThree; threat <= thOpenFour; ++threat)
            inputs[next++] = static_cast<float>(sums.ThreatCount[side][threat]);
    }
    inputs[next++] = AtLeast(sums.ThreatCount[me], thFourThree) && !AtLeast(sums.ThreatCount[other], thFour);
    inputs[next++] = AtLeast(sums.ThreatCount[other], thOpenFour) && !AtLeast(sums.ThreatCount[me], thFour);
    return inputs;
}

std::int32_t TBoard::Evaluate(bool combinations) const
{
    return Evaluate(FSums, FSideToMove, combinations);
}

std::int32_t TBoard::Evaluate(const TSums &sums, int me, bool combinations)
{
    if (combinations) {
        // Nothing here grows with the empty area: the frozen engine's share of the whole board's worth for
        // the side to move came to thousands on the unbounded board.
        const double score = TEvaluationNet::Logit(NetInputs(sums, me)) * TEvaluationNet::Unit;
        return static_cast<std::int32_t>(std::clamp(score, -200000.0, 200000.0));
    }
    // The medium level's: the side to move cashes its best shape first, so its potential counts a little
    // more.
    const std::int64_t score = (sums.Total[me] * 6) / 5 - sums.Total[1 - me];
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(score, -200000, 200000));
}

// The same look-ups as a move makes, summed instead of stored: each empty cell within reach lies on just
// one line through `cell`, so only that line of it changes.
std::optional<std::int32_t> TBoard::EvaluateAfter(int cell, bool combinations) const
{
    const int mover = FSideToMove, next = 1 - mover;
    TSums sums = FSums;
    const auto replace = [&sums](int side, const TCellRating &before, const TRating &after) {
        sums.Total[side] += after.Value - before.Value;
        sums.Shapes[side] = sums.Shapes[side] + after.Shapes - before.Shapes;
        --sums.ThreatCount[side][before.Threat];
        ++sums.ThreatCount[side][after.Threat];
    };
    for (int side = 0; side < 2; ++side)
        replace(side, FRating[cell][side], TRating{0, thNone, {0, 0}});
    const auto stone = static_cast<std::uint32_t>(mover + 1);
    for (int d = 0; d < 4; ++d)
        for (int k = -FReach; k <= FReach; ++k) {
            if (k == 0)
                continue;
            const int other = cell + k * Steps[d];
            if (FStone[other] != stEmpty)
                continue;
            const std::uint32_t code = FCode[other * 4 + d] | stone << (2 * TPatternTable::Slot(-k));
            for (int side = 0; side < 2; ++side) {
                const TPattern *lines = &FLinePattern[other * 8 + side * 4];
                const TPattern now = FPatterns.Get(side, code);
                if (now == lines[d])
                    continue;
                TPattern changed[4] = {lines[0], lines[1], lines[2], lines[3]};
                changed[d] = now;
                replace(side, FRating[other][side],
                        Ratings[static_cast<std::size_t>(
                            RatingIndex(changed[0], changed[1], changed[2], changed[3]))]);
            }
        }
    // The search looks further instead of evaluating where either side can make five, or the side to move
    // an open four or (at the strong level) a double threat that wins.
    if (sums.ThreatCount[0][thFive] > 0 || sums.ThreatCount[1][thFive] > 0 ||
        sums.ThreatCount[next][thOpenFour] > 0 || (combinations && DoubleThreatWins(sums, next)))
        return std::nullopt;
    return Evaluate(sums, next, combinations);
}
