#include "GridPainter.h"

#include "Resources.h"
#include "Space.h"
#include "Viewport.h"

#include <QPainter>

#include <algorithm>

namespace
{
const QColor OutsideGray(0x80, 0x80, 0x80);
// The last marks: a dark frame round the board view's cell, and the map's three pixels in the colour's
// deeper shade, so that they stand out from the glyphs' lighter ones.
const QColor LastMoveFrame(0x20, 0x20, 0x20);
const QColor LastRedOnMap(0xB0, 0x00, 0x00);
const QColor LastBlueOnMap(0x00, 0x20, 0xB0);

QColor LastMoveOnMap(std::int32_t value)
{
    return value == cvBlue || value == cvBlueScored ? LastBlueOnMap : LastRedOnMap;
}

int ImageIndex(std::int32_t value)
{
    switch (value) {
    case cvRed:
        return 0;
    case cvBlue:
        return 1;
    case cvRedScored:
        return 2;
    case cvBlueScored:
        return 3;
    default:
        return -1;
    }
}

void DrawValue(QPainter &painter, const TImageList &glyphs, std::int32_t value, const QRect &rect)
{
    if (const int index = ImageIndex(value); index >= 0)
        glyphs.Draw(painter, rect.x(), rect.y(), index);
    else if (value == cvOutside)
        painter.fillRect(rect, OutsideGray);
}
} // namespace

void TGridPainter::DrawSpaceCell(QPainter &painter, const TSpace &space, const TDrawGrid &grid, int column,
                                 int row, const QRect &rect, TGridDrawState state) const
{
    // The grid marks its current cell; the board view shows no current cell.
    if (state.Selected)
        painter.fillRect(rect, grid.BackgroundColor());
    const std::int32_t x = FViewport.SpaceLeft() + column;
    const std::int32_t y = FViewport.SpaceTop() + row;
    DrawValue(painter, ilBig(), space.GetCell(x, y), rect);
    if (LastMoveAt(x, y)) {
        painter.setPen(LastMoveFrame);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
}

void TGridPainter::DrawMapBackground(QPainter &painter, const TSpace &space, const TDrawGrid &grid,
                                     const QRect &area) const
{
    painter.fillRect(area, grid.BackgroundColor());
    const QRect allCells(grid.CellRect(0, 0).topLeft(),
                         grid.CellRect(grid.ColCount() - 1, grid.RowCount() - 1).bottomRight());
    const QRect cells = area & allCells;
    int column = 0, row = 0, lastColumn = 0, lastRow = 0;
    if (cells.isEmpty() || !grid.MouseToCell(cells.topLeft(), column, row) ||
        !grid.MouseToCell(cells.bottomRight(), lastColumn, lastRow))
        return;
    painter.fillRect(cells, OutsideGray);
    // The stored board is a rectangle round cell (0, 0): a column is on it where its cell in row 0 is.
    const auto columnStored = [&](int c) { return space.GetCell(FViewport.MapLeft() + c, 0) != cvOutside; };
    const auto rowStored = [&](int r) { return space.GetCell(0, FViewport.MapTop() + r) != cvOutside; };
    while (column <= lastColumn && !columnStored(column))
        ++column;
    while (lastColumn >= column && !columnStored(lastColumn))
        --lastColumn;
    while (row <= lastRow && !rowStored(row))
        ++row;
    while (lastRow >= row && !rowStored(lastRow))
        --lastRow;
    if (column <= lastColumn && row <= lastRow)
        painter.fillRect(
            QRect(grid.CellRect(column, row).topLeft(), grid.CellRect(lastColumn, lastRow).bottomRight()) &
                cells,
            grid.BackgroundColor());
}

void TGridPainter::DrawMapCell(QPainter &painter, const TSpace &space, const TDrawGrid &grid, int column,
                               int row, const QRect &rect, TGridDrawState state) const
{
    if (state.Selected)
        painter.fillRect(rect, grid.BackgroundColor());
    const std::int32_t x = FViewport.MapLeft() + column;
    const std::int32_t y = FViewport.MapTop() + row;
    const std::int32_t value = space.GetCell(x, y);
    // The background is grey there already, unless the grid's highlight went over it.
    if (value != cvOutside || state.Selected)
        DrawValue(painter, ilSmall(), value, rect);
    if (LastMoveAt(x, y))
        painter.fillRect(rect, LastMoveOnMap(value));

    // The dotted frame outlines the board view: one dot at the corner of each cell on its border.
    constexpr int reach = TViewport::FrameReach;
    const int cc = grid.Col();
    const int cr = grid.Row();
    const bool onVerticalSide =
        (column == cc - reach || column == cc + reach) && row >= cr - reach && row <= cr + reach;
    const bool onHorizontalSide =
        (row == cr - reach || row == cr + reach) && column >= cc - reach && column <= cc + reach;
    if (onVerticalSide || onHorizontalSide)
        painter.fillRect(rect.x(), rect.y(), 1, 1, Qt::black);
}
