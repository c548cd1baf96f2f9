// Saving the game now played from the window (Ctrl+S writes its record where the player says, a failed
// write says so, with nothing on the board nothing is asked) and opening a saved one (Ctrl+O shows it
// move by move; a broken file says where; a game on is not left without asking).
#include "Game.h"
#include "GameRecord.h"
#include "RadioGroup.h"
#include "TestWindow.h"

#include "FindControl.h"
#include "GameDriver.h"
#include "SettingsFolder.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <QToolButton>
#include <algorithm>

namespace
{
void PressSave(TTestWindow &w)
{
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
}

// Red makes five along row 0 on its fifth move; blue plays four in row 5, then elsewhere. Eleven moves,
// the last red's.
QByteArray FiveInARowFile()
{
    TGameRecord record;
    record.Date = "2026-12-16 21:34";
    record.RedName = "Ann";
    record.BlueName = "Bob";
    record.RedScore = 4;
    record.BlueScore = 1;
    TSpace space;
    for (int x = 0; x < 5; ++x) {
        space.MakeTurn(x, 0, cvRed);
        space.MakeTurn(x < 4 ? x : 7, x < 4 ? 5 : 7, cvBlue);
    }
    space.MakeTurn(9, 9, cvRed);
    record.Moves = space.Turns();
    return TGameRecordFile::Write(record);
}

QString Text(TTestWindow &w, const char *label)
{
    return Find<QLabel>(w, label)->text();
}
} // namespace

class TGameFileTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(FFolder.isValid()); }

    void savesTheGameNowPlayed()
    {
        TTestWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.Game().StartGame();
        w.Game().DoTurn(0, 0, cvRed);
        w.Game().DoTurn(3, -2, cvBlue);
        w.SavePathAnswer = FFolder.filePath(QStringLiteral("игра.tvg"));
        PressSave(w);
        QCOMPARE(w.SavePathsOffered.size(), 1);
        QVERIFY2(w.SavePathsOffered[0].startsWith(QDir::homePath() + QStringLiteral("/Партия ")),
                 qPrintable(w.SavePathsOffered[0]));
        QVERIFY(w.SavePathsOffered[0].endsWith(QStringLiteral(".tvg")));
        QCOMPARE(w.Errors(), QStringList());

        QFile file(w.SavePathAnswer);
        QVERIFY(file.open(QIODevice::ReadOnly));
        TGameRecordError error;
        const std::optional<TGameRecord> record = TGameRecordFile::Read(file.readAll(), error);
        QVERIFY2(record, qPrintable(error.What));
        QCOMPARE(record->Moves.size(), std::size_t(2));
        QCOMPARE(record->Moves[1].X, 3);
        QCOMPARE(record->Moves[1].Color, int(cvBlue));

        // The next save is offered in the folder of the last one.
        w.SavePathAnswer.clear();
        PressSave(w);
        QCOMPARE(QFileInfo(w.SavePathsOffered.value(1)).absolutePath(), FFolder.path());
    }

    void aFailedWriteSaysWhere()
    {
        TTestWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.Game().StartGame();
        w.Game().DoTurn(0, 0, cvRed);
        w.SavePathAnswer = FFolder.filePath(QStringLiteral("no such folder/game.tvg"));
        PressSave(w);
        QCOMPARE(w.Errors().size(), 1);
        QVERIFY2(w.Errors()[0].startsWith(QStringLiteral("Партия не сохранена в «")),
                 qPrintable(w.Errors()[0]));
        QVERIFY(w.Errors()[0].contains(QStringLiteral("no such folder")));
    }

    // The position file of the engine tools, checked by hand: the marks' box is 4 x 3 from (0, -2).
    void exportsForTheEngineTools()
    {
        TTestWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.Game().StartGame();
        w.Game().DoTurn(0, 0, cvRed);
        w.Game().DoTurn(3, -2, cvBlue);
        w.ExportPathAnswer = FFolder.filePath(QStringLiteral("игра.psq"));
        QTest::keyClick(&w, Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(w.ExportPathsOffered.size(), 1);
        QVERIFY2(w.ExportPathsOffered[0].endsWith(QStringLiteral(".psq")),
                 qPrintable(w.ExportPathsOffered[0]));
        QCOMPARE(w.Errors(), QStringList());
        QFile file(w.ExportPathAnswer);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("Piskvorky 4x3, 11:11, 0\n1,3,0\n4,1,0\n"));
    }

    void nothingToSaveAsksNothing()
    {
        TTestWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w));
        PressSave(w);
        w.Game().StartGame();
        PressSave(w);
        QCOMPARE(w.SavePathsOffered, QStringList());
    }

    void opensAndStepsThroughASavedGame()
    {
        TTestWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const QString redBefore = Text(w, "lRedName");
        w.OpenPathAnswer = Write("five.tvg", FiveInARowFile());
        QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(w.Errors(), QStringList());
        QVERIFY(w.Replay());
        QVERIFY(!w.AtStart());
        QCOMPARE(Text(w, "lTurn"), QStringLiteral("Ход 11 из 11"));
        QCOMPARE(Text(w, "lRedName"), QStringLiteral("Ann"));
        QCOMPARE(Text(w, "lRedScore"), QStringLiteral("5"));
        QCOMPARE(Text(w, "lBlueScore"), QStringLiteral("1"));
        QVERIFY(!Find<QToolButton>(w, "bReplayLast")->isEnabled());

        // Back past red's five: the score and the scored marks go with it.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(&w, Qt::Key_Left);
        QCOMPARE(Text(w, "lTurn"), QStringLiteral("Ход 8 из 11"));
        QCOMPARE(Text(w, "lRedScore"), QStringLiteral("4"));
        QCOMPARE(w.Replay()->GetSpace().GetCell(0, 0), int(cvRed));
        QCOMPARE(w.Replay()->GetSpace().GetCell(4, 0), int(cvEmpty));
        QVERIFY(w.Replay()->GetSpace().IsLastMark(3, 0) && w.Replay()->GetSpace().IsLastMark(3, 5));
        QTest::keyClick(&w, Qt::Key_Home);
        QCOMPARE(Text(w, "lTurn"), QStringLiteral("Ход 0 из 11"));
        QVERIFY(!Find<QToolButton>(w, "bReplayBack")->isEnabled());
        Find<QToolButton>(w, "bReplayForward")->click();
        QCOMPARE(w.Replay()->Shown(), std::size_t(1));
        QTest::keyClick(&w, Qt::Key_End);
        QCOMPARE(w.Replay()->GetSpace().GetCell(4, 0), int(cvRedScored));
        // The board takes no move: nothing is played on the game behind the replay.
        QCOMPARE(w.Game().GetSpace().Turns().size(), std::size_t(0));

        // "Новая игра" ends the replay: the start panel, the window's own names and score.
        Find<QPushButton>(w, "bNewGame")->click();
        QVERIFY(!w.Replay());
        QVERIFY(w.AtStart());
        QCOMPARE(Text(w, "lRedName"), redBefore);
        QCOMPARE(Text(w, "lRedScore"), QStringLiteral("0"));
        QCOMPARE(w.Confirms, QStringList());
    }

    void aBrokenFileSaysLineAndWhat()
    {
        TTestWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.OpenPathAnswer = Write("broken.tvg", FiveInARowFile().replace("move blue 2 5", "move blue 2 0"));
        QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
        QVERIFY(!w.Replay());
        QCOMPARE(w.Errors().size(), 1);
        QVERIFY2(w.Errors()[0].contains(QStringLiteral("строка 12: клетка 2 0 занята или вне поля")),
                 qPrintable(w.Errors()[0]));
        QVERIFY(w.AtStart());
    }

    // A creator waiting for a joiner stops listening: nobody can join the window while it shows a replay.
    void openingWhileWaitingStopsListening()
    {
        TTestWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w));
        CreateGame(w, QStringLiteral("Ann"));
        QVERIFY(w.Game().Session().ServerPort() != 0);
        w.OpenPathAnswer = Write("five.tvg", FiveInARowFile());
        QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
        QVERIFY(w.Replay());
        QCOMPARE(w.Game().Session().ServerPort(), quint16(0));
        QVERIFY(Find<QPushButton>(w, "bNewGame")->isEnabled());
    }

    // A network game that ends is kept in the recent games folder beside the settings file, the newest 50;
    // a game against the computer is not, and a window without a settings file keeps nothing.
    void anEndedNetworkGameIsKept()
    {
        TSettingsFolder settings;
        QVERIFY(settings.IsValid());
        QDir games(QDir(settings.Path()).filePath(QStringLiteral("games")));
        QVERIFY(games.mkpath(QStringLiteral(".")));
        for (int i = 0; i < 50; ++i) {
            QFile old(games.filePath(
                QStringLiteral("Партия 2000-01-01 00-%1.tvg").arg(i, 2, 10, QLatin1Char('0'))));
            QVERIFY(old.open(QIODevice::WriteOnly));
        }
        {
            TTestWindow w(twShown, settings.FilePath());
            w.Game().StartGame();
            w.Game().DoTurn(0, 0, cvRed);
            w.Game().DoTurn(1, 1, cvBlue);
            w.ResetGame();
            w.Game().StartGame();
            w.Game().DoTurn(5, 5, cvRed);
            // Closing the window ends this one.
        }
        const QStringList kept = games.entryList({QStringLiteral("*.tvg")}, QDir::Files, QDir::Name);
        QCOMPARE(kept.size(), 50);
        QVERIFY(!kept.contains(QStringLiteral("Партия 2000-01-01 00-00.tvg")));
        QVERIFY(!kept.contains(QStringLiteral("Партия 2000-01-01 00-01.tvg")));
        // The two games, whole.
        QList<std::size_t> moves;
        for (const QString &name : kept) {
            QFile file(games.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            TGameRecordError error;
            if (const std::optional<TGameRecord> record = TGameRecordFile::Read(file.readAll(), error))
                moves << record->Moves.size();
        }
        std::sort(moves.begin(), moves.end());
        QCOMPARE(moves, (QList<std::size_t>{1, 2}));

        // Against the computer nothing is added.
        TTestWindow w(twShown, settings.FilePath());
        w.Game().ChooseRole(TGame::TRole::roComputer);
        w.Game().StartGame();
        w.Game().DoTurn(0, 0, cvRed);
        w.ResetGame();
        QCOMPARE(games.entryList({QStringLiteral("*.tvg")}, QDir::Files).size(), 50);

        // Ctrl+O starts in the recent games folder until a game was saved or opened elsewhere.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(w.OpenFoldersOffered, QStringList{games.path()});
    }

    // Closing the window during a game against the computer keeps it beside the settings file, without
    // asking; the next start offers it, and playing it on restores its level, its score and its moves, and
    // the computer answers the move it had not answered yet. A new game against the computer drops it.
    void aComputerGameSurvivesClosing()
    {
        TSettingsFolder settings;
        QVERIFY(settings.IsValid());
        const QString kept = QDir(settings.Path()).filePath(QStringLiteral("computer.tvg"));
        {
            TTestWindow w(twShown, settings.FilePath());
            QVERIFY(!Find<QPushButton>(w, "bResumeComputer")->isVisible());
            Find<QComboBox>(w, "cbLevel")->setCurrentIndex(0);
            Find<TRadioGroup>(w, "rgGameOptions")->Item(2)->click();
            Find<QPushButton>(w, "bOk")->click();
            QVERIFY(w.Game().Started());
            w.Game().PlayerMove(0, 0, [&](const QByteArray &line) { w.Game().Session().SendLine(line); });
            QTRY_VERIFY_WITH_TIMEOUT(w.Game().MyTurn(), 30000);
            QVERIFY(w.close());
            QVERIFY(w.Confirms.isEmpty());
        }
        QFile file(kept);
        QVERIFY(file.open(QIODevice::ReadOnly));
        TGameRecordError error;
        const std::optional<TGameRecord> closed = TGameRecordFile::Read(file.readAll(), error);
        file.close();
        QVERIFY(closed);
        QCOMPARE(closed->Moves.size(), std::size_t(2));
        QCOMPARE(closed->ComputerLevel, std::optional<TLevel>(lvEasy));

        // Red's five in the kept game scored; its last move is red's, still unanswered.
        TGameRecordError fiveError;
        std::optional<TGameRecord> five = TGameRecordFile::Read(FiveInARowFile(), fiveError);
        QVERIFY(five);
        five->ComputerLevel = lvStrong;
        QFile edited(kept);
        QVERIFY(edited.open(QIODevice::WriteOnly));
        edited.write(TGameRecordFile::Write(*five));
        edited.close();
        {
            TTestWindow w(twShown, settings.FilePath());
            QVERIFY(QTest::qWaitForWindowActive(&w));
            auto *resume = Find<QPushButton>(w, "bResumeComputer");
            QVERIFY(resume->isVisible());
            resume->click();
            QVERIFY(w.Game().Started());
            QVERIFY(!resume->isVisible());
            QVERIFY(!QFile::exists(kept));
            QCOMPARE(w.Game().Role(), TGame::TRole::roComputer);
            QCOMPARE(Find<QComboBox>(w, "cbLevel")->currentIndex(), int(lvStrong));
            QCOMPARE(w.Game().GetSpace().Turns().size(), std::size_t(11));
            QCOMPARE(w.Game().GetSpace().GetCell(4, 0), int(cvRedScored));
            QCOMPARE(Text(w, "lRedScore"), QStringLiteral("5"));
            QCOMPARE(Text(w, "lBlueScore"), QStringLiteral("1"));
            // The five was told when it was made, not again.
            QVERIFY(!w.LastChatLine().contains(QStringLiteral("пять в ряд")));
            const TGameRecord record = w.Game().Record();
            QCOMPARE(record.Date, five->Date);
            QCOMPARE(record.RedScore, std::int64_t{4});
            QCOMPARE(record.ComputerLevel, std::optional<TLevel>(lvStrong));
            QTRY_VERIFY_WITH_TIMEOUT(w.Game().MyTurn(), 30000);
            QCOMPARE(w.Game().GetSpace().Turns().size(), std::size_t(12));
            QCOMPARE(w.Game().GetSpace().Turns().back().Color, int(cvBlue));
            QCOMPARE(w.Errors(), QStringList());
            // Closing again keeps it again.
        }
        QVERIFY(QFile::exists(kept));
        TTestWindow w(twShown, settings.FilePath());
        QVERIFY(Find<QPushButton>(w, "bResumeComputer")->isVisible());
        Find<QComboBox>(w, "cbLevel")->setCurrentIndex(0);
        Find<TRadioGroup>(w, "rgGameOptions")->Item(2)->click();
        Find<QPushButton>(w, "bOk")->click();
        QVERIFY(w.Game().Started());
        QVERIFY(w.Game().GetSpace().Turns().empty());
        QVERIFY(!Find<QPushButton>(w, "bResumeComputer")->isVisible());
        QVERIFY(!QFile::exists(kept));
    }

    // A game with marks is only left when the player agrees; the folder is not even asked for otherwise.
    void openingDuringAGameAsksFirst()
    {
        TTestWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.Game().StartGame();
        w.Game().DoTurn(0, 0, cvRed);
        w.ConfirmAnswer = false;
        w.OpenPathAnswer = Write("five.tvg", FiveInARowFile());
        QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(w.Confirms, QStringList{QStringLiteral("Прервать партию?")});
        QVERIFY(w.OpenFoldersOffered.isEmpty());
        QVERIFY(!w.Replay());
        QCOMPARE(w.Game().GetSpace().GetCell(0, 0), int(cvRed));
    }

private:
    QString Write(const QString &name, const QByteArray &bytes)
    {
        QFile file(FFolder.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return QString();
        return file.fileName();
    }

    QTemporaryDir FFolder;
};

QTEST_MAIN(TGameFileTest)
#include "GameFile_test.moc"
