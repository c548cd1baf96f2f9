// A window playing the computer: the game starts at once, every move of the player is answered with one of
// the computer's, the score counts as in a game over the network, and leaving stops the computer at once.
#include "Application.h"
#include "ChatView.h"
#include "Command.h"
#include "ComputerOpponent.h"
#include "FindControl.h"
#include "Game.h"
#include "GameDriver.h"
#include "LocalLineConnection.h"
#include "Main.h"
#include "ProtocolError.h"
#include "RadioGroup.h"
#include "Spin.h"
#include "TestWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <chrono>

class TComputerTest : public QObject
{
    Q_OBJECT

private slots:
    void gameStartsAtOnceAgainstTheComputer();
    void everyMoveIsAnswered_data();
    void everyMoveIsAnswered();
    void aWholeGameAlongTheStoredEdge_data();
    void aWholeGameAlongTheStoredEdge();
    void aRefusedMoveIsPlayedElsewhere();
    void newGameWhileTheComputerThinks();
    void chatGoesNowhereButIsShown();
    void takeBackWithTheButtonAndCtrlZ();
    void playersFiveIsToldInTheChat();

private:
    // Starts a game against the computer at a level, the player named "Аня".
    static void StartAgainstComputer(TTestWindow &w, int level);
    // Blue marks anywhere in the stored area, scored ones too.
    static int BlueMarks(TTestWindow &w);
    // The player's click on a free cell: true once the mark is red, the turn passed, and the computer
    // answered.
    static bool PlayAndAwaitAnswer(TTestWindow &w, QPoint cell);
    // The stored area: its first and last column and row.
    static QRect StoredArea(TTestWindow &w);
    // A free cell on or next to the last column or row of the stored area, going round its four sides.
    static QPoint FreeEdgeCell(TTestWindow &w, int move);
};

void TComputerTest::StartAgainstComputer(TTestWindow &w, int level)
{
    Find<QLineEdit>(w, "ePlayerName")->setText(QStringLiteral("Аня"));
    Find<TRadioGroup>(w, "rgGameOptions")->Item(2)->click();
    Find<QComboBox>(w, "cbLevel")->setCurrentIndex(level);
    Find<QPushButton>(w, "bOk")->click();
}

int TComputerTest::BlueMarks(TTestWindow &w)
{
    int count = 0;
    const QRect area = StoredArea(w);
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += w.Game().GetSpace().GetCell(x, y) % 10 == cvBlue ? 1 : 0;
    return count;
}

void TComputerTest::gameStartsAtOnceAgainstTheComputer()
{
    TTestWindow w;
    StartAgainstComputer(w, 0);
    QVERIFY(Spin([&] { return w.Playing(); }));
    QVERIFY(w.Game().Session().IsServer());
    QVERIFY(w.Game().MyTurn());
    QCOMPARE(Find<QLabel>(w, "lRedName")->text(), QStringLiteral("Аня"));
    QVERIFY(Spin([&] { return Find<QLabel>(w, "lBlueName")->text() == QStringLiteral("Компьютер"); }));
    QCOMPARE(w.Errors(), QStringList());
}

void TComputerTest::everyMoveIsAnswered_data()
{
    QTest::addColumn<int>("level");
    QTest::newRow("Лёгкий") << 0;
    QTest::newRow("Средний") << 1;
}

// The player lays four in a row; the computer must block the open four's ends rather than let it score,
// and every one of the player's moves gets exactly one answer.
void TComputerTest::everyMoveIsAnswered()
{
    QFETCH(int, level);
    TTestWindow w;
    StartAgainstComputer(w, level);
    QVERIFY(Spin([&] { return w.Playing(); }));
    for (int move = 0; move < 4; ++move) {
        int x = move;
        // A cell the computer took is skipped for the next one along the row.
        while (w.Game().GetSpace().GetCell(x, 5) != cvEmpty)
            ++x;
        QVERIFY(PlayAndAwaitAnswer(w, QPoint(x, 5)));
        QCOMPARE(BlueMarks(w), move + 1);
    }
    QCOMPARE(Find<QLabel>(w, "lRedScore")->text(), QStringLiteral("0"));
    QCOMPARE(w.Errors(), QStringList());
}

bool TComputerTest::PlayAndAwaitAnswer(TTestWindow &w, QPoint cell)
{
    PointAt(w, cell.x(), cell.y());
    Find<TDrawGrid>(w, "dgSpace")->OnClick();
    if (w.Game().GetSpace().GetCell(cell.x(), cell.y()) != cvRed || w.Game().MyTurn())
        return false;
    return Spin([&] { return w.Game().MyTurn(); }, std::chrono::seconds(20));
}

QRect TComputerTest::StoredArea(TTestWindow &w)
{
    const TSpace &space = w.Game().GetSpace();
    // The last stored cell from the origin along a direction.
    auto last = [&](int dx, int dy) {
        int k = 0;
        while (space.GetCell((k + 1) * dx, (k + 1) * dy) != cvOutside)
            ++k;
        return k;
    };
    return QRect(QPoint(-last(-1, 0), -last(0, -1)), QPoint(last(1, 0), last(0, 1)));
}

QPoint TComputerTest::FreeEdgeCell(TTestWindow &w, int move)
{
    const TSpace &space = w.Game().GetSpace();
    const QRect area = StoredArea(w);
    // Every other round a cell short of the edge, which grows nothing, so the computer's answer next to it
    // may fall on the cell just outside.
    const int inset = move / 4 % 2;
    const int right = area.right() - inset, left = area.left() + inset;
    const int bottom = area.bottom() - inset, top = area.top() + inset;
    for (int along = move / 4 % 7;; ++along) {
        const int offset = (along % 2 ? -1 : 1) * (along / 2);
        const QPoint cells[] = {{right, offset}, {offset, top}, {left, offset}, {offset, bottom}};
        const QPoint cell = cells[move % 4];
        if (space.GetCell(cell.x(), cell.y()) == cvEmpty)
            return cell;
    }
}

void TComputerTest::aWholeGameAlongTheStoredEdge_data()
{
    QTest::addColumn<int>("level");
    QTest::newRow("Лёгкий") << 0;
    QTest::newRow("Средний") << 1;
    QTest::newRow("Сильный") << 2;
}

// The player keeps to the last column or row of the stored area, where a mark grows the board; the
// computer, playing next to it, must answer every move with a cell the window takes.
void TComputerTest::aWholeGameAlongTheStoredEdge()
{
    QFETCH(int, level);
    TTestWindow w;
    StartAgainstComputer(w, level);
    QVERIFY(Spin([&] { return w.Playing(); }));
    const int moves = level == 2 ? 10 : 24;
    for (int move = 0; move < moves; ++move) {
        const QPoint cell = FreeEdgeCell(w, move);
        QVERIFY2(PlayAndAwaitAnswer(w, cell),
                 qPrintable(
                     QStringLiteral("move %1 at (%2, %3) unanswered").arg(move).arg(cell.x()).arg(cell.y())));
        QVERIFY2(!w.LastChatLine().contains(QStringLiteral("отклонён")), qPrintable(w.LastChatLine()));
        QCOMPARE(BlueMarks(w), move + 1);
    }
    QCOMPARE(w.Errors(), QStringList());
}

// A creator that refuses the computer's first move: the computer takes it back and plays another cell,
// once, and the game goes on.
void TComputerTest::aRefusedMoveIsPlayedElsewhere()
{
    QList<QByteArray> turns;
    TCommandHandlers handlers;
    handlers.Turn = [&turns](const TCommand &command) {
        turns.append(command.Text);
        if (turns.size() == 1)
            throw TProtocolError("Cell is not free");
    };
    TComputerOpponent computer(lvEasy, 1);
    auto [creator, joiner] =
        TLocalLineConnection::MakePair(TCommandTable::CreatorTable(handlers), computer.Commands());
    computer.Attach(std::move(joiner));
    creator->WriteLine("TURN 0 0 4");
    QVERIFY(Spin([&] { return turns.size() >= 2; }, std::chrono::seconds(10)));
    QTest::qWait(300);
    QCOMPARE(turns.size(), 2);
    QVERIFY(turns[0] != turns[1]);
    QVERIFY(turns[1].endsWith(" 8"));
    // Its position holds the second move only: the player's next move may go on the refused cell.
    const QByteArrayList refused = turns[0].split(' ');
    creator->WriteLine("TURN " + refused[0] + ' ' + refused[1] + " 4");
    QVERIFY(Spin([&] { return turns.size() == 3; }, std::chrono::seconds(10)));
}

void TComputerTest::newGameWhileTheComputerThinks()
{
    TTestWindow w;
    StartAgainstComputer(w, 2);
    QVERIFY(Spin([&] { return w.Playing(); }));
    PointAt(w, 0, 0);
    Find<TDrawGrid>(w, "dgSpace")->OnClick();
    // The strong level thinks for up to a second; leaving must not wait for it.
    Find<QPushButton>(w, "bNewGame")->click();
    QVERIFY(Spin([&] { return w.AtStart(); }));
    QTest::qWait(50);
    QCOMPARE(BlueMarks(w), 0);
    QCOMPARE(w.Errors(), QStringList());
    // And the next game against it starts as the first did.
    StartAgainstComputer(w, 0);
    QVERIFY(Spin([&] { return w.Playing() && w.Game().MyTurn(); }));
}

void TComputerTest::chatGoesNowhereButIsShown()
{
    TTestWindow w;
    StartAgainstComputer(w, 0);
    QVERIFY(Spin([&] { return w.Playing(); }));
    Find<QLineEdit>(w, "eChat")->setText(QStringLiteral("привет"));
    QTest::keyClick(Find<QLineEdit>(w, "eChat"), Qt::Key_Return);
    QCOMPARE(w.LastChatLine(), QStringLiteral("Аня> привет"));
    QTest::qWait(20);
    QVERIFY(w.Playing());
    QCOMPARE(w.Errors(), QStringList());
}

// The button beside the turn line and Ctrl+Z, even from the chat line (whose own undo must not take the
// keys), take back the player's move and the answer; the score panel follows; a new game hides the button.
void TComputerTest::takeBackWithTheButtonAndCtrlZ()
{
    TTestWindow w;
    StartAgainstComputer(w, 0);
    QVERIFY(Spin([&] { return w.Playing(); }));
    auto *button = Find<QToolButton>(w, "bTakeBack");
    QVERIFY(button->isVisible());
    QVERIFY(!button->isEnabled());
    QVERIFY(PlayAndAwaitAnswer(w, QPoint(0, 0)));
    // The computer's first answer may have taken the cell meant for the second move.
    QPoint second(2, 2);
    while (w.Game().GetSpace().GetCell(second.x(), second.y()) != cvEmpty)
        second.rx()++;
    QVERIFY(PlayAndAwaitAnswer(w, second));
    QVERIFY(button->isEnabled());
    QCOMPARE(BlueMarks(w), 2);

    button->click();
    QVERIFY(Spin([&] { return w.Game().GetSpace().GetCell(second.x(), second.y()) == cvEmpty; }));
    QCOMPARE(BlueMarks(w), 1);
    QCOMPARE(Find<QLabel>(w, "lTurn")->text(), QStringLiteral("Ваш ход"));

    auto *chat = Find<QLineEdit>(w, "eChat");
    chat->setFocus();
    QTest::keyClicks(chat, QStringLiteral("abc"));
    QTest::keyClick(chat, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(Spin([&] { return w.Game().GetSpace().GetCell(0, 0) == cvEmpty; }));
    QCOMPARE(BlueMarks(w), 0);
    QCOMPARE(chat->text(), QStringLiteral("abc"));
    QVERIFY(!button->isEnabled());
    QVERIFY(w.Game().MyTurn());
    QCOMPARE(w.Errors(), QStringList());

    Find<QPushButton>(w, "bNewGame")->click();
    QVERIFY(Spin([&] { return w.AtStart(); }));
    QVERIFY(button->isHidden());
}

// Four red marks are laid on the window's board alone, so the computer does not block them; the player's
// fifth scores and the chat log tells it once.
void TComputerTest::playersFiveIsToldInTheChat()
{
    TTestWindow w;
    StartAgainstComputer(w, 0);
    QVERIFY(Spin([&] { return w.Playing(); }));
    for (int x = 0; x < 4; ++x)
        QVERIFY(w.Game().GetSpace().SetCell(x, 7, cvRed));
    PointAt(w, 4, 7);
    Find<TDrawGrid>(w, "dgSpace")->OnClick();
    QCOMPARE(w.Game().GetSpace().GetCell(4, 7), int(cvRedScored));
    QCOMPARE(Find<QLabel>(w, "lRedScore")->text(), QStringLiteral("1"));
    // Play goes on: the computer answers the scoring move as any other.
    QVERIFY(Spin([&] { return w.Game().MyTurn(); }, std::chrono::seconds(20)));
    const QString told = QStringLiteral("Красный собрал пять в ряд — 1:0");
    QTRY_COMPARE(Find<TChatView>(w, "mChat")->Lines().count(told), 1);
    QCOMPARE(w.Errors(), QStringList());
}

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    TComputerTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "Computer_test.moc"
