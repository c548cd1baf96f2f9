#include "DrawGrid.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

TDrawGrid::TDrawGrid(int columns, int rows, int cellWidth, int cellHeight, int lineWidth, QWidget *parent)
    : QWidget(parent), FColumns(columns), FRows(rows), FCellWidth(cellWidth), FCellHeight(cellHeight),
      FLineWidth(lineWidth)
{
    // A press takes the focus, but the grid is never reached with Tab.
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QColor TDrawGrid::BackgroundColor() const
{
    // The active colour even while disabled: the start and waiting panels lie over the grids, which keep
    // showing the board as it is rather than greyed.
    return palette().color(QPalette::Active, QPalette::Base);
}

QRect TDrawGrid::CellRect(int column, int row) const
{
    return QRect(column * (FCellWidth + FLineWidth), row * (FCellHeight + FLineWidth), FCellWidth,
                 FCellHeight);
}

bool TDrawGrid::MouseToCell(const QPoint &point, int &column, int &row) const
{
    if (point.x() < 0 || point.y() < 0)
        return false;
    // The grid line after a cell belongs to that cell.
    column = point.x() / (FCellWidth + FLineWidth);
    row = point.y() / (FCellHeight + FLineWidth);
    return column < FColumns && row < FRows;
}

void TDrawGrid::SetCol(int column)
{
    if (column != FCol && column >= 0 && column < FColumns && MoveCurrent(column, FRow))
        Click();
}

void TDrawGrid::SetRow(int row)
{
    if (row != FRow && row >= 0 && row < FRows && MoveCurrent(FCol, row))
        Click();
}

bool TDrawGrid::MoveCurrent(int column, int row)
{
    if (OnSelectCell && !OnSelectCell(column, row))
        return false;
    update(CellRect(FCol, FRow));
    FCol = column;
    FRow = row;
    update(CellRect(FCol, FRow));
    return true;
}

void TDrawGrid::Click()
{
    if (OnClick)
        OnClick();
}

void TDrawGrid::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // A move asks for two cells that may lie far apart: their bounding rectangle could be the whole map.
    // Each rectangle is clipped to itself, so that a cell it cuts does not spill into one painted already;
    // a lone rectangle needs no clip beyond the system's, and painting is faster without one.
    const QRegion &region = event->region();
    for (const QRect &dirty : region) {
        if (region.rectCount() > 1)
            painter.setClipRect(dirty);
        PaintArea(painter, dirty);
    }
}

void TDrawGrid::PaintArea(QPainter &painter, const QRect &dirty)
{
    if (OnDrawBackground)
        OnDrawBackground(painter, dirty);
    else
        painter.fillRect(dirty, BackgroundColor());

    const int pitchX = FCellWidth + FLineWidth;
    const int pitchY = FCellHeight + FLineWidth;
    const int firstCol = std::max(0, dirty.left() / pitchX);
    const int lastCol = std::min(FColumns - 1, dirty.right() / pitchX);
    const int firstRow = std::max(0, dirty.top() / pitchY);
    const int lastRow = std::min(FRows - 1, dirty.bottom() / pitchY);
    if (firstCol > lastCol || firstRow > lastRow)
        return;

    if (FLineWidth > 0) {
        const int top = firstRow * pitchY;
        const int bottom = (lastRow + 1) * pitchY;
        const int left = firstCol * pitchX;
        const int right = (lastCol + 1) * pitchX;
        for (int c = firstCol; c <= lastCol; ++c)
            painter.fillRect(c * pitchX + FCellWidth, top, FLineWidth, bottom - top, FLineColor);
        for (int r = firstRow; r <= lastRow; ++r)
            painter.fillRect(left, r * pitchY + FCellHeight, right - left, FLineWidth, FLineColor);
    }

    const QColor highlight = palette().color(QPalette::Active, QPalette::Highlight);
    for (int r = firstRow; r <= lastRow; ++r) {
        for (int c = firstCol; c <= lastCol; ++c) {
            const QRect cell = CellRect(c, r);
            TGridDrawState state;
            state.Selected = c == FCol && r == FRow;
            // Like any stock grid, the current cell starts out in the highlight colour; the owner decides
            // how it ends up.
            if (state.Selected)
                painter.fillRect(cell, highlight);
            if (OnDrawCell)
                OnDrawCell(painter, c, r, cell, state);
        }
    }
}

void TDrawGrid::SelectUnderPointer(const QPoint &point)
{
    int column = 0;
    int row = 0;
    if (MouseToCell(point, column, row) && (column != FCol || row != FRow))
        MoveCurrent(column, row);
}

void TDrawGrid::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        int column = 0;
        int row = 0;
        if (MouseToCell(point, column, row)) {
            FSelecting = true;
            SelectUnderPointer(point);
        }
    }
    if (OnMouseDown)
        OnMouseDown(event->button(), point);
}

void TDrawGrid::mouseMoveEvent(QMouseEvent *event)
{
    if (FSelecting && (event->buttons() & Qt::LeftButton))
        SelectUnderPointer(event->position().toPoint());
}

void TDrawGrid::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton && FSelecting) {
        FSelecting = false;
        SelectUnderPointer(point);
        Click();
    }
    if (OnMouseUp)
        OnMouseUp(event->button(), point);
}
