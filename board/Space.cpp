#include "Space.h"

#include <algorithm>
#include <limits>

TPlayArray::TPlayArray(std::int32_t columns, std::int32_t rows) : FColumns(columns), FRows(rows)
{
}

std::size_t TPlayArray::TKeyHash::operator()(std::uint64_t key) const
{
    // The keys are two small tile numbers side by side; mix them so that neighbouring tiles spread.
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33;
    return static_cast<std::size_t>(key);
}

std::uint64_t TPlayArray::TileKey(std::int32_t column, std::int32_t row)
{
    const auto tileColumn = static_cast<std::uint32_t>(column) >> TileShift;
    const auto tileRow = static_cast<std::uint32_t>(row) >> TileShift;
    return (std::uint64_t{tileColumn} << 32) | tileRow;
}

std::size_t TPlayArray::IndexInTile(std::int32_t column, std::int32_t row)
{
    constexpr std::int32_t mask = TileSide - 1;
    return static_cast<std::size_t>(column & mask) * TileSide + static_cast<std::size_t>(row & mask);
}

const TPlayArray::TTile *TPlayArray::FindTile(std::uint64_t key) const
{
    if (key != FCachedKey) {
        const auto found = FTiles.find(key);
        FCachedTile = found == FTiles.end() ? nullptr : found->second.get();
        FCachedKey = key;
    }
    return FCachedTile;
}

std::int32_t TPlayArray::Get(std::int32_t column, std::int32_t row) const
{
    const TTile *tile = FindTile(TileKey(column, row));
    return tile ? (*tile)[IndexInTile(column, row)] : 0;
}

void TPlayArray::Set(std::int32_t column, std::int32_t row, std::int32_t value)
{
    const std::uint64_t key = TileKey(column, row);
    TTile *tile = const_cast<TTile *>(FindTile(key));
    if (!tile) {
        if (value == 0)
            return; // an absent tile already reads 0
        auto made = std::make_unique<TTile>();
        made->fill(0);
        tile = made.get();
        FTiles.emplace(key, std::move(made));
        FCachedKey = key;
        FCachedTile = tile;
    }
    (*tile)[IndexInTile(column, row)] = value;
}

namespace
{
constexpr int ColumnPartner[] = {0, 4, 3, 2, 1};
constexpr int RowPartner[] = {0, 2, 1, 4, 3};
} // namespace

TSpace::TSpace()
    : Quarters{TPlayArray(InitialQuarterExtent, InitialQuarterExtent),
               TPlayArray(InitialQuarterExtent, InitialQuarterExtent),
               TPlayArray(InitialQuarterExtent, InitialQuarterExtent),
               TPlayArray(InitialQuarterExtent, InitialQuarterExtent)}
{
}

// ~x is -x - 1 without the overflow that -x would meet at the lowest 32-bit value.
void TSpace::ToQuarter(std::int32_t &x, std::int32_t &y, int &quarter)
{
    if (x < 0 && y < 0) {
        quarter = 3;
        x = ~x;
        y = ~y;
    } else if (x < 0) {
        quarter = 2;
        x = ~x;
    } else if (y < 0) {
        quarter = 4;
        y = ~y;
    } else {
        quarter = 1;
    }
}

bool TSpace::InRange(std::int32_t column, std::int32_t row, int quarter) const
{
    if (quarter < 1 || quarter > 4)
        return false;
    const TPlayArray &q = Quarter(quarter);
    return column >= 0 && row >= 0 && column < q.Columns() && row < q.Rows();
}

std::int32_t TSpace::GetCell(std::int32_t x, std::int32_t y) const
{
    int quarter = 0;
    ToQuarter(x, y, quarter);
    return InRange(x, y, quarter) ? Quarter(quarter).Get(x, y) : cvOutside;
}

// Line scans step up to four cells past a mark; a coordinate that leaves 32 bits is simply outside.
std::int32_t TSpace::GetCellWide(std::int64_t x, std::int64_t y) const
{
    constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
    if (x < lowest || x > highest || y < lowest || y > highest)
        return cvOutside;
    return GetCell(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
}

bool TSpace::SetCell(std::int32_t x, std::int32_t y, std::int32_t value)
{
    int quarter = 0;
    ToQuarter(x, y, quarter);
    if (!InRange(x, y, quarter))
        return false;
    // Growth comes first: a mark on the edge grows the board even when the store itself is refused.
    if (x == Quarter(quarter).Columns() - 1 || y == Quarter(quarter).Rows() - 1)
        Grow(x, y, quarter);
    TPlayArray &q = Quarter(quarter);
    const std::int32_t old = q.Get(x, y);
    if (old == cvRedScored || old == cvBlueScored)
        return false;
    q.Set(x, y, value);
    return true;
}

void TSpace::Grow(std::int32_t column, std::int32_t row, int quarter)
{
    TGrowFlags flags = 0;
    TPlayArray &q = Quarter(quarter);
    if (column >= q.Columns() - 1) {
        const std::int32_t columns = TStoredArea::GrownExtent(column);
        if (columns > q.Columns()) {
            q.SetColumns(columns);
            Quarter(ColumnPartner[quarter]).SetColumns(columns);
            flags |= (quarter == 1 || quarter == 4) ? gfRight : gfLeft;
        }
    }
    if (row >= q.Rows() - 1) {
        const std::int32_t rows = TStoredArea::GrownExtent(row);
        if (rows > q.Rows()) {
            q.SetRows(rows);
            Quarter(RowPartner[quarter]).SetRows(rows);
            flags |= (quarter == 1 || quarter == 2) ? gfDown : gfUp;
        }
    }
    // Only a quarter at the cap can get here without growing; there is nothing to report then.
    if (flags != 0 && OnChange)
        OnChange(*this, flags);
}

std::int32_t TSpace::Span(std::int32_t nearExtent, std::int32_t farExtent)
{
    return static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{nearExtent} + farExtent,
                                                            std::numeric_limits<std::int32_t>::max()));
}

std::int32_t TSpace::GetWidth() const
{
    return Span(Quarter(1).Columns(), Quarter(2).Columns());
}
std::int32_t TSpace::GetHeight() const
{
    return Span(Quarter(1).Rows(), Quarter(4).Rows());
}

std::size_t TSpace::TileCount() const
{
    std::size_t count = 0;
    for (const TPlayArray &q : Quarters)
        count += q.TileCount();
    return count;
}

// A move is a red or a blue mark. Any other number from the peer would store empty cells, scored marks
// or the outside value, and scanning for it would score runs of empty cells, so it is no move at all.
void TSpace::MakeTurn(std::int32_t x, std::int32_t y, std::int32_t color)
{
    if (color != cvRed && color != cvBlue)
        return;
    if (!SetCell(x, y, color))
        return;
    FTurns.push_back(TSpaceTurn{x, y, color, {}});
    CheckLines(x, y, color);
}

// A scored mark never counts towards another line, so each cell was scored by exactly one move, and
// taking moves back last first restores every cell as it was. The area stays as the move grew it: it only
// says where marks may go, a larger one refuses nothing the smaller took, and the computer's position keeps
// the same grown area (shrinking would also have to scroll a view that may be showing the grown part).
bool TSpace::IsLastMark(std::int32_t x, std::int32_t y) const
{
    // Asked for every cell painted: the walk back ends as soon as both colours are seen, which the turns'
    // alternation makes the last two moves.
    bool redSeen = false, blueSeen = false;
    for (auto turn = FTurns.rbegin(); turn != FTurns.rend() && !(redSeen && blueSeen); ++turn) {
        bool &seen = turn->Color == cvRed ? redSeen : blueSeen;
        if (seen)
            continue;
        if (turn->X == x && turn->Y == y)
            return true;
        seen = true;
    }
    return false;
}

std::optional<TSpaceTurn> TSpace::TakeBackTurn()
{
    if (FTurns.empty())
        return std::nullopt;
    TSpaceTurn turn = std::move(FTurns.back());
    FTurns.pop_back();
    for (const TSpaceTurn::TCell &cell : turn.Scored)
        WriteStored(cell.X, cell.Y, turn.Color);
    WriteStored(turn.X, turn.Y, cvEmpty);
    return turn;
}

void TSpace::WriteStored(std::int32_t x, std::int32_t y, std::int32_t value)
{
    int quarter = 0;
    ToQuarter(x, y, quarter);
    if (InRange(x, y, quarter))
        Quarter(quarter).Set(x, y, value);
}

void TSpace::CheckLines(std::int32_t x, std::int32_t y, std::int32_t color)
{
    // Horizontal, vertical, diagonal, anti-diagonal: the forward step of each; backward is its negation.
    static constexpr int Directions[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
    constexpr int LookOut = 4;
    const std::int64_t cx = x;
    const std::int64_t cy = y;
    bool made = false;
    for (const auto &d : Directions) {
        int back = 0;
        while (back < LookOut && GetCellWide(cx - (back + 1) * d[0], cy - (back + 1) * d[1]) == color)
            ++back;
        int forth = 0;
        while (forth < LookOut && GetCellWide(cx + (forth + 1) * d[0], cy + (forth + 1) * d[1]) == color)
            ++forth;
        if (back + 1 + forth >= WinLength) {
            // Every cell of the run was just read as `color`, so its coordinates fit in 32 bits.
            const std::int32_t scored = color + 10;
            for (int k = -back; k <= forth; ++k) {
                const auto sx = static_cast<std::int32_t>(cx + k * d[0]);
                const auto sy = static_cast<std::int32_t>(cy + k * d[1]);
                SetCell(sx, sy, scored);
                FTurns.back().Scored.push_back({sx, sy});
            }
            made = true;
        }
    }
    if (made && OnWin)
        OnWin(*this, color);
}
