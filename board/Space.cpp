#include "Space.h"

TPlayArray::TPlayArray(std::int32_t columns, std::int32_t rows)
    : FColumns(columns), FRows(rows), FCells(columns, std::vector<std::int32_t>(rows, 0))
{
}

std::int32_t TPlayArray::Get(std::int32_t column, std::int32_t row) const { return FCells[column][row]; }
void TPlayArray::Set(std::int32_t column, std::int32_t row, std::int32_t value) { FCells[column][row] = value; }

void TPlayArray::SetColumns(std::int32_t columns)
{
    FCells.resize(columns, std::vector<std::int32_t>(FRows, 0));
    FColumns = columns;
}

void TPlayArray::SetRows(std::int32_t rows)
{
    for (auto &column : FCells)
        column.resize(rows, 0);
    FRows = rows;
}

namespace {
constexpr int ColumnPartner[] = {0, 4, 3, 2, 1};
constexpr int RowPartner[] = {0, 2, 1, 4, 3};
} // namespace

TSpace::TSpace() : Quarters{TPlayArray(20, 20), TPlayArray(20, 20), TPlayArray(20, 20), TPlayArray(20, 20)} {}

void TSpace::ToQuarter(std::int32_t &x, std::int32_t &y, int &quarter)
{
    if (x < 0 && y < 0) {
        quarter = 3;
        x = -x - 1;
        y = -y - 1;
    } else if (x < 0) {
        quarter = 2;
        x = -x - 1;
    } else if (y < 0) {
        quarter = 4;
        y = -y - 1;
    } else {
        quarter = 1;
    }
}

bool TSpace::InRange(std::int32_t column, std::int32_t row, int quarter) const
{
    const TPlayArray &q = Quarter(quarter);
    return column >= 0 && row >= 0 && column < q.Columns() && row < q.Rows();
}

std::int32_t TSpace::GetCell(std::int32_t x, std::int32_t y) const
{
    int quarter = 0;
    ToQuarter(x, y, quarter);
    return InRange(x, y, quarter) ? Quarter(quarter).Get(x, y) : cvOutside;
}

bool TSpace::SetCell(std::int32_t x, std::int32_t y, std::int32_t value)
{
    int quarter = 0;
    ToQuarter(x, y, quarter);
    if (!InRange(x, y, quarter))
        return false;
    if (x == Quarter(quarter).Columns() - 1 || y == Quarter(quarter).Rows() - 1)
        Grow(x, y, quarter);
    const std::int32_t old = Quarter(quarter).Get(x, y);
    if (old == cvRedScored || old == cvBlueScored)
        return false;
    Quarter(quarter).Set(x, y, value);
    return true;
}

void TSpace::Grow(std::int32_t column, std::int32_t row, int quarter)
{
    TGrowFlags flags = 0;
    TPlayArray &q = Quarter(quarter);
    if (column >= q.Columns() - 1) {
        q.SetColumns(column + 20);
        Quarter(ColumnPartner[quarter]).SetColumns(column + 20);
        flags |= (quarter == 1 || quarter == 4) ? gfRight : gfLeft;
    }
    if (row >= q.Rows() - 1) {
        q.SetRows(row + 20);
        Quarter(RowPartner[quarter]).SetRows(row + 20);
        flags |= (quarter == 1 || quarter == 2) ? gfDown : gfUp;
    }
    if (OnChange)
        OnChange(*this, flags);
}

std::int32_t TSpace::GetWidth() const { return Quarter(1).Columns() + Quarter(2).Columns(); }
std::int32_t TSpace::GetHeight() const { return Quarter(1).Rows() + Quarter(4).Rows(); }

void TSpace::MakeTurn(std::int32_t x, std::int32_t y, std::int32_t color)
{
    if (SetCell(x, y, color))
        CheckLines(x, y, color);
}

void TSpace::CheckLines(std::int32_t x, std::int32_t y, std::int32_t color)
{
    static constexpr int Directions[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
    bool made = false;
    for (const auto &d : Directions) {
        int back = 0;
        while (back < 4 && GetCell(x - (back + 1) * d[0], y - (back + 1) * d[1]) == color)
            ++back;
        int forth = 0;
        while (forth < 4 && GetCell(x + (forth + 1) * d[0], y + (forth + 1) * d[1]) == color)
            ++forth;
        if (back + 1 + forth >= WinLength) {
            for (int k = -back; k <= forth; ++k)
                SetCell(x + k * d[0], y + k * d[1], color + 10);
            made = true;
        }
    }
    if (made && OnWin)
        OnWin(*this, color);
}
