// A window playing the computer: the game starts at once, every move of the player is answered with one of
// the computer's, the score counts as in a game over the network, and leaving stops the computer at once.
#include "Application.h"
#include "FindControl.h"
#include "GameDriver.h"
#include "MainProbe.h"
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

#include <chrono>

class TComputerTest : public QObject
{
    Q_OBJECT

private slots:
    void gameStartsAtOnceAgainstTheComputer();
    void everyMoveIsAnswered_data();
    void everyMoveIsAnswered();
    void newGameWhileTheComputerThinks();
    void chatGoesNowhereButIsShown();

private:
    // Starts a game against the computer at a level, the player named "Аня".
    static void StartAgainstComputer(TTestWindow &w, int level);
    // Blue marks on the board around the origin.
    static int BlueMarks(TTestWindow &w);
};

void TComputerTest::StartAgainstComputer(TTestWindow &w, int level)
{
    Find<QLineEdit>(w, "ePlayerName")->setText(QStringLiteral("Аня"));
    Find<TRadioGroup>(w, "rgGameOptions")->Item(2)->click();
    QVERIFY(Find<QComboBox>(w, "cbLevel")->isEnabled());
    QVERIFY(!Find<QLineEdit>(w, "eServerName")->isEnabled());
    Find<QComboBox>(w, "cbLevel")->setCurrentIndex(level);
    Find<QPushButton>(w, "bOk")->click();
}

int TComputerTest::BlueMarks(TTestWindow &w)
{
    int count = 0;
    for (int y = -20; y < 20; ++y)
        for (int x = -20; x < 20; ++x)
            count += Probe(w).Space->GetCell(x, y) == cvBlue ? 1 : 0;
    return count;
}

void TComputerTest::gameStartsAtOnceAgainstTheComputer()
{
    TTestWindow w;
    StartAgainstComputer(w, 0);
    QVERIFY(Spin([&] { return w.Playing(); }));
    QVERIFY(Probe(w).Session.IsServer());
    QVERIFY(Probe(w).FMyTurn);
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
        while (Probe(w).Space->GetCell(x, 5) != cvEmpty)
            ++x;
        PointAt(w, x, 5);
        Probe(w).dgSpaceClick();
        QCOMPARE(Probe(w).Space->GetCell(x, 5), int(cvRed));
        QVERIFY(!Probe(w).FMyTurn);
        QVERIFY(Spin([&] { return Probe(w).FMyTurn; }, std::chrono::seconds(20)));
        QCOMPARE(BlueMarks(w), move + 1);
    }
    QCOMPARE(Find<QLabel>(w, "lRedScore")->text(), QStringLiteral("0"));
    QCOMPARE(w.Errors(), QStringList());
}

void TComputerTest::newGameWhileTheComputerThinks()
{
    TTestWindow w;
    StartAgainstComputer(w, 2);
    QVERIFY(Spin([&] { return w.Playing(); }));
    PointAt(w, 0, 0);
    Probe(w).dgSpaceClick();
    // The strong level thinks for up to a second; leaving must not wait for it.
    Find<QPushButton>(w, "bNewGame")->click();
    QVERIFY(Spin([&] { return w.AtStart(); }));
    QTest::qWait(50);
    QCOMPARE(BlueMarks(w), 0);
    QCOMPARE(w.Errors(), QStringList());
    // And the next game against it starts as the first did.
    StartAgainstComputer(w, 0);
    QVERIFY(Spin([&] { return w.Playing() && Probe(w).FMyTurn; }));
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

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    TComputerTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "Computer_test.moc"
