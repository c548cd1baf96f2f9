#include "Window.h"

#include "Board.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr std::int64_t Inner = TBoard::Side - 2 * TBoard::Margin;
// Room left between the marks and the window's wall, so that shapes near the edge are rated as on an
// open board.
constexpr std::int64_t Slack = 8;
} // namespace

TWindow::TWindow(const TPosition &position)
{
    std::int64_t centreX = 0, centreY = 0;
    if (position.Bounded()) {
        // A board with edges lies whole in the window from its corner; its edges become walls.
        FLeft = -TBoard::Margin;
        FTop = -TBoard::Margin;
        return;
    }
    std::vector<std::int64_t> xs, ys;
    position.ForEachCell([&](const TMove &cell, std::int32_t value) {
        if (value == TPosition::Red || value == TPosition::Blue) {
            xs.push_back(cell.x);
            ys.push_back(cell.y);
        }
    });
    if (!xs.empty()) {
        const auto [minX, maxX] = std::minmax_element(xs.begin(), xs.end());
        const auto [minY, maxY] = std::minmax_element(ys.begin(), ys.end());
        if (*maxX - *minX <= Inner - 2 * Slack && *maxY - *minY <= Inner - 2 * Slack) {
            centreX = *minX + (*maxX - *minX) / 2;
            centreY = *minY + (*maxY - *minY) / 2;
        } else if (position.LastMove()) {
            centreX = position.LastMove()->x;
            centreY = position.LastMove()->y;
        } else {
            std::nth_element(xs.begin(), xs.begin() + static_cast<std::ptrdiff_t>(xs.size() / 2), xs.end());
            std::nth_element(ys.begin(), ys.begin() + static_cast<std::ptrdiff_t>(ys.size() / 2), ys.end());
            centreX = xs[xs.size() / 2];
            centreY = ys[ys.size() / 2];
        }
    }
    FLeft = centreX - TBoard::Side / 2;
    FTop = centreY - TBoard::Side / 2;
}

std::optional<int> TWindow::ToCell(std::int64_t x, std::int64_t y) const
{
    const std::int64_t ix = x - FLeft, iy = y - FTop;
    if (ix < TBoard::Margin || iy < TBoard::Margin || ix >= TBoard::Side - TBoard::Margin ||
        iy >= TBoard::Side - TBoard::Margin)
        return std::nullopt;
    return TBoard::Index(static_cast<int>(ix), static_cast<int>(iy));
}

TMove TWindow::ToMove(int cell) const
{
    // The caller only asks for cells whose board coordinates are in range: on the board or near a mark.
    return {static_cast<std::int32_t>(FLeft + TBoard::X(cell)),
            static_cast<std::int32_t>(FTop + TBoard::Y(cell))};
}
