#pragma once

#include "CellValue.h"
#include "StoredArea.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class TSpace;

// Storage of one quarter: Columns() columns, each Rows() cells long, every cell 0 until written.
// A peer can push the stored area outwards by 19 cells per move for as long as it likes, so the cells
// live in small square tiles that exist only once something other than 0 was written into them:
// memory follows the number of marks, and growing is only a change of the two counts.
class TPlayArray
{
public:
    static constexpr int TileShift = 4;
    static constexpr std::int32_t TileSide = 1 << TileShift;

    TPlayArray(std::int32_t columns, std::int32_t rows);

    std::int32_t Columns() const { return FColumns; }
    std::int32_t Rows() const { return FRows; }
    // The caller keeps column and row inside the extents (TSpace::InRange).
    std::int32_t Get(std::int32_t column, std::int32_t row) const;
    void Set(std::int32_t column, std::int32_t row, std::int32_t value);
    // Extents only ever grow on the board; the cells a growth adds read 0.
    void SetColumns(std::int32_t columns) { FColumns = columns; }
    void SetRows(std::int32_t rows) { FRows = rows; }

    std::size_t TileCount() const { return FTiles.size(); }

private:
    using TTile = std::array<std::int32_t, TileSide * TileSide>;
    struct TKeyHash {
        std::size_t operator()(std::uint64_t key) const;
    };

    static std::uint64_t TileKey(std::int32_t column, std::int32_t row);
    static std::size_t IndexInTile(std::int32_t column, std::int32_t row);
    const TTile *FindTile(std::uint64_t key) const;

    std::int32_t FColumns;
    std::int32_t FRows;
    std::unordered_map<std::uint64_t, std::unique_ptr<TTile>, TKeyHash> FTiles;
    // Painting reads neighbouring cells one after another, so the last tile looked up (or its absence)
    // usually answers the next read without hashing. Tiles never move or disappear once made.
    mutable std::uint64_t FCachedKey = ~std::uint64_t{0};
    mutable const TTile *FCachedTile = nullptr;
};

// One move as the board took it: the mark and the cells it turned into scored marks (the mark among
// them), so that the move can be taken back exactly.
struct TSpaceTurn {
    struct TCell {
        std::int32_t X;
        std::int32_t Y;
    };
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int32_t Color = 0;
    std::vector<TCell> Scored;
};

class TSpace
{
public:
    using TChangeEvent = std::function<void(TSpace &sender, TGrowFlags flags)>;
    using TWinEvent = std::function<void(TSpace &sender, std::int32_t color)>;

    // Each quarter stops growing at this many columns or rows, so that the width, the height and
    // every stored board coordinate stay within 32 bits. No real game comes near it.
    static constexpr std::int32_t MaxQuarterExtent = TStoredArea::MaxExtent;
    static constexpr std::int32_t InitialQuarterExtent = TStoredArea::InitialExtent;

    TSpace();

    static void ToQuarter(std::int32_t &x, std::int32_t &y, int &quarter);
    bool InRange(std::int32_t column, std::int32_t row, int quarter) const;
    std::int32_t GetCell(std::int32_t x, std::int32_t y) const;
    bool SetCell(std::int32_t x, std::int32_t y, std::int32_t value);
    std::int32_t GetWidth() const;
    std::int32_t GetHeight() const;
    // The cells two opposite quarters span together. Two quarters grown to their cap span 2^31 cells,
    // one more than 32 bits hold, so the sum is clamped to the largest 32-bit value.
    static std::int32_t Span(std::int32_t nearExtent, std::int32_t farExtent);

    void MakeTurn(std::int32_t x, std::int32_t y, std::int32_t color);
    // The moves MakeTurn took, oldest first; values written with SetCell are not moves.
    const std::vector<TSpaceTurn> &Turns() const { return FTurns; }
    // (x, y) holds the last mark either side placed.
    bool IsLastMark(std::int32_t x, std::int32_t y) const;
    // Takes the last move off: the marks it scored are plain marks again and its cell is empty. The
    // stored area keeps any growth the move caused (see the definition); nothing is reported.
    std::optional<TSpaceTurn> TakeBackTurn();

    // Number of allocated storage tiles over all four quarters; shows that memory follows the marks.
    std::size_t TileCount() const;

    std::int32_t WinLength = 5;
    TChangeEvent OnChange;
    TWinEvent OnWin;

private:
    void Grow(std::int32_t column, std::int32_t row, int quarter);
    void CheckLines(std::int32_t x, std::int32_t y, std::int32_t color);
    // Stores a value in a cell known to be stored, over a scored mark too and without growing.
    void WriteStored(std::int32_t x, std::int32_t y, std::int32_t value);
    std::int32_t GetCellWide(std::int64_t x, std::int64_t y) const;

    TPlayArray &Quarter(int quarter) { return Quarters[quarter - 1]; }
    const TPlayArray &Quarter(int quarter) const { return Quarters[quarter - 1]; }

    std::array<TPlayArray, 4> Quarters;
    std::vector<TSpaceTurn> FTurns;
};
