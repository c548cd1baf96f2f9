// Games against the computer by a player who keeps to the edges of the window's stored area, where a mark
// a cell short of the edge grows nothing and the computer's answer beside it may fall just outside. Every
// answer is checked against the window's own board: a refused move would leave the game waiting.
#include "Engine.h"
#include "Space.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
// The last stored cell from the origin along a direction.
std::int32_t LastStored(const TSpace &space, int dx, int dy)
{
    std::int32_t k = 0;
    while (space.GetCell((k + 1) * dx, (k + 1) * dy) != cvOutside)
        ++k;
    return k;
}

// A free cell on the last column or row of a random side, or one short of it.
TMove EdgeMove(const TSpace &space, std::mt19937 &random)
{
    std::uniform_int_distribution<int> side(0, 3), inset(0, 1), offset(-6, 6);
    for (;;) {
        const int in = inset(random), along = offset(random);
        const std::int32_t right = LastStored(space, 1, 0) - in, left = -LastStored(space, -1, 0) + in;
        const std::int32_t bottom = LastStored(space, 0, 1) - in, top = -LastStored(space, 0, -1) + in;
        const TMove cells[] = {{right, along}, {along, top}, {left, along}, {along, bottom}};
        const TMove cell = cells[side(random)];
        if (space.GetCell(cell.x, cell.y) == cvEmpty)
            return cell;
    }
}

// Games at the level in range(0); the strong level gets a short clock so that 200 games stay affordable.
void BM_EdgeGames(benchmark::State &state)
{
    const auto level = static_cast<TLevel>(state.range(0));
    const int games = static_cast<int>(state.range(1));
    constexpr int PlayerMoves = 30;
    int refused = 0, answered = 0;
    for (auto _ : state) {
        for (int game = 0; game < games; ++game) {
            std::mt19937 random(static_cast<std::uint32_t>(game + 1));
            TEngine engine(level, static_cast<std::uint32_t>(game + 1));
            TSpace space;
            TPosition position;
            position.KeepToStoredArea();
            for (int move = 0; move < PlayerMoves; ++move) {
                const TMove mine = EdgeMove(space, random);
                space.MakeTurn(mine.x, mine.y, cvRed);
                position.Play(mine.x, mine.y, cvRed);
                position.SetSideToMove(cvBlue);
                TSearchLimits limits;
                if (level == lvStrong)
                    limits.TimeMs = 30;
                const TMove answer = engine.ChooseMove(position, limits);
                if (space.GetCell(answer.x, answer.y) != cvEmpty) {
                    ++refused;
                    break;
                }
                ++answered;
                space.MakeTurn(answer.x, answer.y, cvBlue);
                position.Play(answer.x, answer.y, cvBlue);
                position.SetSideToMove(cvRed);
            }
        }
    }
    state.counters["games"] = games;
    state.counters["answers"] = answered;
    state.counters["refused"] = refused;
}
BENCHMARK(BM_EdgeGames)
    ->ArgsProduct({{lvEasy, lvMedium, lvStrong}, {67}})
    ->ArgNames({"level", "games"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
