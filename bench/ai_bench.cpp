// The computer player's speed, memory and strength. Self-play is long: skip it with
// --benchmark_filter='-SelfPlay' (or pick it alone with --benchmark_filter=SelfPlay).
#include "BackgroundSearch.h"
#include "Engine.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

namespace
{
using TClock = std::chrono::steady_clock;

double PeakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A short fixed-seed opening: a few marks scattered near the centre, so games differ from each other.
TPosition Opening(std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> near(-2, 2);
    TPosition position;
    for (int ply = 0; ply < 3;) {
        const int x = near(random), y = near(random);
        if (position.Play(x, y, position.SideToMove()).Accepted)
            ++ply;
    }
    return position;
}

// Middle-game positions from medium against medium from fixed openings, taken every few moves.
const std::vector<TPosition> &MiddleGames()
{
    static const std::vector<TPosition> positions = [] {
        std::vector<TPosition> made;
        for (std::uint32_t game = 1; made.size() < 12; ++game) {
            TPosition position = Opening(game);
            TEngine red(lvMedium, game), blue(lvMedium, game + 100);
            for (int ply = 0; ply < 40; ++ply) {
                TEngine &engine = position.SideToMove() == TPosition::Red ? red : blue;
                const TMove move = engine.ChooseMove(position, {100, 32});
                if (!position.Play(move.x, move.y, position.SideToMove()).Scored.empty())
                    break;
                if (ply >= 10 && ply % 8 == 2)
                    made.push_back(position);
            }
        }
        return made;
    }();
    return positions;
}

double Percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    const std::size_t index = std::min(values.size() - 1, static_cast<std::size_t>(share * values.size()));
    return values[index];
}

// The first middle game that takes a full search: nodes of the threat checks alone say little, and a
// cancel that lands after the answer was found measures nothing.
const TPosition &SearchedPosition()
{
    static const TPosition position = [] {
        TEngine engine(lvStrong);
        for (const TPosition &candidate : MiddleGames()) {
            engine.ChooseMove(candidate, {50, 256});
            if (engine.LastStats().Source == msSearch)
                return candidate;
        }
        return MiddleGames().front();
    }();
    return position;
}

void BM_NodesPerSecond(benchmark::State &state)
{
    TEngine engine(lvStrong);
    const TPosition &position = SearchedPosition();
    std::int64_t nodes = 0;
    double seconds = 0;
    for (auto _ : state) {
        engine.NewGame();
        engine.ChooseMove(position, {500, 256});
        nodes += engine.LastStats().Nodes;
        seconds += engine.LastStats().Milliseconds / 1000.0;
    }
    state.counters["nodes_per_s"] = static_cast<double>(nodes) / seconds;
}
BENCHMARK(BM_NodesPerSecond)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every middle-game position once per level with the default one-second budget.
void BM_MoveTime(benchmark::State &state)
{
    const auto level = static_cast<TLevel>(state.range(0));
    std::vector<double> times;
    for (auto _ : state) {
        TEngine engine(level);
        for (const TPosition &position : MiddleGames()) {
            const auto start = TClock::now();
            benchmark::DoNotOptimize(engine.ChooseMove(position, TSearchLimits{}));
            times.push_back(std::chrono::duration<double, std::milli>(TClock::now() - start).count());
        }
    }
    state.counters["p50_ms"] = Percentile(times, 0.5);
    state.counters["p95_ms"] = Percentile(times, 0.95);
    state.counters["max_ms"] = Percentile(times, 1.0);
}
BENCHMARK(BM_MoveTime)
    ->Arg(lvEasy)
    ->Arg(lvMedium)
    ->Arg(lvStrong)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// From Cancel() to the end of the search thread, on a search with a minute's budget, cancelled the
// given number of milliseconds after a brand-new engine started it: at once (while it sets up its
// board and table), early in the threat searches, and deep in the alpha-beta search.
void BM_CancelLatency(benchmark::State &state)
{
    const TPosition &position = SearchedPosition();
    std::vector<double> times;
    for (auto _ : state) {
        TBackgroundSearch search(lvStrong);
        search.Start(position, {60000, 256}, nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));
        const auto start = TClock::now();
        search.Cancel();
        search.Wait();
        times.push_back(std::chrono::duration<double, std::milli>(TClock::now() - start).count());
    }
    state.counters["max_ms"] = Percentile(times, 1.0);
    state.counters["target_ms"] = 50;
}
BENCHMARK(BM_CancelLatency)->Arg(0)->Arg(5)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(10);

// The strong level with the default setting: the table's size and the process's peak resident memory.
void BM_StrongMemory(benchmark::State &state)
{
    TEngine engine(lvStrong);
    for (auto _ : state)
        engine.ChooseMove(MiddleGames()[7], {1000, 256});
    state.counters["table_mb"] = static_cast<double>(engine.LastStats().TableBytes) / (1 << 20);
    state.counters["peak_rss_mb"] = PeakResidentMegabytes();
    state.counters["limit_mb"] = 256;
}
BENCHMARK(BM_StrongMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// Strong against medium, 20 games from 10 fixed openings, each side red in one of the pair. In the
// scoring game play never ends, so a game is won by the first side to score; a game with no score in
// 160 moves is a draw. Both sides get the default one-second budget.
void BM_SelfPlay(benchmark::State &state)
{
    constexpr int Games = 20;
    constexpr int MaxPlies = 160;
    int strongWins = 0, mediumWins = 0, draws = 0;
    // Move times of real games, each side's own: the middle games above are mostly settled by the
    // threat checks in a few milliseconds.
    std::vector<double> strongTimes, mediumTimes;
    for (auto _ : state) {
        for (int game = 0; game < Games; ++game) {
            TPosition position = Opening(static_cast<std::uint32_t>(1000 + game / 2));
            const bool strongIsRed = game % 2 == 0;
            TEngine strong(lvStrong, static_cast<std::uint32_t>(game + 1));
            TEngine medium(lvMedium, static_cast<std::uint32_t>(game + 1));
            int winner = 0; // 1 strong, 2 medium
            for (int ply = 0; ply < MaxPlies && winner == 0; ++ply) {
                const bool redMoves = position.SideToMove() == TPosition::Red;
                const bool strongMoves = redMoves == strongIsRed;
                TEngine &engine = strongMoves ? strong : medium;
                const auto start = TClock::now();
                const TMove move = engine.ChooseMove(position, TSearchLimits{});
                (strongMoves ? strongTimes : mediumTimes)
                    .push_back(std::chrono::duration<double, std::milli>(TClock::now() - start).count());
                const auto result = position.Play(move.x, move.y, position.SideToMove());
                if (!result.Accepted)
                    state.SkipWithError("an engine played on a taken cell");
                if (!result.Scored.empty())
                    winner = strongMoves ? 1 : 2;
            }
            strongWins += winner == 1;
            mediumWins += winner == 2;
            draws += winner == 0;
        }
    }
    state.counters["strong_wins"] = strongWins;
    state.counters["medium_wins"] = mediumWins;
    state.counters["draws"] = draws;
    state.counters["strong_p50_ms"] = Percentile(strongTimes, 0.5);
    state.counters["strong_p95_ms"] = Percentile(strongTimes, 0.95);
    state.counters["medium_p50_ms"] = Percentile(mediumTimes, 0.5);
    state.counters["medium_p95_ms"] = Percentile(mediumTimes, 0.95);
}
BENCHMARK(BM_SelfPlay)->Unit(benchmark::kSecond)->Iterations(1);
} // namespace

BENCHMARK_MAIN();
