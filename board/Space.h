#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

// Cell values of the board.
enum TCellValue : std::int32_t {
    cvOutside = -1,
    cvEmpty = 0,
    cvRed = 4,
    cvBlue = 8,
    cvRedScored = 14,
    cvBlueScored = 18,
};

// Directions in which the stored area grew; a set of bits.
using TGrowFlags = unsigned;
inline constexpr TGrowFlags gfRight = 1;
inline constexpr TGrowFlags gfLeft = 2;
inline constexpr TGrowFlags gfDown = 4;
inline constexpr TGrowFlags gfUp = 8;

class TSpace;

// Storage of one quarter: columns of equal length.
// (Placeholder dense layout; replaced by sparse storage.)
class TPlayArray {
public:
    TPlayArray(std::int32_t columns, std::int32_t rows);
    std::int32_t Columns() const { return FColumns; }
    std::int32_t Rows() const { return FRows; }
    std::int32_t Get(std::int32_t column, std::int32_t row) const;
    void Set(std::int32_t column, std::int32_t row, std::int32_t value);
    void SetColumns(std::int32_t columns);
    void SetRows(std::int32_t rows);

private:
    std::int32_t FColumns;
    std::int32_t FRows;
    std::vector<std::vector<std::int32_t>> FCells;
};

class TSpace {
public:
    using TChangeEvent = std::function<void(TSpace &sender, TGrowFlags flags)>;
    using TWinEvent = std::function<void(TSpace &sender, std::int32_t color)>;

    TSpace();

    static void ToQuarter(std::int32_t &x, std::int32_t &y, int &quarter);
    bool InRange(std::int32_t column, std::int32_t row, int quarter) const;
    std::int32_t GetCell(std::int32_t x, std::int32_t y) const;
    bool SetCell(std::int32_t x, std::int32_t y, std::int32_t value);
    std::int32_t GetWidth() const;
    std::int32_t GetHeight() const;

    void MakeTurn(std::int32_t x, std::int32_t y, std::int32_t color);

    std::int32_t WinLength = 5;
    TChangeEvent OnChange;
    TWinEvent OnWin;

private:
    void Grow(std::int32_t column, std::int32_t row, int quarter);
    void CheckLines(std::int32_t x, std::int32_t y, std::int32_t color);

    TPlayArray &Quarter(int quarter) { return Quarters[quarter - 1]; }
    const TPlayArray &Quarter(int quarter) const { return Quarters[quarter - 1]; }

    std::array<TPlayArray, 4> Quarters;
};
