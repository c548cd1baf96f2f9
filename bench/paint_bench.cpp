// Full repaints of the overview map (12,769 cells) and the board view (400 cells) on a board with a few
// hundred marks, each painted into an image as the window system would ask for it.
#include "DrawGrid.h"
#include "FindControl.h"
#include "Game.h"
#include "Main.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace
{
// Both players' marks scattered over the middle of the board, a scored line among them.
void FillBoard(TfrmMain &w)
{
    std::srand(4848);
    for (int i = 0; i < 400; ++i) {
        const int x = std::rand() % 38 - 19;
        const int y = std::rand() % 38 - 19;
        if (w.Game().GetSpace().GetCell(x, y) == cvEmpty)
            w.Game().DoTurn(x, y, i % 2 == 0 ? cvRed : cvBlue);
    }
}

void PaintGrid(benchmark::State &state, TDrawGrid *(*grid)(TfrmMain &))
{
    TfrmMain w;
    FillBoard(w);
    TDrawGrid *target = grid(w);
    QImage image(target->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        target->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["cells"] = target->ColCount() * target->RowCount();
}

void BM_PaintMap(benchmark::State &state)
{
    PaintGrid(state, [](TfrmMain &w) { return Find<TDrawGrid>(w, "dgMap"); });
}

void BM_PaintBoardView(benchmark::State &state)
{
    PaintGrid(state, [](TfrmMain &w) { return Find<TDrawGrid>(w, "dgSpace"); });
}
} // namespace

BENCHMARK(BM_PaintMap)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PaintBoardView)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
