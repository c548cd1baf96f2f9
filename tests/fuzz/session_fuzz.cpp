// Arbitrary lines from a joined peer, fed to a real creator window's session, with the creator's own clicks
// in between. Every line is checked against what the window must have done with it, and the board and the
// window must be consistent afterwards.
//
// Each input starts a fresh game: the window creates on a free port and a raw socket joins it. The input is
// cut at LF into lines; a line goes to the served connection as the socket's bytes would (the answers still
// travel back over the socket), except for the lines that start with a harness byte:
//   0x01 c r    the creator clicks board view cell (c % 20, r % 20)
//   0x02        the raw peer drops its connection
//   0x03        an over-long line (16,385 bytes) arrives
//   0x04 c r k  the peer moves on board view cell (c % 20, r % 20) in blue, red or colour k
//   0x05..0x08  stand for "TURN ", "NAME ", "CHAT " and "QUIT " in front of the rest of the line
// The shortcuts only help the fuzzer find the words: the table compares them inside Qt, where it cannot see.
// After a reset the game is created and joined again, and the rest of the input goes on.

#include "Application.h"
#include "ChatView.h"
#include "CommandTable.h"
#include "DrawGrid.h"
#include "FindControl.h"
#include "Game.h"
#include "LineConnection.h"
#include "Main.h"
#include "ProtocolError.h"
#include "Spin.h"
#include "TestWindow.h"
#include "WindowText.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpSocket>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

namespace
{

constexpr qsizetype MaxLine = 16384;

void Check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "session_fuzz: %s\n", what);
        std::abort();
    }
}

// Hands bytes to a connection the way its socket reader does, without the round trip through the kernel.
struct TConnectionFeeder : TLineConnection {
    static void Feed(TLineConnection &connection, QByteArrayView bytes)
    {
        void (TLineConnection::*receive)(QByteArrayView) = &TConnectionFeeder::Receive;
        (connection.*receive)(bytes);
    }
};

TTestWindow *Window = nullptr;
QTcpSocket *Peer = nullptr;
// Which of the creator's commands a line is; the table's own matching, with handlers that do nothing.
TCommandTable *Commands = nullptr;
bool ExpectMyTurn = false;

// Every wait of the harness: long enough for a loaded machine, short enough to report a hang.
constexpr std::chrono::seconds SpinLimit(10);

void DropPeer()
{
    if (!Peer)
        return;
    Peer->abort();
    delete Peer;
    Peer = nullptr;
}

// A fresh game: whatever ran is left, the window creates on a free port and a raw socket joins.
void StartGame()
{
    if (Window->Playing())
        Find<QPushButton>(*Window, "bNewGame")->click();
    DropPeer();
    Check(Spin([] { return Window->AtStart(); }, SpinLimit), "the window does not return to its start panel");
    // The log is the only thing that grows from game to game; emptying it lets every input free what the one
    // before it made, which keeps libFuzzer's leak check from suspecting each input.
    Find<QPlainTextEdit>(*Window, "mChat")->clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Find<QPushButton>(*Window, "bOk")->click();
    Peer = new QTcpSocket;
    QObject::connect(Peer, &QTcpSocket::readyRead, Peer, [] { Peer->readAll(); });
    Peer->connectToHost(QHostAddress::LocalHost, Window->Game().Session().ServerPort());
    Check(Spin([] { return Window->Playing() && Window->Game().Session().PeerContext(); }, SpinLimit),
          "the peer is not served");
    // What a session keeps from game to game is set the same for every input too, so that an input replays
    // alone as it ran: the peer names itself, and a move whose colour does not parse still leaves its cell as
    // the last move.
    TGameSession &session = Window->Game().Session();
    // One line a feed, as everywhere here: on a loaded machine the connection's time slice can end after the
    // first line and leave the second to a later pass of the event loop.
    TConnectionFeeder::Feed(*session.PeerContext(), "NAME Blue\n");
    TConnectionFeeder::Feed(*session.PeerContext(), "TURN 0 0 -\n");
    Check(session.OpponentName() == "Blue" && session.LastTurnX() == 0 && session.LastTurnY() == 0,
          "the session's memory of the last game is not set back");
    ExpectMyTurn = true;
    Check(Window->Game().MyTurn(), "the creator does not hold the first move");
}

// The game ended (the peer quit, dropped or overflowed): the window must be back at start.
void ExpectReset()
{
    Check(Spin([] { return Window->AtStart(); }, SpinLimit),
          "the window is not reset after the connection ended");
    Check(!Window->Game().MyTurn(), "the turn survives a reset");
    Check(!Window->Game().Session().PeerContext(), "the ended connection is still the peer");
    StartGame();
}

std::optional<qint32> Int(const QByteArrayList &params, qsizetype index)
{
    if (index >= params.size())
        return std::nullopt;
    try {
        return ToInt32(params[index]);
    } catch (const TProtocolError &) {
        return std::nullopt;
    }
}

void CreatorClicks(int column, int row)
{
    TTestWindow &w = *Window;
    const std::int32_t x = w.View().SpaceLeft() + column;
    const std::int32_t y = w.View().SpaceTop() + row;
    const std::int32_t before = w.Game().GetSpace().GetCell(x, y);
    const bool myTurn = w.Game().MyTurn();
    // Moving the current cell raises the grid's click, which is not the player's yet.
    TDrawGrid *view = Find<TDrawGrid>(w, "dgSpace");
    auto click = std::exchange(view->OnClick, nullptr);
    view->SetCol(column);
    view->SetRow(row);
    view->OnClick = std::move(click);
    view->OnClick();
    if (myTurn && before == cvEmpty) {
        const std::int32_t after = w.Game().GetSpace().GetCell(x, y);
        Check(after == cvRed || after == cvRedScored, "the creator's click placed no red mark");
        ExpectMyTurn = false;
    } else {
        Check(w.Game().GetSpace().GetCell(x, y) == before,
              "a click out of turn or on a taken cell changed the board");
    }
    Check(w.Game().MyTurn() == ExpectMyTurn, "the turn after the creator's click");
}

// One line from the peer, checked against what the creator must do with it.
void PeerSends(const QByteArray &bytes)
{
    TTestWindow &w = *Window;
    TGameSession &session = w.Game().Session();
    QByteArray line = bytes;
    if (line.endsWith('\r'))
        line.chop(1);
    QByteArray parameterText;
    const TCommandEntry *entry = bytes.size() <= MaxLine ? Commands->Find(line, &parameterText) : nullptr;
    const QByteArray word = entry ? entry->Word.toUpper() : QByteArray();
    const QByteArrayList params = TCommandTable::SplitParameters(parameterText);

    const qint32 lastX = session.LastTurnX();
    const qint32 lastY = session.LastTurnY();
    const QByteArray opponent = session.OpponentName();
    const auto x = Int(params, 0);
    // The handler reads its parameters in order and stops at the first that fails.
    const auto y = x ? Int(params, 1) : std::nullopt;
    const auto color = y ? Int(params, 2) : std::nullopt;
    const std::int32_t cellBefore = x && y ? w.Game().GetSpace().GetCell(*x, *y) : cvOutside;
    const bool moveTaken =
        word == "TURN" && x && y && color && !w.Game().MyTurn() && *color == cvBlue && cellBefore == cvEmpty;

    TConnectionFeeder::Feed(*session.PeerContext(), bytes + '\n');

    if (bytes.size() > MaxLine || word == "QUIT") {
        ExpectMyTurn = false;
        ExpectReset();
        return;
    }
    Check(session.PeerContext() && session.PeerContext()->IsOpen(), "an ordinary line closed the connection");
    if (moveTaken) {
        const std::int32_t after = w.Game().GetSpace().GetCell(*x, *y);
        Check(after == cvBlue || after == cvBlueScored, "an accepted move left no blue mark");
        Check(session.LastTurnX() == *x && session.LastTurnY() == *y,
              "an accepted move is not the last move");
        ExpectMyTurn = true;
    } else if (word == "TURN") {
        // A refused move leaves everything; a parameter that fails to parse keeps the ones read before it.
        const bool refused = x && y && color;
        Check(session.LastTurnX() == (refused ? lastX : x.value_or(lastX)), "LastTurnX after a failed TURN");
        Check(session.LastTurnY() == (refused ? lastY : y.value_or(lastY)), "LastTurnY after a failed TURN");
        if (x && y)
            Check(w.Game().GetSpace().GetCell(*x, *y) == cellBefore, "a refused move changed the board");
    } else {
        Check(session.LastTurnX() == lastX && session.LastTurnY() == lastY,
              "a line other than TURN moved LastTurn");
    }
    if (word == "NAME" && !params.isEmpty()) {
        Check(session.OpponentName() == params[0], "OpponentName is not the first word of NAME");
        Check(Find<QLabel>(w, "lBlueName")->text() == OneLineOfPeerText(params[0]),
              "the blue label does not show the peer's name");
    } else {
        Check(session.OpponentName() == opponent, "a line other than NAME changed OpponentName");
    }
    if (word == "CHAT") {
        // The whole line is one line of the log, a CR inside it shown as a blank.
        const QString expected = OneLineOfPeerText(opponent + "> " + line.mid(5));
        // The log shows its lines on the next pass of the event loop.
        Spin([&] { return Find<TChatView>(w, "mChat")->LastLine() == expected; }, SpinLimit);
        const QString shown = Find<TChatView>(w, "mChat")->LastLine();
        if (shown != expected) {
            std::fprintf(stderr, "shown    %s\nexpected %s\n", shown.toUtf8().toHex(' ').constData(),
                         expected.toUtf8().toHex(' ').constData());
            Check(false, "the chat log's last line is not the peer's line");
        }
    }
    Check(w.Game().MyTurn() == ExpectMyTurn, "the turn after a peer's line");
}

// The stored board is one rectangle: find its edges along the axes and compare with width and height.
void CheckBoard(const TSpace &space)
{
    auto edge = [&](int dx, int dy) {
        std::int64_t inside = 0;
        std::int64_t outside = 1;
        while (space.GetCell(std::int32_t(outside * dx), std::int32_t(outside * dy)) != cvOutside)
            inside = outside, outside *= 2;
        while (outside - inside > 1) {
            const std::int64_t middle = (inside + outside) / 2;
            (space.GetCell(std::int32_t(middle * dx), std::int32_t(middle * dy)) != cvOutside ? inside
                                                                                              : outside) =
                middle;
        }
        return std::int32_t(inside);
    };
    const std::int32_t right = edge(1, 0);
    const std::int32_t left = edge(-1, 0);
    const std::int32_t down = edge(0, 1);
    const std::int32_t up = edge(0, -1);
    Check(space.GetWidth() == right + left + 1, "the width is not the stored row's length");
    Check(space.GetHeight() == down + up + 1, "the height is not the stored column's length");
    Check(space.GetWidth() >= 40 && space.GetHeight() >= 40, "the board is smaller than a new one");
    for (auto [x, y] : {std::pair{right, down}, {right, -up}, {-left, down}, {-left, -up}}) {
        Check(space.GetCell(x, y) != cvOutside, "a corner of the stored board is outside");
        Check(space.GetCell(x + (x > 0 ? 1 : -1), y) == cvOutside, "a cell past a corner is stored");
        Check(space.GetCell(x, y + (y > 0 ? 1 : -1)) == cvOutside, "a cell past a corner is stored");
    }
    for (int y = -30; y <= 30; ++y) {
        for (int x = -30; x <= 30; ++x) {
            const std::int32_t v = space.GetCell(x, y);
            Check(v == cvOutside || v == cvEmpty || v == cvRed || v == cvBlue || v == cvRedScored ||
                      v == cvBlueScored,
                  "a cell holds a value no move can give");
        }
    }
}

} // namespace

// Fontconfig keeps its caches for the life of the process; only the first text a window lays out makes them.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Lives until the process ends; libFuzzer leaves through exit().
    new TApplication(*argc, *argv);
    QApplication::setQuitOnLastWindowClosed(false);
    Window = new TTestWindow(twHidden);
    Window->OnBox = [](const QString &text) {
        std::fprintf(stderr, "box: %s\n", qPrintable(text));
        std::abort();
    };
    Find<QLineEdit>(*Window, "ePlayerName")->setText(QStringLiteral("Red"));
    Window->Game().GamePortNumber = 0;
    Commands = new TCommandTable(TCommandTable::CreatorTable(TCommandHandlers{}));
    Commands->AppendHelp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    StartGame();
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    qsizetype start = 0;
    while (start < input.size()) {
        qsizetype end = input.indexOf('\n', start);
        const bool terminated = end >= 0;
        if (!terminated)
            end = input.size();
        const QByteArray segment = input.mid(start, end - start);
        start = end + 1;
        if (segment.startsWith('\x01') && segment.size() >= 3) {
            CreatorClicks(uchar(segment[1]) % 20, uchar(segment[2]) % 20);
        } else if (segment == "\x02") {
            DropPeer();
            ExpectReset();
        } else if (segment.startsWith('\x04') && segment.size() >= 4) {
            const int k = qint8(segment[3]);
            const int color = k % 3 == 0 ? int(cvBlue) : k % 3 == 1 ? int(cvRed) : k;
            PeerSends("TURN " + QByteArray::number(Window->View().SpaceLeft() + uchar(segment[1]) % 20) +
                      ' ' + QByteArray::number(Window->View().SpaceTop() + uchar(segment[2]) % 20) + ' ' +
                      QByteArray::number(color));
        } else if (!segment.isEmpty() && segment[0] >= '\x05' && segment[0] <= '\x08' && terminated) {
            static const char *const words[] = {"TURN ", "NAME ", "CHAT ", "QUIT "};
            PeerSends(words[segment[0] - 5] + segment.mid(1));
        } else if (segment == "\x03") {
            PeerSends(QByteArray(MaxLine + 1, 'A'));
        } else if (terminated || segment.size() > MaxLine) {
            PeerSends(segment);
        } else {
            // An unfinished line waits in the framer and changes nothing.
            const qint32 lastX = Window->Game().Session().LastTurnX();
            TConnectionFeeder::Feed(*Window->Game().Session().PeerContext(), segment);
            Check(Window->Game().Session().LastTurnX() == lastX && Window->Game().MyTurn() == ExpectMyTurn,
                  "an unfinished line was carried out");
        }
    }
    QCoreApplication::processEvents();
    Check(Window->Playing() != Window->AtStart(), "the window is neither playing nor at its start panel");
    Check(Window->Game().MyTurn() == ExpectMyTurn, "the turn at the end of the input");
    Check(Find<QPlainTextEdit>(*Window, "mChat")->document()->blockCount() <= 10000,
          "the chat log grew past its limit");
    CheckBoard(Window->Game().GetSpace());
    return 0;
}
