#include "Engine.h"

#include "AlphaBeta.h"
#include "Board.h"
#include "SearchControl.h"
#include "ShapeChoice.h"
#include "ThreatDefence.h"
#include "ThreatSearch.h"
#include "Window.h"

#include <algorithm>
#include <memory>

namespace
{
constexpr std::size_t MiB = std::size_t{1} << 20;
// The table takes a quarter of the memory setting: the rest is left for the boards, the program and
// the allocator, and more than this buys nothing in a second of search.
constexpr std::size_t MaxTableBytes = 32 * MiB;

int SideOf(std::int32_t colour)
{
    return colour == TPosition::Blue ? 1 : 0;
}

std::int32_t ColourOf(int side)
{
    return side == 1 ? TPosition::Blue : TPosition::Red;
}
} // namespace

TEngine::TEngine(TLevel level, std::uint32_t seed) : FLevel(level), FRandom(seed)
{
}

void TEngine::NewGame(std::uint32_t seed)
{
    FTable.Clear();
    FRandom.seed(seed);
}

TMove TEngine::ChooseMove(const TPosition &position, const TSearchLimits &limits)
{
    const std::atomic<bool> never{false};
    return ChooseMove(position, limits, never);
}

// The empty cell nearest the centre, walking out ring by ring; a full board gives the centre back.
TMove TEngine::Opening(const TPosition &position) const
{
    const std::int64_t cx = position.Bounded() ? position.Width() / 2 : 0;
    const std::int64_t cy = position.Bounded() ? position.Height() / 2 : 0;
    const std::int64_t rings = position.Bounded() ? std::max(position.Width(), position.Height()) : 1024;
    auto empty = [&](std::int64_t x, std::int64_t y) {
        return position.OnBoard(x, y) && position.GetCell(static_cast<std::int32_t>(x),
                                                          static_cast<std::int32_t>(y)) == TPosition::Empty;
    };
    for (std::int64_t ring = 0; ring <= rings; ++ring)
        for (std::int64_t step = -ring; step <= ring; ++step) {
            const std::int64_t cells[4][2] = {{cx + step, cy - ring},
                                              {cx + step, cy + ring},
                                              {cx - ring, cy + step},
                                              {cx + ring, cy + step}};
            for (const auto &cell : cells)
                if (empty(cell[0], cell[1]))
                    return {static_cast<std::int32_t>(cell[0]), static_cast<std::int32_t>(cell[1])};
        }
    return {static_cast<std::int32_t>(cx), static_cast<std::int32_t>(cy)};
}

TMove TEngine::ChooseMove(const TPosition &position, const TSearchLimits &limits,
                          const std::atomic<bool> &stop)
{
    const TLevelSettings level = TLevelSettings::For(FLevel);
    // A twentieth of the budget stays for what follows the last clock check: unwinding, the answer.
    const std::int64_t budgetMs = std::max(1, std::min(limits.TimeMs, level.MaxTimeMs));
    const auto deadline = TSearchControl::TClock::now() + std::chrono::microseconds(budgetMs * 950);
    TSearchControl control(stop, deadline, limits.MaxNodes);
    FStats = {};
    const std::size_t memory = static_cast<std::size_t>(std::max(limits.MemoryMb, 1)) * MiB;
    FTable.Resize(std::min(memory / 4, MaxTableBytes));
    FTable.NewSearch();
    FStats.TableBytes = FTable.Bytes();
    auto finish = [&](TMove move, TMoveSource source) {
        FStats.Source = source;
        FStats.Nodes = control.Nodes();
        FStats.Milliseconds =
            std::chrono::duration<double, std::milli>(TSearchControl::TClock::now() - control.Start())
                .count();
        return move;
    };

    const int me = SideOf(position.SideToMove());
    const std::int32_t myColour = ColourOf(me), theirColour = ColourOf(1 - me);
    // The two rules no level may break are checked over the whole board, far-off marks included.
    if (const auto fives = position.FivePoints(myColour); !fives.empty())
        return finish(fives.front(), msFive);
    if (const auto blocks = position.FivePoints(theirColour); !blocks.empty())
        return finish(blocks.front(), msBlock);

    const TWindow window(position);
    // Off-board cells (the edges of a sized board, or past 32 bits) are walls from the start; the cell
    // (0, 0) is on every board, so each axis can be checked alone. Scored marks are walls too.
    int left = TBoard::Side, right = 0, top = TBoard::Side, bottom = 0;
    for (int i = TBoard::Margin; i < TBoard::Side - TBoard::Margin; ++i) {
        if (position.OnBoard(window.BoardX(TBoard::Index(i, 0)), 0)) {
            left = std::min(left, i);
            right = std::max(right, i + 1);
        }
        if (position.OnBoard(0, window.BoardY(TBoard::Index(0, i)))) {
            top = std::min(top, i);
            bottom = std::max(bottom, i + 1);
        }
    }
    auto board = std::make_unique<TBoard>(left, top, right, bottom, position.Rule());
    position.ForEachCell([&](const TMove &at, std::int32_t value) {
        const auto cell = window.ToCell(at.x, at.y);
        if (!cell || board->Stone(*cell) != stEmpty)
            return;
        if (value == TPosition::Red || value == TPosition::Blue) {
            board->SetSideToMove(SideOf(value));
            board->Place(*cell);
        } else {
            board->SetWall(*cell);
        }
    });
    board->SetSideToMove(me);
    std::vector<int> candidates;
    board->Candidates(candidates);
    if (candidates.empty())
        return finish(Opening(position), msOpening);
    if (level.ShapesOnly)
        return finish(window.ToMove(TShapeChoice(*board, level, FRandom).Choose(candidates)), msShapes);

    // Each threat search may spend up to a share of the budget, and all of them together half of it: on a
    // starved machine a shallow alpha-beta search is a worse loss than a missed deep attack.
    TThreatSearch threats(*board, control);
    threats.SetTimeShare(0.15);
    if (const int cell = threats.FindVcf(level.VcfDepth); cell >= 0)
        return finish(window.ToMove(cell), msVcf);
    threats.SetTimeShare(0.3);
    if (level.VctDepth > 0 && !control.Stopped())
        if (const int cell = threats.FindVct(level.VctDepth, level.VcfDepth / 2, level.VctNodes); cell >= 0)
            return finish(window.ToMove(cell), msVct);
    threats.SetTimeShare(0.4);

    // Moves after which the opponent still wins by fours lose: when he has such a run now, keep only the
    // moves that take it away, as long as some do.
    if (level.VctDepth > 0 && !control.Stopped()) {
        TThreatDefence defence(*board, threats, level);
        defence.Filter(candidates);
    }

    TAlphaBeta search(*board, FTable, control, level, FRandom);
    const TAlphaBeta::TResult result = search.Run(candidates);
    FStats.Depth = result.Depth;
    FStats.Score = result.Score;
    const int cell = result.Move >= 0 ? result.Move : candidates.front();
    return finish(window.ToMove(cell), msSearch);
}
