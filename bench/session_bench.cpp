// The game session end to end in one process: how long a move takes from the local click to the peer's
// board, and what a hostile peer flooding the creator with lines costs in time, memory and the window's
// liveliness.

#include "ChatView.h"
#include "DrawGrid.h"
#include "FindControl.h"
#include "Game.h"
#include "GameDriver.h"
#include "LineFramer.h"
#include "LoopStallProbe.h"
#include "Main.h"
#include "Spin.h"
#include "TestWindow.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QTextDocument>
#include <QThread>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

// Every box the window showed, error or message.
int Boxes(const TTestWindow &w)
{
    return int(w.ErrorBoxes.size() + w.Messages.size());
}

// A move or a connection that takes longer than this has failed.
constexpr std::chrono::seconds WaitLimit(10);

// Resident and peak resident memory of this process, in MB.
double StatusMegabytes(const char *key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(std::strlen(key))) / 1024.0;
    }
    return -1;
}

double Percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const auto index =
        std::min(values.size() - 1, static_cast<std::size_t>(fraction * double(values.size())));
    return values[index];
}

// Red keeps to cells with both coordinates even and blue to cells with both odd: no two marks of one colour
// touch, so no line of five ever forms and every move costs the same scan. Rows are filled left to right
// from the new board's top left corner, so each move lands on the stored board or on the strip its last
// growth added.
std::pair<int, int> MoveCell(int move)
{
    const int own = move / 2;
    const int x = 2 * (own % 25) - 20;
    const int y = 2 * (own / 25) - 20;
    return move % 2 == 0 ? std::pair{x, y} : std::pair{x + 1, y + 1};
}

// One iteration is one move: red on the creator's board, then blue on the joiner's, in turn. The time is
// from the click on the mover's board until the other window's board holds the mark. With the windows
// shown, both repaint on the one thread the test has, so the mover's repaint of its board and map comes
// before the peer reads the line (two programs would do these side by side); hidden windows show the
// session and the board alone.
void BM_MoveLatency(benchmark::State &state)
{
    const bool shown = state.range(0) != 0;
    TTestWindow creator(shown ? twShown : twHidden);
    TTestWindow joiner(shown ? twShown : twHidden);
    CreateGame(creator, QStringLiteral("Red"));
    JoinGame(joiner, QStringLiteral("Blue"), creator.Game().Session().ServerPort());
    if (!Spin([&] { return creator.Playing() && joiner.Playing(); }, WaitLimit)) {
        state.SkipWithError("the windows did not connect");
        return;
    }
    std::vector<double> latencies;
    latencies.reserve(std::size_t(state.max_iterations));
    int move = 0;
    for (auto _ : state) {
        TTestWindow &mover = move % 2 == 0 ? creator : joiner;
        TTestWindow &peer = move % 2 == 0 ? joiner : creator;
        const auto [x, y] = MoveCell(move);
        PointAt(mover, x, y);
        const auto start = Clock::now();
        Find<TDrawGrid>(mover, "dgSpace")->OnClick();
        const bool arrived =
            Spin([&, x = x, y = y] { return peer.Game().GetSpace().GetCell(x, y) != cvEmpty; }, WaitLimit);
        const std::chrono::duration<double> elapsed = peer.LastTurnDone - start;
        if (!arrived || !peer.Game().MyTurn()) {
            state.SkipWithError("a move did not arrive");
            return;
        }
        state.SetIterationTime(elapsed.count());
        latencies.push_back(elapsed.count() * 1e3);
        ++move;
    }
    state.counters["p50_ms"] = Percentile(latencies, 0.50);
    state.counters["p99_ms"] = Percentile(latencies, 0.99);
    state.counters["max_ms"] = Percentile(latencies, 1.0);
    state.counters["red_score"] = Find<QLabel>(creator, "lRedScore")->text().toInt();
    state.counters["blue_score"] = Find<QLabel>(creator, "lBlueScore")->text().toInt();
    state.counters["boxes"] = Boxes(creator) + Boxes(joiner);
}

// Forgets the peak resident memory so far, so that VmHWM afterwards is the peak of what follows.
void ResetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// What a hostile peer sends: Lines lines, the i-th of them Line(i), of which Chats are chat lines the window
// answers with "205 Ok" and the rest TURN lines it must refuse.
struct TFlood {
    int Lines;
    int Chats;
    std::function<QByteArray(int)> Line;
    QString NewestChatLine; // what the log shows last once all is handled
};

// The hostile peer: a raw socket on a thread of its own, as it is a program of its own in play, so that
// what sending the flood costs is not charged to the window's event loop. It counts the window's answers.
class TFloodPeer final : public QObject
{
public:
    std::atomic<qint64> OkAnswers = 0;
    std::atomic<qint64> Refusals = 0;
    std::atomic<qint64> OtherAnswers = 0; // neither "205 Ok" nor a 500 answer
    std::atomic<bool> Connected = false;
    std::atomic<bool> Ended = false;

    explicit TFloodPeer(const TFlood &flood) : FFlood(flood) {}

    // These run on the peer's thread.
    void Connect(quint16 port)
    {
        FSocket = new QTcpSocket(this);
        connect(FSocket, &QTcpSocket::connected, this, [this] { Connected = true; });
        connect(FSocket, &QTcpSocket::disconnected, this, [this] { Ended = true; });
        connect(FSocket, &QTcpSocket::readyRead, this, &TFloodPeer::ReadAnswers);
        connect(FSocket, &QTcpSocket::bytesWritten, this, &TFloodPeer::WriteMore);
        FSocket->connectToHost(QHostAddress::LocalHost, port);
    }
    void StartFlood()
    {
        FFlooding = true;
        WriteMore();
    }
    void Send(const QByteArray &bytes) { FSocket->write(bytes); }

private:
    // What the peer keeps queued in its own socket, and how much one write takes: a peer sending as fast as
    // it can sends large writes, and more queued would only measure its own buffers.
    static constexpr qint64 QueuedBytes = 256 * 1024;
    static constexpr qsizetype WriteBytes = 64 * 1024;

    void WriteMore()
    {
        while (FFlooding && FSent < FFlood.Lines && FSocket->bytesToWrite() < QueuedBytes) {
            QByteArray batch;
            while (FSent < FFlood.Lines && batch.size() < WriteBytes)
                batch += FFlood.Line(FSent++);
            FSocket->write(batch);
        }
    }
    void ReadAnswers()
    {
        FPending += FSocket->readAll();
        qsizetype start = 0;
        for (qsizetype end; (end = FPending.indexOf("\r\n", start)) >= 0; start = end + 2) {
            const QByteArrayView line = QByteArrayView(FPending).sliced(start, end - start);
            if (line == "205 Ok")
                ++OkAnswers;
            else if (line.startsWith("500 "))
                ++Refusals;
            else
                ++OtherAnswers;
        }
        FPending.remove(0, start);
    }

    const TFlood &FFlood;
    QTcpSocket *FSocket = nullptr;
    QByteArray FPending;
    int FSent = 0;
    bool FFlooding = false;
};

// A raw peer joined to a creator floods it with lines, reading every answer; the window has to answer each
// line, stay within its memory, keep its event loop turning and still take a move.
void RunFlood(benchmark::State &state, const TFlood &flood)
{
    const int turnLines = flood.Lines - flood.Chats;

    for (auto _ : state) {
        TTestWindow creator;
        CreateGame(creator, QStringLiteral("Red"));
        QThread peerThread;
        auto *peer = new TFloodPeer(flood);
        peer->moveToThread(&peerThread);
        peerThread.start();
        const auto onPeer = [&](auto call) { QMetaObject::invokeMethod(peer, call, Qt::QueuedConnection); };
        const auto stopPeer = qScopeGuard([&] {
            QMetaObject::invokeMethod(
                peer, [peer] { delete peer; }, Qt::BlockingQueuedConnection);
            peerThread.quit();
            peerThread.wait();
        });
        onPeer([peer, port = creator.Game().Session().ServerPort()] { peer->Connect(port); });
        if (!Spin([&] { return creator.Playing() && peer->OtherAnswers >= 2; },
                  WaitLimit)) { // its NAME and "200 helo"
            state.SkipWithError("the peer did not connect");
            return;
        }
        peer->OtherAnswers = 0;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ResetPeakMemory();

        // How long the window's event loop goes without turning round while the flood lasts.
        TLoopStallProbe stalls;

        const auto start = Clock::now();
        stalls.SetCounting(true);
        onPeer([peer] { peer->StartFlood(); });
        double peakRss = 0;
        int rounds = 0;
        while (peer->OkAnswers < flood.Chats || peer->Refusals < turnLines) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (++rounds % 64 == 0)
                peakRss = std::max(peakRss, StatusMegabytes("VmRSS:"));
            if (Clock::now() - start > std::chrono::minutes(5) || peer->Ended) {
                state.SkipWithError("the window stopped answering");
                return;
            }
        }
        // The view takes the last lines a moment later.
        const TChatView &log = *Find<TChatView>(creator, "mChat");
        const bool newestShown = Spin([&] { return log.LastLine() == flood.NewestChatLine; }, WaitLimit);
        const std::chrono::duration<double> elapsed = Clock::now() - start;
        stalls.SetCounting(false);
        peakRss = std::max(peakRss, StatusMegabytes("VmRSS:"));

        // The flood is over: the window still plays.
        PointAt(creator, 0, 0);
        Find<TDrawGrid>(creator, "dgSpace")->OnClick();
        onPeer([peer] { peer->Send("TURN 1 1 8\r\n"); });
        const bool moved = Spin([&] { return peer->OkAnswers == flood.Chats + 1; }, WaitLimit);
        if (!moved || creator.Game().GetSpace().GetCell(1, 1) != cvBlue || !creator.Game().MyTurn()) {
            state.SkipWithError("the window did not take a move after the flood");
            return;
        }

        const QTextDocument &document = *log.document();
        state.SetIterationTime(elapsed.count());
        state.counters["seconds"] = elapsed.count();
        state.counters["lines_per_s"] = double(flood.Lines) / elapsed.count();
        state.counters["chat_205"] = double(peer->OkAnswers - 1);
        state.counters["turn_500"] = double(peer->Refusals);
        state.counters["other_answers"] = double(peer->OtherAnswers);
        state.counters["chat_log_lines"] = double(log.Lines().size());
        state.counters["chat_log_chars"] = document.characterCount();
        state.counters["newest_shown"] = newestShown;
        state.counters["rss_peak_sampled_MB"] = peakRss;
        state.counters["rss_after_MB"] = StatusMegabytes("VmRSS:");
        state.counters["hwm_MB"] = StatusMegabytes("VmHWM:");
        state.counters["longest_stall_ms"] = stalls.LongestMs();
        state.counters["boxes"] = Boxes(creator);
        if (StatusMegabytes("VmHWM:") > 200)
            state.SkipWithError("the process went past 200 MB");
        if (peer->OtherAnswers != 1) // the creator's own move
            state.SkipWithError("the window wrote lines that answer nothing it was sent");
        if (!newestShown)
            state.SkipWithError("the chat log does not end with the newest line");
    }
}

// 100,000 chat lines of 1,000 bytes and 100,000 TURN lines, one after the other. The creator holds the move
// all along, so both TURN lines are out of turn; the first is also the wrong colour.
void BM_HostilePeer(benchmark::State &state)
{
    const QByteArray chatLine = "CHAT " + QByteArray(1000 - 5 - 2, 'x') + "\r\n";
    const QByteArray turnLines[] = {"TURN 1 1 4\r\n", "TURN 1 1 8\r\n"};
    RunFlood(state, {200'000, 100'000, [&](int i) { return i % 2 == 0 ? chatLine : turnLines[(i / 2) % 2]; },
                     QStringLiteral("Ход соперника отклонён: Not your turn")});
}

// 10,000 chat lines as long as the line limit allows, then 20,000 short ones that push them out of the log.
void BM_LongChatFlood(benchmark::State &state)
{
    constexpr int LongLines = 10'000;
    constexpr int ShortLines = 20'000;
    // The limit counts the CR; the LF ends the line.
    const QByteArray longLine = "CHAT " + QByteArray(TLineFramer::MaxLineLength - 5 - 1, 'y') + "\r\n";
    RunFlood(state,
             {LongLines + ShortLines, LongLines + ShortLines,
              [&](int i) { return i < LongLines ? longLine : "CHAT " + QByteArray::number(i) + "\r\n"; },
              QStringLiteral("> %1").arg(LongLines + ShortLines - 1)});
}

} // namespace

// The floods run first, each with its own VmHWM, so that the two windows of the move benchmark do not count.
// A flood's figures vary from run to run on a shared machine: each runs five times, and the median, the
// worst and the best run are shown.
void FloodRuns(benchmark::internal::Benchmark *flood)
{
    flood->Iterations(1)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics(
            "min", [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); })
        ->ComputeStatistics(
            "max", [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); })
        ->UseManualTime()
        ->Unit(benchmark::kSecond);
}
BENCHMARK(BM_HostilePeer)->Apply(FloodRuns);
BENCHMARK(BM_LongChatFlood)->Apply(FloodRuns);
BENCHMARK(BM_MoveLatency)
    ->ArgName("shown")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
