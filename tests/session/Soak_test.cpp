// A long random exchange between a creator window and a raw peer: valid and refused moves, chat, names,
// unknown words, empty and over-long lines, drops and quits, each answer checked. Afterwards the window has
// to be sane, nothing may have leaked, and two windows must still play a normal game.

#include "Application.h"
#include "DrawGrid.h"
#include "FindControl.h"
#include "Game.h"
#include "GameDriver.h"
#include "LineConnection.h"
#include "Main.h"
#include "RawPeer.h"
#include "Spin.h"
#include "TestWindow.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <memory>
#include <random>

namespace
{

constexpr int MaxLine = 16384;

// Every box the window showed, error or message: none may come up during a soak.
QStringList Boxes(const TTestWindow &w)
{
    return w.Errors() + w.Messages;
}

// AddressSanitizer keeps freed blocks in quarantine, so resident memory grows there without a leak; in that
// build LeakSanitizer checks for leaks instead.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool ResidentMemoryTellsLeaks = false;
#else
constexpr bool ResidentMemoryTellsLeaks = true;
#endif

// Sockets, files and pipes the process holds. Event file descriptors are left out: each thread of Qt's
// global pool has one, and the pool starts and retires its threads on its own (image conversions use it), so
// their number follows the machine's cores and the pool's idle timer, not the game. The program's own workers
// (the computer's search, the router calls, name lookups) are plain threads and hold none.
int OpenFiles()
{
    const QString folder = QStringLiteral("/proc/self/fd/");
    int files = 0;
    for (const QString &name : QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::System))
        files += !QFile::symLinkTarget(folder + name).contains(QLatin1String("[eventfd]"));
    return files;
}

double ResidentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

// The player's click on the board view cell showing board cell (x, y); the view moves there first if needed.
void Play(TTestWindow &w, int x, int y)
{
    PointAt(w, x, y);
    Find<TDrawGrid>(w, "dgSpace")->OnClick();
}

// The creator window and the raw peer currently joined to it, driven by one random stream. Every step
// sends one thing and checks what comes back and what the window did.
class TSoak
{
public:
    explicit TSoak(TTestWindow &creator) : Creator(creator) {}

    TTestWindow &Creator;
    std::mt19937 Random{20261215};
    std::unique_ptr<TRawPeer> Peer;
    qsizetype Consumed = 0; // bytes of Peer->Received already taken as answer lines
    bool ExpectMyTurn = false;
    // What happened, for the report.
    int Steps = 0;
    int MovesTaken = 0;
    int MovesRefused = 0;
    int Games = 0;
    QString Failure;

    bool Fail(const QString &what)
    {
        if (Failure.isEmpty())
            Failure = QStringLiteral("step %1: %2").arg(Steps).arg(what);
        return false;
    }

    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(Random); }

    // The next count answer lines from the creator, or an empty list when they do not come.
    QByteArrayList Answers(int count)
    {
        QByteArrayList lines;
        Spin([&] {
            for (qsizetype end; lines.size() < count && (end = Peer->Received.indexOf("\r\n", Consumed)) >= 0;
                 Consumed = end + 2)
                lines << Peer->Received.mid(Consumed, end - Consumed);
            return lines.size() == count;
        });
        return lines.size() == count ? lines : QByteArrayList();
    }

    bool Expect(const QByteArray &sent, const QByteArrayList &answers)
    {
        if (!sent.isNull())
            Peer->Send(sent + "\r\n");
        const QByteArrayList got = Answers(int(answers.size()));
        for (qsizetype i = 0; i < answers.size(); ++i) {
            // An answer given as "500 " only has to start with it: the reason varies.
            const bool matches =
                answers[i].endsWith(' ') ? got.value(i).startsWith(answers[i]) : got.value(i) == answers[i];
            if (!matches)
                return Fail(QStringLiteral("sent %1, expected %2, got %3")
                                .arg(QString::fromLatin1(sent.left(80)),
                                     QString::fromLatin1(answers.join('|')),
                                     QString::fromLatin1(got.join('|'))));
        }
        return true;
    }

    // A new game: the window creates again (once it is back at its start panel) and a new raw peer joins.
    bool NewGame()
    {
        Peer.reset();
        if (!Spin([&] { return Creator.AtStart(); }))
            return Fail(QStringLiteral("the window did not return to its start panel"));
        if (Creator.Game().MyTurn())
            return Fail(QStringLiteral("the turn survived the reset"));
        CreateGame(Creator, QStringLiteral("Soak"));
        Peer = std::make_unique<TRawPeer>();
        Consumed = 0;
        Peer->ConnectTo(Creator.Game().Session().ServerPort());
        // The take-back announcement is the one line a peer that does not know it ignores.
        if (!Expect(QByteArray(), {"NAME Soak", "TAKEBACK ON", "200 helo"}) || !Creator.Playing())
            return Fail(QStringLiteral("the new peer was not served"));
        ExpectMyTurn = true;
        ++Games;
        return true;
    }

    // The connection ended on the peer's doing: the window resets by itself.
    bool Ended()
    {
        if (!Spin([&] { return Peer->Closed || !Peer->IsConnected(); }))
            return Fail(QStringLiteral("the creator kept a connection that had to end"));
        ExpectMyTurn = false;
        return NewGame();
    }

    QByteArray RandomText(int maxLength)
    {
        QByteArray text(Pick(0, maxLength), Qt::Uninitialized);
        for (char &c : text) {
            do
                c = char(Pick(1, 255));
            while (c == '\r' || c == '\n');
        }
        return text;
    }

    QByteArray Number(qint64 value) { return QByteArray::number(value); }

    std::pair<int, int> FreeCell()
    {
        for (;;) {
            const int x = Pick(-18, 17);
            const int y = Pick(-18, 17);
            if (Creator.Game().GetSpace().GetCell(x, y) == cvEmpty)
                return {x, y};
        }
    }

    bool ValidMove()
    {
        if (Creator.Game().MyTurn())
            return CreatorMoves();
        const auto [x, y] = FreeCell();
        if (!Expect("TURN " + Number(x) + ' ' + Number(y) + " 8", {"205 Ok"}))
            return false;
        const int value = Creator.Game().GetSpace().GetCell(x, y);
        if ((value != cvBlue && value != cvBlueScored) || !Creator.Game().MyTurn() ||
            Creator.Game().Session().LastTurnX() != x)
            return Fail(QStringLiteral("an accepted move was not applied"));
        ExpectMyTurn = true;
        ++MovesTaken;
        return true;
    }

    bool RefusedMove()
    {
        const auto [x, y] = FreeCell();
        QByteArray line;
        switch (Pick(0, 6)) {
        case 0:
            line = "TURN " + Number(x) + ' ' + Number(y) + " 4";
            break; // red from blue
        case 1:
            line = "TURN " + Number(x) + ' ' + Number(y) + " 18";
            break; // a scored colour
        case 2:
            line = "TURN " + Number(Pick(1 << 20, 1 << 30)) + " 0 8";
            break; // outside the stored board
        case 3:
            line = "TURN " + Number(x) + ' ' + Number(y);
            break; // no colour
        case 4:
            line = "TURN " + Number(x) + " y 8";
            break; // not a number
        case 5:
            line = "TURN 99999999999 0 8";
            break; // past 32 bits
        default:   // out of turn or on a taken cell, whichever the game allows
            line = Creator.Game().MyTurn() ? "TURN " + Number(x) + ' ' + Number(y) + " 8"
                                           : QByteArray("TURN 10000 10000 8");
            for (int cy = -20; cy < 20 && !Creator.Game().MyTurn(); ++cy)
                for (int cx = -20; cx < 20; ++cx)
                    if (Creator.Game().GetSpace().GetCell(cx, cy) > 0) {
                        line = "TURN " + Number(cx) + ' ' + Number(cy) + " 8";
                        cy = 20;
                        break;
                    }
        }
        const qint64 tilesBefore = qint64(Creator.Game().GetSpace().TileCount());
        if (!Expect(line, {"500 "}))
            return false;
        if (Creator.Game().MyTurn() != ExpectMyTurn ||
            qint64(Creator.Game().GetSpace().TileCount()) != tilesBefore)
            return Fail(QStringLiteral("a refused move changed the game"));
        ++MovesRefused;
        return true;
    }

    bool CreatorMoves()
    {
        const auto [x, y] = FreeCell();
        const bool myTurn = Creator.Game().MyTurn();
        Play(Creator, x, y);
        if (!myTurn)
            return Creator.Game().GetSpace().GetCell(x, y) == cvEmpty ||
                   Fail(QStringLiteral("a click out of turn placed"));
        ExpectMyTurn = false;
        return Expect(QByteArray(), {"TURN " + Number(x) + ' ' + Number(y) + " 4"});
    }

    // One random step.
    bool Step()
    {
        ++Steps;
        const int kind = Pick(0, 99);
        bool ok = true;
        if (kind < 20)
            ok = ValidMove();
        else if (kind < 35)
            ok = RefusedMove();
        else if (kind < 45)
            ok = CreatorMoves();
        else if (kind < 65)
            ok = Expect("CHAT " + RandomText(300), {"205 Ok"});
        else if (kind < 72) {
            const QByteArray name = "Soak" + Number(Steps);
            ok = Expect("NAME " + name + " " + RandomText(20), {"205 Ok"}) &&
                 Creator.Game().Session().OpponentName() == name;
        } else if (kind < 74)
            ok = Expect("NAME " + QByteArray(Pick(0, 3), ' '), {"500 "});
        else if (kind < 82) {
            // No command starts with Z, so the creator must say it does not know the line.
            const QByteArray line = "Z" + RandomText(60);
            ok = Expect(line, {"400-Unknown Command", "400 " + line});
        } else if (kind < 88)
            Peer->Send(Pick(0, 1) ? "\r\n" : "\n"); // ignored, answered by nothing
        else if (kind < 90) {
            Peer->Send("CHAT " + QByteArray(MaxLine + Pick(0, 1000), 'L') + "\r\n");
            ok = Ended();
        } else if (kind < 93) {
            if (Pick(0, 1))
                Peer->Socket()->abort();
            else
                Peer->Close();
            Peer->Closed = true;
            ok = Ended();
        } else if (kind < 95) {
            Peer->Send(Pick(0, 1) ? "QUIT\r\n" : "quit now\r\n");
            ok = Ended();
        } else if (kind < 97) {
            // A second joiner is turned away and the game goes on.
            TRawPeer intruder;
            intruder.ConnectTo(Creator.Game().Session().ServerPort());
            intruder.Send("TURN 0 0 8\r\n");
            ok = Spin([&] { return intruder.Closed; }) &&
                 intruder.Received == "300 Too many connections. Try again later.\r\n";
            if (!ok)
                Fail(QStringLiteral("a second joiner was not turned away"));
        } else {
            // The player leaves and creates again.
            Find<QPushButton>(Creator, "bNewGame")->click();
            ok = Expect(QByteArray(), {"QUIT"}) && Spin([&] { return Peer->Closed; }) && NewGame();
        }
        if (ok && Creator.Playing() && Creator.Game().MyTurn() != ExpectMyTurn)
            return Fail(QStringLiteral("the turn is not the one the moves left"));
        if (ok && !Boxes(Creator).isEmpty())
            return Fail(QStringLiteral("error box: ") + Boxes(Creator).join('|'));
        return ok;
    }

    bool Run(int steps)
    {
        for (int i = 0; i < steps; ++i) {
            if (!Step())
                return false;
        }
        if (!Expect("CHAT sync", {"205 Ok"}))
            return false;
        // Let closed sockets and ended connections be deleted before anything is counted.
        Spin([] { return false; }, std::chrono::milliseconds(100));
        return true;
    }
};

} // namespace

class TSoakTest : public QObject
{
    Q_OBJECT
private slots:
    void tenThousandLinesLeaveASaneWindow();
    void aPeerLineStaysOneLineOfTheLog_data();
    void aPeerLineStaysOneLineOfTheLog();
};

void TSoakTest::tenThousandLinesLeaveASaneWindow()
{
    TTestWindow creator;
    TSoak soak(creator);
    QVERIFY(soak.NewGame());

    // The warm-up makes every kind of object the run makes, so that what follows compares like with like.
    QVERIFY2(soak.Run(1000), qPrintable(soak.Failure));
    const int filesBefore = OpenFiles();
    const double residentBefore = ResidentMegabytes();

    const int stepsBefore = soak.Steps;
    const int gamesBefore = soak.Games;
    const int takenBefore = soak.MovesTaken;
    const int refusedBefore = soak.MovesRefused;
    const auto start = std::chrono::steady_clock::now();
    QVERIFY2(soak.Run(10000), qPrintable(soak.Failure));
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const int filesAfter = OpenFiles();
    const double residentAfter = ResidentMegabytes();
    qInfo("%d steps, %d games, %d moves taken, %d refused, %.1f s; fds %d -> %d; VmRSS %.1f -> %.1f MB",
          soak.Steps - stepsBefore, soak.Games - gamesBefore, soak.MovesTaken - takenBefore,
          soak.MovesRefused - refusedBefore, elapsed.count(), filesBefore, filesAfter, residentBefore,
          residentAfter);
    QCOMPARE(filesAfter, filesBefore);
    if (ResidentMemoryTellsLeaks)
        QVERIFY2(residentAfter - residentBefore < 20,
                 qPrintable(QString::number(residentAfter - residentBefore)));

    // The window is in one of its states, and that state is whole.
    QVERIFY(creator.Playing() != creator.AtStart());
    QVERIFY(creator.Playing());
    QCOMPARE(creator.Game().MyTurn(), soak.ExpectMyTurn);
    QVERIFY(creator.Game().Session().PeerContext());
    QCOMPARE(Boxes(creator), QStringList());

    // The player leaves; a real joiner then plays a normal game against the same window.
    Find<QPushButton>(creator, "bNewGame")->click();
    QVERIFY(Spin([&] { return soak.Peer->Closed && creator.AtStart(); }));
    soak.Peer.reset();
    TTestWindow joiner;
    CreateGame(creator, QStringLiteral("Аня"));
    JoinGame(joiner, QStringLiteral("Боря"), creator.Game().Session().ServerPort());
    QVERIFY(Spin([&] { return creator.Playing() && joiner.Playing(); }));
    QVERIFY(Spin([&] { return Find<QLabel>(creator, "lBlueName")->text() == QStringLiteral("Боря"); }));
    for (int i = 0; i < 5; ++i) {
        Play(creator, i, 0);
        QVERIFY(Spin([&] { return joiner.Game().GetSpace().GetCell(i, 0) != cvEmpty; }));
        if (i == 4)
            break;
        Play(joiner, i, 3);
        QVERIFY(Spin([&] { return creator.Game().GetSpace().GetCell(i, 3) == cvBlue; }));
    }
    QCOMPARE(joiner.Game().GetSpace().GetCell(2, 0), int(cvRedScored));
    QCOMPARE(Find<QLabel>(joiner, "lRedScore")->text(), QStringLiteral("1"));
    QCOMPARE(Find<QLabel>(joiner, "lTurn")->text(), QStringLiteral("Ваш ход"));
    Find<QLineEdit>(joiner, "eChat")->setText(QStringLiteral("gg"));
    QTest::keyClick(Find<QLineEdit>(joiner, "eChat"), Qt::Key_Return);
    QVERIFY(Spin([&] {
        return Find<QPlainTextEdit>(creator, "mChat")->toPlainText().endsWith(QStringLiteral("Боря> gg"));
    }));
    QCOMPARE(Boxes(creator) + Boxes(joiner), QStringList());
}

void TSoakTest::aPeerLineStaysOneLineOfTheLog_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QString>("shown");
    // Only the CR right before the LF ends a line on the wire; one inside it is the peer's text, and must not
    // start a line of the log that seems to come from someone else.
    QTest::newRow("CR inside the chat text") << QByteArray("NAME Mallory\r\nCHAT hi\rSoak> I resign\r\n")
                                             << QStringLiteral("Mallory> hi Soak> I resign");
    QTest::newRow("CR inside the name")
        << QByteArray("NAME Mal\rSoak\r\nCHAT I resign\r\n") << QStringLiteral("Mal Soak> I resign");
}

void TSoakTest::aPeerLineStaysOneLineOfTheLog()
{
    QFETCH(QByteArray, lines);
    QFETCH(QString, shown);
    TTestWindow creator;
    CreateGame(creator, QStringLiteral("Soak"));
    TRawPeer peer;
    peer.ConnectTo(creator.Game().Session().ServerPort());
    QVERIFY(Spin([&] { return peer.Received.contains("200 helo\r\n"); }));
    peer.Send(lines);
    QVERIFY(Spin([&] { return peer.Received.count("205 Ok\r\n") == 2; }));
    QCOMPARE(Find<QPlainTextEdit>(creator, "mChat")->document()->blockCount(), 1);
    QCOMPARE(Find<QPlainTextEdit>(creator, "mChat")->toPlainText(), shown);
    QVERIFY(!Find<QLabel>(creator, "lBlueName")->text().contains(QLatin1Char('\r')));
}

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    TSoakTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "Soak_test.moc"
