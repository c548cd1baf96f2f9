#pragma once

#include "DrawGrid.h"

class QPainter;
class QRect;
class TSpace;
class TViewport;

// Draws one cell of the board view or of the overview map: the mark of the board cell it shows, grey
// outside the stored board, and on the map the dotted frame that outlines the board view.
class TGridPainter
{
public:
    explicit TGridPainter(const TViewport &viewport) : FViewport(viewport) {}

    void DrawSpaceCell(QPainter &painter, const TSpace &space, const TDrawGrid &grid, int column, int row,
                       const QRect &rect, TGridDrawState state) const;
    void DrawMapCell(QPainter &painter, const TSpace &space, const TDrawGrid &grid, int column, int row,
                     const QRect &rect, TGridDrawState state) const;

private:
    const TViewport &FViewport;
};
