#pragma once

#include "DrawGrid.h"

#include <cstdint>
#include <functional>

class QPainter;
class QRect;
class TSpace;
class TViewport;

// Draws one cell of the board view or of the overview map: the mark of the board cell it shows, grey
// outside the stored board, each side's last mark outlined on the board view and a shade stronger on the
// map, and on the map the dotted frame that outlines the board view.
class TGridPainter
{
public:
    explicit TGridPainter(const TViewport &viewport) : FViewport(viewport) {}

    void DrawSpaceCell(QPainter &painter, const TSpace &space, const TDrawGrid &grid, int column, int row,
                       const QRect &rect, TGridDrawState state) const;
    // The map's background: grey outside the stored board and the grid's colour inside, in two fills, so
    // that its cells only draw marks. Most of a new game's map lies outside.
    void DrawMapBackground(QPainter &painter, const TSpace &space, const TDrawGrid &grid,
                           const QRect &area) const;
    void DrawMapCell(QPainter &painter, const TSpace &space, const TDrawGrid &grid, int column, int row,
                     const QRect &rect, TGridDrawState state) const;

    // Whether board cell (x, y) holds a side's last mark; none is marked while unset.
    std::function<bool(std::int32_t x, std::int32_t y)> IsLastMove;

private:
    bool LastMoveAt(std::int32_t x, std::int32_t y) const { return IsLastMove && IsLastMove(x, y); }

    const TViewport &FViewport;
};
