// Board speed and memory: the overview map's full repaint, one move with its line scan on a busy board,
// and a peer that places every mark on an outer corner to make the board as large as it can.
#include "Space.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdint>
#include <random>

namespace
{
constexpr int MapCells = 113;

double PeakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // Linux reports kilobytes
}

// Reads every cell of a 113 x 113 window as the overview map does on a full repaint.
std::int64_t ReadMap(const TSpace &space, int left, int top)
{
    std::int64_t sum = 0;
    for (int row = 0; row < MapCells; ++row)
        for (int column = 0; column < MapCells; ++column)
            sum += space.GetCell(left + column, top + row);
    return sum;
}

// Places the next mark on the outer corner of quarter (move % 4) and keeps the area's edges.
struct CornerPlayer {
    int left = -20, top = -20, right = 19, bottom = 19;

    void Play(TSpace &space, int move)
    {
        const std::int32_t color = move % 2 ? cvBlue : cvRed;
        switch (move % 4) {
        case 0:
            space.MakeTurn(right, bottom, color);
            right += 19, bottom += 19;
            break;
        case 1:
            space.MakeTurn(left, bottom, color);
            left -= 19, bottom += 19;
            break;
        case 2:
            space.MakeTurn(left, top, color);
            left -= 19, top -= 19;
            break;
        default:
            space.MakeTurn(right, top, color);
            right += 19, top -= 19;
            break;
        }
    }
};

void BM_OverviewMapRead(benchmark::State &state)
{
    TSpace space;
    std::mt19937 random(4848);
    std::uniform_int_distribution<int> cell(-18, 18);
    for (int i = 0; i < 300; ++i)
        space.MakeTurn(cell(random), cell(random), i % 2 ? cvBlue : cvRed);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadMap(space, -MapCells / 2, -MapCells / 2));
    state.counters["cells"] = MapCells * MapCells;
}
BENCHMARK(BM_OverviewMapRead)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

// A 100 x 100 block filled by colour = (x + 2y) mod 5: 0 and 1 red, 2 and 3 blue, 4 empty. Blue moves into
// the empty cells scan real runs in every direction but can never reach five, so the block can be
// played over and over.
void BM_MakeTurnOnBusyBoard(benchmark::State &state)
{
    TSpace space;
    CornerPlayer grower;
    for (int move = 0; move < 12; ++move)
        grower.Play(space, move); // room for the block without growth during the measurement
    struct Move {
        std::int32_t x, y;
    };
    std::vector<Move> moves;
    for (int y = -50; y < 50; ++y)
        for (int x = -50; x < 50; ++x) {
            const int residue = ((x + 2 * y) % 5 + 5) % 5;
            if (residue == 4)
                moves.push_back({x, y});
            else
                space.SetCell(x, y, residue < 2 ? cvRed : cvBlue);
        }
    int wins = 0;
    space.OnWin = [&wins](TSpace &, std::int32_t) { ++wins; };
    std::size_t next = 0;
    for (auto _ : state) {
        const Move &move = moves[next];
        space.MakeTurn(move.x, move.y, cvBlue);
        next = next + 1 == moves.size() ? 0 : next + 1;
    }
    if (wins != 0)
        state.SkipWithError("a move scored; the block is not stable");
    state.counters["marks"] = 10000 - static_cast<double>(moves.size());
}
BENCHMARK(BM_MakeTurnOnBusyBoard)->Unit(benchmark::kNanosecond)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_HostileCornerGrowth(benchmark::State &state)
{
    const int moves = 10000;
    std::size_t tiles = 0;
    std::int64_t width = 0;
    for (auto _ : state) {
        TSpace space;
        CornerPlayer player;
        for (int move = 0; move < moves; ++move)
            player.Play(space, move);
        benchmark::DoNotOptimize(ReadMap(space, -MapCells / 2, -MapCells / 2));
        tiles = space.TileCount();
        width = space.GetWidth();
    }
    state.counters["tiles"] = static_cast<double>(tiles);
    state.counters["width"] = static_cast<double>(width);
    state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}
BENCHMARK(BM_HostileCornerGrowth)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);
} // namespace

BENCHMARK_MAIN();
