#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

class QPainter;

// What the grid tells the draw handler about a cell.
struct TGridDrawState {
    bool Selected = false;
};

// An owner-drawn grid of equally sized cells with no fixed rows or columns and no scrolling of its own.
// Column c occupies pixels (cell width + line width) * c onwards, followed by its grid line; the owner
// draws every cell's content. One cell is current: a left press makes the cell under the pointer current,
// a drag with the left button moves it to every cell the pointer enters.
class TDrawGrid : public QWidget
{
    Q_OBJECT
public:
    using TDrawCellEvent =
        std::function<void(QPainter &painter, int column, int row, const QRect &rect, TGridDrawState state)>;
    // Asked before (column, row) becomes current, while the old cell is still current; false refuses.
    using TSelectCellEvent = std::function<bool(int column, int row)>;
    using TNotifyEvent = std::function<void()>;
    using TMouseEvent = std::function<void(Qt::MouseButton button, const QPoint &position)>;
    using TDrawAreaEvent = std::function<void(QPainter &painter, const QRect &area)>;

    TDrawGrid(int columns, int rows, int cellWidth, int cellHeight, int lineWidth, QWidget *parent = nullptr);

    int ColCount() const { return FColumns; }
    int RowCount() const { return FRows; }
    int Col() const { return FCol; }
    int Row() const { return FRow; }
    // A new current column or row goes through OnSelectCell and, when taken, raises OnClick, as a click
    // would. Values outside the grid are ignored.
    void SetCol(int column);
    void SetRow(int row);

    // The cell's pixel rectangle, also for cells outside the grid (callers clip).
    QRect CellRect(int column, int row) const;
    // The cell under a point of the grid, or false when the point lies on no cell.
    bool MouseToCell(const QPoint &point, int &column, int &row) const;

    void SetGridLineColor(const QColor &color) { FLineColor = color; }
    QColor BackgroundColor() const;

    // Paints the background of a rectangle that needs painting, before its grid lines and cells; the grid's
    // base colour when unset.
    TDrawAreaEvent OnDrawBackground;
    TDrawCellEvent OnDrawCell;
    TSelectCellEvent OnSelectCell;
    TNotifyEvent OnClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // The background, grid lines and cells inside one rectangle of what needs painting.
    void PaintArea(QPainter &painter, const QRect &dirty);
    // Makes (column, row) current if the owner agrees; true when it did.
    bool MoveCurrent(int column, int row);
    void Click();
    void SelectUnderPointer(const QPoint &point);

    int FColumns;
    int FRows;
    int FCellWidth;
    int FCellHeight;
    int FLineWidth;
    QColor FLineColor = QColor(0xC0, 0xC0, 0xC0);
    int FCol = 0;
    int FRow = 0;
    bool FSelecting = false;
};
