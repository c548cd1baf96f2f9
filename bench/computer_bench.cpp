// A window playing the computer at its strong level: how long the computer takes a move as the player
// sees it (click to the blue mark), and the longest stall of the window's event loop while it thinks,
// measured by a timer that asks to run every millisecond.
#include "FindControl.h"
#include "Game.h"
#include "GameDriver.h"
#include "LoopStallProbe.h"
#include "Main.h"
#include "RadioGroup.h"
#include "Spin.h"
#include "TestWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace
{
using TClock = std::chrono::steady_clock;

double Milliseconds(TClock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The player plays a loose diagonal and the computer answers each move; level 2 is "Сильный".
void BM_StrongComputerKeepsTheWindowLive(benchmark::State &state)
{
    for (auto _ : state) {
        TTestWindow w(twShown);
        Find<TRadioGroup>(w, "rgGameOptions")->Item(2)->click();
        Find<QComboBox>(w, "cbLevel")->setCurrentIndex(2);
        Find<QPushButton>(w, "bOk")->click();
        Spin([&] { return w.Playing(); });
        // A player clicks the board only once it is drawn: the window's first exposure and paint (fonts
        // loaded, every control drawn) come before the first move, not during it.
        QWidget *board = Find<QWidget>(w, "dgSpace");
        Spin([&] { return board->windowHandle() && board->windowHandle()->isExposed(); });
        Spin([] { return false; }, std::chrono::milliseconds(200));

        // Only the loop's own passes while the computer thinks count; the benchmark's click runs outside it.
        TLoopStallProbe stalls;

        std::vector<double> moveTimes;
        for (int move = 0; move < 12; ++move) {
            int x = move, y = move % 3;
            while (w.Game().GetSpace().GetCell(x, y) != cvEmpty)
                ++x;
            PointAt(w, x, y);
            const auto clicked = TClock::now();
            Find<TDrawGrid>(w, "dgSpace")->OnClick();
            stalls.SetCounting(true);
            const bool answered =
                Spin([&] { return w.Game().MyTurn() || !w.Playing(); }, std::chrono::seconds(10));
            stalls.SetCounting(false);
            if (!answered || !w.Playing())
                break;
            moveTimes.push_back(Milliseconds(TClock::now() - clicked));
        }
        std::sort(moveTimes.begin(), moveTimes.end());
        const auto at = [&](double q) {
            return moveTimes.empty() ? 0.0 : moveTimes[std::size_t(q * double(moveTimes.size() - 1))];
        };
        state.counters["moves"] = double(moveTimes.size());
        state.counters["move_p50_ms"] = at(0.5);
        state.counters["move_p95_ms"] = at(0.95);
        state.counters["longest_stall_ms"] = stalls.LongestMs();
        state.counters["longest_stall_ui_cpu_ms"] = stalls.LongestCpuMs();

        // Leaving while it thinks: from the click on "Новая игра" to the start panel.
        PointAt(w, 40, 40);
        Find<TDrawGrid>(w, "dgSpace")->OnClick();
        const auto leave = TClock::now();
        Find<QPushButton>(w, "bNewGame")->click();
        Spin([&] { return w.AtStart(); });
        state.counters["leave_while_thinking_ms"] = Milliseconds(TClock::now() - leave);
    }
}
BENCHMARK(BM_StrongComputerKeepsTheWindowLive)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
