// The line protocol over loopback: a TURN line and its "205 Ok" answer, and lines through one connection.
// The creator's server and a bare client socket share one thread, driven by the event loop, as in the game.

#include "LineConnection.h"
#include "LineServer.h"

#include <QCoreApplication>
#include <QTcpSocket>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace
{

// The fixture both benchmarks start from. The constructor returns only once the connection is up
// and the greeting has been read and dropped, so `received` then holds nothing but answers to what
// the benchmark sends.
struct Loopback {
    qint64 turnsHandled = 0;
    std::unique_ptr<TLineServer> server;
    std::unique_ptr<QTcpSocket> client;
    QByteArray received;

    Loopback()
    {
        TCommandHandlers handlers;
        handlers.Turn = [this](const TCommand &command) {
            // Keeps the compiler from dropping the reading of the three parameters, whose sum is
            // otherwise unused.
            benchmark::DoNotOptimize(command.IntParam(0) + command.IntParam(1) + command.IntParam(2));
            ++turnsHandled;
        };
        server = std::make_unique<TLineServer>(handlers);
        server->SetConnectHandler([](TLineConnection &connection) { connection.WriteLine("NAME Red"); });
        // Port 0 lets the system pick a free port, which the client then asks the server for.
        server->StartListening(0);
        client = std::make_unique<QTcpSocket>();
        // Without this, a small write could be held back until earlier data is acknowledged, and
        // that delay would be measured instead.
        client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        QObject::connect(client.get(), &QTcpSocket::readyRead, [this] { received += client->readAll(); });
        client->connectToHost(QHostAddress::LocalHost, server->ServerPort());
        waitUntil([this] { return received.endsWith("200 helo\r\n"); });
        received.clear();
    }

    // Sleeps until an event arrives, then tests again. There is no time limit, so `done` has to
    // come true through an event handled on this thread.
    template <typename Condition> static void waitUntil(Condition done)
    {
        while (!done())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
};

// Sorts its own copy and takes the sample at fraction * size, capped at the last: 0.99 of 10,000
// samples is index 9900. `samples` must not be empty.
double percentile(std::vector<double> samples, double fraction)
{
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, size_t(fraction * double(samples.size())))];
}

void TurnRoundTrip(benchmark::State &state)
{
    Loopback loopback;
    const QByteArray turn = "TURN 12 -7 4\r\n";
    const QByteArray answer = "205 Ok\r\n";
    std::vector<double> micros;
    micros.reserve(size_t(state.max_iterations));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        loopback.client->write(turn);
        // Waits by length alone, so a wrong answer of eight bytes or more also ends the wait and
        // is caught by the comparison below.
        Loopback::waitUntil([&] { return loopback.received.size() >= answer.size(); });
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        if (loopback.received != answer) {
            state.SkipWithError("unexpected answer");
            break;
        }
        loopback.received.clear();
    }
    if (!micros.empty()) {
        state.counters["p50_us"] = percentile(micros, 0.50);
        state.counters["p99_us"] = percentile(micros, 0.99);
    }
}
BENCHMARK(TurnRoundTrip)->Iterations(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Lines sent in bursts and answered; the rate counts lines handled by the creator.
void LinesThroughOneConnection(benchmark::State &state)
{
    Loopback loopback;
    const qint64 burst = state.range(0);
    const QByteArray lines = QByteArray("TURN 12 -7 4\r\n").repeated(burst);
    // Eight bytes an answer: a burst of 10,000 lines brings 80,000 bytes.
    const qsizetype answers = QByteArray("205 Ok\r\n").size() * burst;
    for (auto _ : state) {
        // The count runs on across iterations, so the target is relative to it.
        const qint64 target = loopback.turnsHandled + burst;
        loopback.client->write(lines);
        // Waiting for the answers too keeps late ones from counting towards the next burst.
        Loopback::waitUntil(
            [&] { return loopback.turnsHandled >= target && loopback.received.size() >= answers; });
        loopback.received.clear();
    }
    state.SetItemsProcessed(state.iterations() * burst);
    state.counters["lines_per_s"] =
        benchmark::Counter(double(state.iterations() * burst), benchmark::Counter::kIsRate);
}
BENCHMARK(LinesThroughOneConnection)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
