// Saving the game now played from the window: Ctrl+S writes its record where the player says, a failed
// write says so, and with nothing on the board nothing is asked.
#include "GameRecord.h"
#include "Game.h"
#include "TestWindow.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace
{
void PressSave(TTestWindow &w)
{
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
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
        QVERIFY2(w.Errors()[0].startsWith(QStringLiteral("Партия не сохранена в «")), qPrintable(w.Errors()[0]));
        QVERIFY(w.Errors()[0].contains(QStringLiteral("no such folder")));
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

private:
    QTemporaryDir FFolder;
};

QTEST_MAIN(TGameFileTest)
#include "GameFile_test.moc"
