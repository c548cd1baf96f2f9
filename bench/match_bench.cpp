// The strong level against the frozen engine of bench/baseline/ (the yardstick for the threat-search
// work), both at the same time per move: 40 games from 20 fixed openings, each opening played twice with
// the colours swapped. Freestyle, five or more wins: a game ends at the first five; no five in 200 plies
// is a draw and counts half.
//
// Two boards: the window's unbounded one (board:0) and the Gomocup program's 20 x 20 (board:20); the
// engine is the same, the edges are walls. At the default one second a move a board takes 12-15 minutes
// (half that in two processes, TAVOLK_MATCH_GAMES=20 and TAVOLK_MATCH_FIRST=21). Compare runs over whole
// pairs only: an opening may still favour one colour.
//
// The 20 x 20 board is the fairer yardstick. The frozen engine's evaluation gives the side to move a fifth
// of its total worth, and that total counts every empty cell, so the bias grows with the empty area: on the
// unbounded board it comes to thousands and the frozen engine plays worse there than on a sized board.
// Over the same 160 games at 300 ms a move, the strong level scored 78 % on the unbounded board, 62 % on
// 40 x 40 (one more Arg below) and 58 % on 20 x 20.
//
// TAVOLK_MATCH_MS sets the time per move (default 1000, the window's budget); a quick look on a busy
// machine takes 100-300. TAVOLK_MATCH_CURRENT_MS or TAVOLK_MATCH_BASELINE_MS gives one engine other time:
// how much an engine gains from time says whether its games are lost to the horizon or to its judgement.
// TAVOLK_MATCH_GAMES plays fewer games (whole pairs). Each game is logged to stderr as it ends;
// TAVOLK_MATCH_LOG logs every move, TAVOLK_MATCH_FIRST starts at a later game.
#include "BaselineEngine.h"
#include "Engine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace
{
using TClock = std::chrono::steady_clock;

constexpr int MaxPlies = 200;

int EnvOr(const char *name, int fallback)
{
    const char *text = std::getenv(name);
    return text && *text ? std::max(1, std::atoi(text)) : fallback;
}

double Percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t index = std::min(values.size() - 1, static_cast<std::size_t>(share * values.size()));
    return values[index];
}

// Red, blue, red on distinct cells within three of the centre, red's two marks on no common line (row,
// column or diagonal): blue moves first in the game proper with one mark against two, and red's pair
// does not yet form a shape. Closer openings hand red a win that both engines find at a second a move,
// so that every pair of games splits by colour and the match measures nothing.
std::vector<TMove> Opening(std::uint32_t seed, std::int32_t centre)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> near(-3, 3);
    const auto aligned = [](const TMove &a, const TMove &b) {
        const int dx = a.x - b.x, dy = a.y - b.y;
        return dx == 0 || dy == 0 || dx == dy || dx == -dy;
    };
    std::vector<TMove> moves;
    while (moves.size() < 3) {
        const TMove move{centre + near(random), centre + near(random)};
        if (std::find(moves.begin(), moves.end(), move) != moves.end())
            continue;
        if (moves.size() == 2 && aligned(move, moves[0]))
            continue;
        moves.push_back(move);
    }
    return moves;
}

// One game's two views of the same position, one per engine's own position type.
struct TGame {
    TPosition Current;
    baseline::TPosition Baseline;

    explicit TGame(std::int32_t size)
    {
        if (size > 0) {
            Current.SetBounds(size, size);
            Baseline.SetBounds(size, size);
        }
    }
    // True when the move made five.
    bool Play(const TMove &move, bool &accepted)
    {
        const std::int32_t colour = Current.SideToMove();
        const auto result = Current.Play(move.x, move.y, colour);
        const auto mirrored = Baseline.Play(move.x, move.y, colour);
        accepted = result.Accepted && mirrored.Accepted;
        return !result.Scored.empty();
    }
};

// state.range(0): 0 the unbounded board of the window, else the side of the Gomocup program's board.
void BM_MatchAgainstBaseline(benchmark::State &state)
{
    const auto size = static_cast<std::int32_t>(state.range(0));
    const int moveMs = EnvOr("TAVOLK_MATCH_MS", 1000);
    const int currentMs = EnvOr("TAVOLK_MATCH_CURRENT_MS", moveMs);
    const int baselineMs = EnvOr("TAVOLK_MATCH_BASELINE_MS", moveMs);
    const int games = EnvOr("TAVOLK_MATCH_GAMES", 40) / 2 * 2;
    const std::int32_t centre = size > 0 ? size / 2 : 0;
    const bool log = std::getenv("TAVOLK_MATCH_LOG") != nullptr;
    const int firstGame = EnvOr("TAVOLK_MATCH_FIRST", 1) - 1;
    int wins = 0, losses = 0, draws = 0;
    std::vector<double> currentTimes, baselineTimes;
    for (auto _ : state) {
        for (int game = firstGame; game < games; ++game) {
            const bool currentIsRed = game % 2 == 0;
            const auto seed = static_cast<std::uint32_t>(7000 + game / 2);
            TGame position(size);
            bool accepted = true;
            for (const TMove &move : Opening(seed, centre))
                position.Play(move, accepted);
            TEngine current(lvStrong, seed);
            baseline::TEngine base(baseline::lvStrong, seed);
            TSearchLimits limits;
            limits.TimeMs = currentMs;
            baseline::TSearchLimits baseLimits;
            baseLimits.TimeMs = baselineMs;
            int winner = 0; // 1 current, 2 baseline
            int ply = 0;
            for (; ply < MaxPlies && winner == 0; ++ply) {
                const bool currentMoves = (position.Current.SideToMove() == TPosition::Red) == currentIsRed;
                const auto start = TClock::now();
                TMove move;
                if (currentMoves) {
                    move = current.ChooseMove(position.Current, limits);
                } else {
                    const baseline::TMove found = base.ChooseMove(position.Baseline, baseLimits);
                    move = {found.x, found.y};
                }
                (currentMoves ? currentTimes : baselineTimes)
                    .push_back(std::chrono::duration<double, std::milli>(TClock::now() - start).count());
                if (log) {
                    const int source =
                        currentMoves ? int{current.LastStats().Source} : int{base.LastStats().Source};
                    const int depth = currentMoves ? current.LastStats().Depth : base.LastStats().Depth;
                    std::fprintf(stderr, "  %3d %s %d,%d source %d depth %d %.0f ms\n", ply,
                                 currentMoves ? "current " : "baseline", move.x, move.y, source, depth,
                                 (currentMoves ? currentTimes : baselineTimes).back());
                }
                if (position.Play(move, accepted))
                    winner = currentMoves ? 1 : 2;
                if (!accepted) {
                    state.SkipWithError("an engine played on a taken cell or off the board");
                    return;
                }
            }
            wins += winner == 1;
            losses += winner == 2;
            draws += winner == 0;
            std::fprintf(stderr, "game %2d (current %s): %s after %d plies; %d-%d-%d\n", game + 1,
                         currentIsRed ? "red" : "blue",
                         winner == 1   ? "current won"
                         : winner == 2 ? "baseline won"
                                       : "draw",
                         ply, wins, losses, draws);
        }
    }
    // A run that starts at a later game (to split a match over two processes) counts only its own games.
    const int played = std::max(games - firstGame, 0);
    state.counters["games"] = played;
    state.counters["current_move_ms"] = currentMs;
    state.counters["baseline_move_ms"] = baselineMs;
    state.counters["wins"] = wins;
    state.counters["losses"] = losses;
    state.counters["draws"] = draws;
    state.counters["win_pct"] = played > 0 ? 100.0 * (wins + 0.5 * draws) / played : 0;
    state.counters["current_p50_ms"] = Percentile(currentTimes, 0.5);
    state.counters["current_p95_ms"] = Percentile(currentTimes, 0.95);
    state.counters["current_max_ms"] = Percentile(currentTimes, 1.0);
    state.counters["baseline_p95_ms"] = Percentile(baselineTimes, 0.95);
}
BENCHMARK(BM_MatchAgainstBaseline)
    ->ArgName("board")
    ->Arg(0)
    ->Arg(20)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
} // namespace

BENCHMARK_MAIN();
