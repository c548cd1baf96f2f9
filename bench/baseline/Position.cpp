/*
 * Keeps the marks of a game in a hash map from packed coordinates to cell values, so the board
 * needs no fixed size, and applies the scoring rules to it. A move goes through Play, which checks
 * the cell, stores the mark, scans four directions from it and rewrites finished lines as scored
 * marks. The five-finding queries run the same kind of scan without changing anything. Scans read
 * cells through GetWide, so they may run past the coordinate range.
 */
#include "Position.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr int Directions[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
// Four cells each way are enough: a five through a cell reaches no farther than that from it.
constexpr int LookOut = 4;
} // namespace

std::uint64_t TPosition::Key(std::int32_t x, std::int32_t y)
{
    // The cast to unsigned keeps a negative y from spreading its sign bits over x: (-1, -2) packs
    // to 0xFFFFFFFFFFFFFFFE, and (0, -2) to 0x00000000FFFFFFFE.
    return (std::uint64_t{static_cast<std::uint32_t>(x)} << 32) | static_cast<std::uint32_t>(y);
}

void TPosition::SetCell(std::int32_t x, std::int32_t y, std::int32_t value)
{
    // Empty cells are erased, not stored, so the map's size stays the number of marks, scored ones
    // included.
    if (value == Empty)
        FCells.erase(Key(x, y));
    else
        FCells[Key(x, y)] = value;
}

std::int32_t TPosition::GetCell(std::int32_t x, std::int32_t y) const
{
    const auto found = FCells.find(Key(x, y));
    return found == FCells.end() ? Empty : found->second;
}

// Line scans step past the 32-bit range near its ends; such a cell is simply not a mark.
std::int32_t TPosition::GetWide(std::int64_t x, std::int64_t y) const
{
    constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
    if (x < lowest || x > highest || y < lowest || y > highest)
        return -1;
    return GetCell(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
}

void TPosition::SetBounds(std::int32_t width, std::int32_t height)
{
    FWidth = std::max(width, 0);
    FHeight = std::max(height, 0);
}

bool TPosition::OnBoard(std::int64_t x, std::int64_t y) const
{
    constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
    // Width alone decides whether the board has edges; with a positive width and a height of 0, no
    // cell is on it.
    if (FWidth > 0)
        return x >= 0 && y >= 0 && x < FWidth && y < FHeight;
    return x >= lowest && x <= highest && y >= lowest && y <= highest;
}

std::int32_t TPosition::Points(std::int32_t colour) const
{
    return colour == Red ? FRedPoints : colour == Blue ? FBluePoints : 0;
}

// The caller's colour is taken even if it is not that side's turn; a refused move leaves the
// position unchanged.
TPosition::TPlayResult TPosition::Play(std::int32_t x, std::int32_t y, std::int32_t colour)
{
    TPlayResult result;
    if ((colour != Red && colour != Blue) || !OnBoard(x, y) || GetCell(x, y) != Empty)
        return result;
    result.Accepted = true;
    SetCell(x, y, colour);
    FLastMove = TMove{x, y};
    FSideToMove = colour == Red ? Blue : Red;
    for (const auto &d : Directions) {
        int back = 0;
        while (back < LookOut &&
               GetWide(x - std::int64_t{back + 1} * d[0], y - std::int64_t{back + 1} * d[1]) == colour)
            ++back;
        int forth = 0;
        while (forth < LookOut &&
               GetWide(x + std::int64_t{forth + 1} * d[0], y + std::int64_t{forth + 1} * d[1]) == colour)
            ++forth;
        // The new mark counts itself: back 1 and forth 3 give 1 + 1 + 3 = 5, which scores.
        if (back + 1 + forth < 5)
            continue;
        for (int k = -back; k <= forth; ++k) {
            const TMove cell{static_cast<std::int32_t>(x + std::int64_t{k} * d[0]),
                             static_cast<std::int32_t>(y + std::int64_t{k} * d[1])};
            // The new mark lies on every line it made; list it once.
            if (std::find(result.Scored.begin(), result.Scored.end(), cell) == result.Scored.end())
                result.Scored.push_back(cell);
        }
    }
    // Adding 10 turns 4 into 14 and 8 into 18, values that later scans for a plain colour don't
    // match, so a scored mark can't help build another line.
    for (const TMove &cell : result.Scored)
        SetCell(cell.x, cell.y, colour + 10);
    // One point per move, however many lines it completes: two crossing fives score nine cells but
    // a single point.
    if (!result.Scored.empty())
        ++(colour == Red ? FRedPoints : FBluePoints);
    return result;
}

bool TPosition::MakesFive(std::int32_t x, std::int32_t y, std::int32_t colour) const
{
    if (!OnBoard(x, y) || GetCell(x, y) != Empty)
        return false;
    for (const auto &d : Directions) {
        int run = 1;
        for (int sign : {-1, 1})
            for (int k = 1; k <= LookOut; ++k) {
                if (GetWide(x + std::int64_t{sign * k} * d[0], y + std::int64_t{sign * k} * d[1]) != colour)
                    break;
                ++run;
            }
        if (run >= 5)
            return true;
    }
    return false;
}

std::vector<TMove> TPosition::FivePoints(std::int32_t colour) const
{
    std::vector<TMove> points;
    // A cell that makes five has four marks of the colour within four steps, so looking around
    // each mark finds them all.
    for (const auto &[key, value] : FCells) {
        if (value != colour)
            continue;
        const std::int64_t sx = KeyX(key);
        const std::int64_t sy = KeyY(key);
        for (const auto &d : Directions)
            for (int k = -LookOut; k <= LookOut; ++k) {
                const std::int64_t x = sx + std::int64_t{k} * d[0];
                const std::int64_t y = sy + std::int64_t{k} * d[1];
                if (k == 0 || !OnBoard(x, y))
                    continue;
                const TMove cell{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
                if (std::find(points.begin(), points.end(), cell) != points.end())
                    continue;
                if (MakesFive(cell.x, cell.y, colour))
                    points.push_back(cell);
            }
    }
    // The map's order depends on the library; sorting keeps the engine's choices reproducible.
    std::sort(points.begin(), points.end(),
              [](const TMove &a, const TMove &b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    return points;
}
