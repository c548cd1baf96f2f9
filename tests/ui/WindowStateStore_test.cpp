// The main window's placement and name across runs of the program, as the window shows them.
#include "FileBytes.h"
#include "IniInteger.h"
#include "SettingsFile.h"
#include "SettingsFolder.h"
#include "WindowFrame.h"
#include "WindowStateStore.h"
#include "WindowText.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace
{
// A stand-in for the main window: a top-level widget with the name box on it.
struct TWindow {
    // Declared before the name box, because the box is created with this widget as its parent,
    // which also deletes it.
    QWidget Window;
    QLineEdit *ePlayerName = new QLineEdit(&Window);
    TWindow() { ePlayerName->setObjectName("ePlayerName"); }
};

// One run of the program against one settings file: load, restore on show, save on close, write at exit.
struct TRun {
    // The order of these members matters: the store is built on the settings and the window, so it
    // is created after them and destroyed before them.
    TSettingsFile Settings;
    TWindow Main;
    TWindowStateStore Store;

    explicit TRun(const QString &path) : Settings(path), Store(Settings, Main.Window, *Main.ePlayerName)
    {
        // The file is read here, so a test has to write its file before it creates the TRun.
        Settings.LoadSettings();
    }
    // The main window restores from its show event, when its native window already exists; the store must
    // place it alike either way.
    void Show(bool created = false)
    {
        // Asking for the window's id makes Qt create the native window at once, ahead of the
        // restore.
        if (created)
            Main.Window.winId();
        // Restoring comes before show(), so that the window first appears at its stored place and
        // in its stored state.
        Store.RestoreWindowState();
        Main.Window.show();
        // A failing check leaves Show() but not the test that called it, which goes on with its
        // own checks.
        QVERIFY(QTest::qWaitForWindowExposed(&Main.Window));
        QCoreApplication::processEvents(); // the posted minimize, if any
    }
    void Close()
    {
        // Saving fills the settings in memory and the next line writes them to the file. The
        // window stays open, so a test can still read its position afterwards.
        Store.SaveWindowState();
        QVERIFY(Settings.WriteSettingsFile());
    }
};

// Files written by the tests carry the current value, because a placement stored under another one
// is not applied.
QByteArray Ppi()
{
    return QByteArray::number(TWindowStateStore::CurrentPixelsPerInch());
}
// Goes after a key's name to tie it to the current screen size, in the form of NormPos(1x1).
QByteArray Suffix()
{
    return TWindowStateStore::ScreenSuffix();
}
QSize Desktop()
{
    return QGuiApplication::primaryScreen()->virtualSize();
}
} // namespace

// Most tests write a settings file or let a first TRun write one, start another TRun on the same
// path, and compare the window or the file's bytes. A TRun stands for one start of the program, so
// whatever passes between two of them has to pass through the file.
class TWindowStateStoreTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function and every data row, so each starts in a new
    // folder without the previous one's settings file.
    void init()
    {
        FFolder = std::make_unique<TSettingsFolder>();
        QVERIFY(FFolder->IsValid());
    }
    void firstRunWritesTheNineKeys();
    void roundTrip_data();
    void roundTrip();
    void storedFile_data();
    void storedFile();
    void badInteger_data();
    void badInteger();
    void changedScreenSizeKeepsOldKeys();
    void readOnlyFileStaysAsItIs();
    void destructionSaveOnlyWhenNotSaved();
    void saveRestoreSaveIsStable_data();
    void saveRestoreSaveIsStable();
    void titleBarStaysReachable_data();
    void titleBarStaysReachable();

private:
    QString FilePath() const { return FFolder->FilePath(); }
    std::unique_ptr<TSettingsFolder> FFolder;
};

void TWindowStateStoreTest::firstRunWritesTheNineKeys()
{
    TRun run(FilePath());
    run.Main.Window.resize(734, 588);
    run.Show();
    // There is no file yet, so nothing is restored: the window keeps the size it was given, with
    // an empty name and no maximizing.
    QVERIFY(!run.Store.PlacementApplied());
    QVERIFY(run.Main.ePlayerName->text().isEmpty());
    QVERIFY(!run.Main.Window.isMaximized());
    run.Main.ePlayerName->setText("Player");
    run.Close();

    // The position is read back from the window, since the test did not choose it.
    const QPoint pos = run.Main.Window.pos();
    // Right and bottom are the frame's top-left plus the client size, so a window at 300,300 would
    // be stored as 300,300,1034,888.
    const QByteArray norm = QByteArray::number(pos.x()) + ',' + QByteArray::number(pos.y()) + ',' +
                            QByteArray::number(pos.x() + 734) + ',' + QByteArray::number(pos.y() + 588);
    // Compares the whole file, so the order of the keys counts too: the key with the screen suffix
    // comes before the plain one, and a blank line ends the section.
    QCOMPARE(ReadFile(FilePath()), "[Main]\r\n"
                                   "FormVersion=0\r\n"
                                   "ShowCmd=1\r\n"
                                   "Flags=0\r\n"
                                   "PixelsPerInch=" +
                                       Ppi() + "\r\nMinMaxPos" + Suffix() +
                                       "=-1,-1,-4,-4\r\n"
                                       "MinMaxPos=-1,-1,-4,-4\r\n"
                                       "NormPos" +
                                       Suffix() + "=" + norm + "\r\nNormPos=" + norm +
                                       "\r\n"
                                       "ePlayerName_Text=Player\r\n"
                                       "\r\n");
}

void TWindowStateStoreTest::roundTrip_data()
{
    QTest::addColumn<QRect>("normal"); // frame position and client size
    QTest::addColumn<int>("state");    // 0 normal, 1 maximized, 2 minimized
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("nameBack");
    QTest::newRow("normal") << QRect(100, 120, 734, 600) << 0 << "Player"
                            << "Player";
    QTest::newRow("maximized") << QRect(60, 70, 800, 640) << 1 << "Player"
                               << "Player";
    QTest::newRow("minimized") << QRect(30, 40, 750, 590) << 2 << "Player"
                               << "Player";
    QTest::newRow("negative position") << QRect(-300, 20, 734, 588) << 0 << "x"
                                       << "x";
    QTest::newRow("name with equals signs") << QRect(10, 10, 734, 588) << 0 << "a=b=c"
                                            << "a=b=c";
    // The one row whose name differs after the second start: blanks inside the name stay, those
    // around it are lost.
    QTest::newRow("name with outer blanks comes back trimmed")
        << QRect(10, 10, 734, 588) << 0 << "  Two words  "
        << "Two words";
    QTest::newRow("Cyrillic name") << QRect(10, 10, 734, 588) << 0 << "Игрок Ёж"
                                   << "Игрок Ёж";
    QTest::newRow("empty name") << QRect(10, 10, 734, 588) << 0 << ""
                                << "";
}

void TWindowStateStoreTest::roundTrip()
{
    QFETCH(QRect, normal);
    QFETCH(int, state);
    QFETCH(QString, name);
    QFETCH(QString, nameBack);
    {
        // The block ends the first run before the second reads the file.
        TRun first(FilePath());
        first.Show();
        // The normal place is set before maximizing or minimizing, because that place is what must
        // be saved, not the full-screen or minimized one.
        first.Main.Window.move(normal.topLeft());
        first.Main.Window.resize(normal.size());
        if (state == 1)
            first.Main.Window.showMaximized();
        if (state == 2)
            first.Main.Window.showMinimized();
        first.Main.ePlayerName->setText(name);
        first.Close();
    }
    const QByteArray file = ReadFile(FilePath());
    // Turns the state into the stored show command: 0 normal is 1, 1 maximized is 3, 2 minimized
    // is 2. The line breaks on both sides make the match cover a whole line.
    QVERIFY2(file.contains("\r\nShowCmd=" + QByteArray::number(QList<int>{1, 3, 2}[state]) + "\r\n"), file);
    QVERIFY(file.contains("\r\nePlayerName_Text=" + FromWindowText(name) + "\r\n"));

    TRun second(FilePath());
    second.Show();
    QVERIFY(second.Store.PlacementApplied());
    QCOMPARE(second.Main.Window.isMaximized(), state == 1);
    QCOMPARE(second.Main.Window.isMinimized(), state == 2);
    QCOMPARE(second.Main.ePlayerName->text(), nameBack);
    if (state == 1)
        second.Main.Window.showNormal(); // un-maximizing returns to the stored rectangle
    // Window changes may arrive late, so position and size are polled until they match or the time
    // runs out.
    QTRY_COMPARE(second.Main.Window.pos(), normal.topLeft());
    QTRY_COMPARE(second.Main.Window.size(), normal.size());
}

// Files as a user or an older run may leave them; what the next start makes of them.
void TWindowStateStoreTest::storedFile_data()
{
    QTest::addColumn<QByteArray>("lines"); // the [Main] section's lines
    QTest::addColumn<bool>("applied");
    QTest::addColumn<QRect>("normal"); // when applied
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<bool>("minimized");
    QTest::addColumn<QString>("name");

    // The same place in two notations: right 750 is 50 + 700 and bottom 560 is 60 + 500.
    const QRect stored(50, 60, 700, 500);
    const QByteArray norm = "NormPos=50,60,750,560\r\n";
    const QByteArray ppi = "PixelsPerInch=" + Ppi() + "\r\n";
    QTest::newRow("everything") << ppi + norm + "ShowCmd=1\r\nePlayerName_Text=N\r\n"
                                << true << stored << false << false << "N";
    // The key is absent here, and the placement is applied as if it held the current value.
    QTest::newRow("no pixels per inch counts as the current") << norm + "ePlayerName_Text=N\r\n"
                                                              << true << stored << false << false << "N";
    QTest::newRow("key in capitals") << ppi + "NORMPOS=50,60,750,560\r\n"
                                     << true << stored << false << false << "";
    // When a key appears twice the later line counts, so 1,2,3,4 is ignored.
    QTest::newRow("second of two keys is read")
        << ppi + "NormPos=1,2,3,4\r\n" + norm << true << stored << false << false << "";
    // Blanks, commas and mixtures of them all separate the numbers.
    QTest::newRow("blanks between numbers") << ppi + "NormPos=50 60  750, 560\r\n"
                                            << true << stored << false << false << "";
    // The window is 400 x 300 before the restore, and these numbers stand in for the missing right
    // and bottom edges, so the result is 350 x 240.
    QTest::newRow("missing width and height stand for the current size")
        << ppi + "NormPos=50,60\r\n"
        << true << QRect(50, 60, 400 - 50, 300 - 60) << false << false << "";
    // Left and right are both 500, a width of zero, so the whole placement is refused and the
    // window stays as it was.
    QTest::newRow("right not beyond left") << ppi + "NormPos=500,60,500,560\r\n"
                                           << false << QRect() << false << false << "";
    // A different value stops the placement alone; the show command and the name are still taken
    // over.
    QTest::newRow("other pixels per inch: state and name only")
        << "PixelsPerInch=" + QByteArray::number(Ppi().toInt() + 24) + "\r\n" + norm + "ShowCmd=3\r\n" +
               "ePlayerName_Text=N\r\n"
        << false << QRect() << true << false << "N";
    // This one value blocks everything, the name and the maximizing included, whereas version 7
    // below restores in full.
    QTest::newRow("form version -1 restores nothing")
        << "FormVersion=-1\r\n" + ppi + norm + "ShowCmd=3\r\nePlayerName_Text=N\r\n"
        << false << QRect() << false << false << "";
    QTest::newRow("form version 7 restores")
        << "FormVersion=7\r\n" + ppi + norm + "ShowCmd=3\r\nePlayerName_Text=N\r\n"
        << true << stored << true << false << "N";
    // The rows from here on have no NormPos, so the show command is tested alone. Of the values
    // tried, 6 and 7 minimize, and 0, 4, 5, 9 and 10 leave the window normal.
    QTest::newRow("show command 5 is normal")
        << QByteArray("ShowCmd=5\r\n") << false << QRect() << false << false << "";
    QTest::newRow("show command 9 is normal")
        << QByteArray("ShowCmd=9\r\n") << false << QRect() << false << false << "";
    QTest::newRow("show command 0 is normal")
        << QByteArray("ShowCmd=0\r\n") << false << QRect() << false << false << "";
    QTest::newRow("show command 4 is normal")
        << QByteArray("ShowCmd=4\r\n") << false << QRect() << false << false << "";
    QTest::newRow("show command 10 is normal")
        << QByteArray("ShowCmd=10\r\n") << false << QRect() << false << false << "";
    QTest::newRow("show command 6 minimizes")
        << QByteArray("ShowCmd=6\r\n") << false << QRect() << false << true << "";
    QTest::newRow("show command 7 minimizes")
        << QByteArray("ShowCmd=7\r\n") << false << QRect() << false << true << "";
    // The top is brought down to the screen's, where the title bar can be reached.
    QTest::newRow("no larger than the desktop and its frame")
        << ppi + "NormPos=-5,-6,2000000000,2000000000\r\n"
        << true << QRect(QPoint(-5, 0), Desktop() + QSize(8, 8)) << false << false << "";
    // The right edge is far below the left, so the placement is refused. The difference does not
    // fit an int: computed in 32 bits it would wrap round to a width of 1 and look valid.
    QTest::newRow("huge numbers stay within reach")
        << ppi + "NormPos=2147483647,-2147483648,-2147483648,2147483647\r\n"
        << false << QRect() << false << false << "";
}

void TWindowStateStoreTest::storedFile()
{
    QFETCH(QByteArray, lines);
    QFETCH(bool, applied);
    QFETCH(QRect, normal);
    QFETCH(bool, maximized);
    QFETCH(bool, minimized);
    QFETCH(QString, name);
    WriteFile(FilePath(), "[Main]\r\n" + lines);
    TRun run(FilePath());
    // Gives the window a known place and size before the restore. They are what must remain when
    // no placement is applied, and the size fills in for missing numbers.
    run.Main.Window.move(0, 0);
    run.Main.Window.resize(400, 300);
    run.Show();

    QCOMPARE(run.Store.PlacementApplied(), applied);
    QCOMPARE(run.Main.Window.isMaximized(), maximized);
    QCOMPARE(run.Main.Window.isMinimized(), minimized);
    QCOMPARE(run.Main.ePlayerName->text(), name);
    // A maximized window does not show its normal place, so it is returned to normal before the
    // comparison.
    if (maximized)
        run.Main.Window.showNormal();
    const QRect expected = applied ? normal : QRect(0, 0, 400, 300);
    QTRY_COMPARE(run.Main.Window.pos(), expected.topLeft());
    QTRY_COMPARE(run.Main.Window.size(), expected.size());
}

// The second column tells how far the restore gets before the error. A bad FormVersion, Flags or
// PixelsPerInch stops it ahead of the placement, a bad ShowCmd after it.
void TWindowStateStoreTest::badInteger_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<bool>("placementApplied");
    QTest::newRow("FormVersion") << QByteArray("FormVersion") << false;
    QTest::newRow("Flags") << QByteArray("Flags") << false;
    QTest::newRow("PixelsPerInch") << QByteArray("PixelsPerInch") << false;
    QTest::newRow("ShowCmd") << QByteArray("ShowCmd") << true;
}

void TWindowStateStoreTest::badInteger()
{
    QFETCH(QByteArray, key);
    QFETCH(bool, placementApplied);
    QByteArray lines = "FormVersion=0\r\nShowCmd=3\r\nFlags=0\r\nPixelsPerInch=" + Ppi() +
                       "\r\nNormPos=50,60,750,560\r\nePlayerName_Text=N\r\n";
    // Puts the bad value, a one and a letter O, on the key's own line and moves the good value to
    // a key called Stray. ShowCmd=3 thus becomes the two lines ShowCmd=1O and Stray=3.
    lines.replace(key + '=', key + "=1O\r\nStray=");
    WriteFile(FilePath(), "[Main]\r\n" + lines);
    {
        TRun run(FilePath());
        run.Main.Window.resize(400, 300);
        try {
            // Called directly and not through Show(), so that the exception can be caught right
            // where the restore throws it.
            run.Store.RestoreWindowState();
            QFAIL("no error");
        } catch (const TConvertError &error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("'1O' is not a valid integer value"));
        }
        // The window must still be usable after the error, so it is shown and checked in the state
        // the restore left it in.
        run.Main.Window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&run.Main.Window));
        QCOMPARE(run.Store.PlacementApplied(), placementApplied);
        QCOMPARE(run.Main.Window.size(), placementApplied ? QSize(700, 500) : QSize(400, 300));
        // Neither the state nor the name is restored in any row, so both come after the numbers
        // that can fail.
        QVERIFY(!run.Main.Window.isMaximized());
        QVERIFY(run.Main.ePlayerName->text().isEmpty());
        run.Close();
    }
    // The exit writes good values over the bad one.
    TRun next(FilePath());
    next.Show();
    // The default of -99 would show a missing key, and a value that is still bad would throw, so a
    // result of 0 or more proves that a readable number was written.
    QVERIFY(next.Settings.ReadInteger("Main\\" + key, -99) >= 0);
}

void TWindowStateStoreTest::changedScreenSizeKeepsOldKeys()
{
    // The (1x1) keys stand for another screen size. They differ from the plain keys, so the test
    // can tell which of them the window used.
    WriteFile(FilePath(), "[Main]\r\n"
                          "FormVersion=0\r\n"
                          "ShowCmd=1\r\n"
                          "Flags=0\r\n"
                          "PixelsPerInch=" +
                              Ppi() +
                              "\r\n"
                              "MinMaxPos(1x1)=-1,-1,-4,-4\r\n"
                              "MinMaxPos=-1,-1,-4,-4\r\n"
                              "NormPos(1x1)=1,1,600,600\r\n"
                              "NormPos=30,40,764,628\r\n"
                              "ePlayerName_Text=N\r\n"
                              "[Other]\r\nKeep=1\r\n");
    TRun run(FilePath());
    run.Show();
    // The keys for the other screen size are passed over and the plain NormPos is used: 764 - 30 =
    // 734 wide and 628 - 40 = 588 high.
    QCOMPARE(run.Main.Window.pos(), QPoint(30, 40));
    QCOMPARE(run.Main.Window.size(), QSize(734, 588));
    run.Main.Window.move(35, 45);
    run.Close();
    // Keys already in the file keep their line and the plain ones take the new values, 35 + 734 =
    // 769 and 45 + 588 = 633. The (1x1) keys stay untouched, the current screen's keys are added
    // at the section's end, and the other section is kept.
    QCOMPARE(ReadFile(FilePath()), "[Main]\r\n"
                                   "FormVersion=0\r\n"
                                   "ShowCmd=1\r\n"
                                   "Flags=0\r\n"
                                   "PixelsPerInch=" +
                                       Ppi() +
                                       "\r\n"
                                       "MinMaxPos(1x1)=-1,-1,-4,-4\r\n"
                                       "MinMaxPos=-1,-1,-4,-4\r\n"
                                       "NormPos(1x1)=1,1,600,600\r\n"
                                       "NormPos=35,45,769,633\r\n"
                                       "ePlayerName_Text=N\r\n"
                                       "MinMaxPos" +
                                       Suffix() + "=-1,-1,-4,-4\r\nNormPos" + Suffix() +
                                       "=35,45,769,633\r\n"
                                       "\r\n"
                                       "[Other]\r\nKeep=1\r\n\r\n");

    // The suffixed keys of the current screen now win over the plain ones.
    WriteFile(FilePath(), "[Main]\r\nNormPos" + Suffix() + "=5,6,705,506\r\nNormPos=30,40,764,628\r\n");
    // Both keys are present with different places, so position 5,6 proves that the suffixed key
    // was used.
    TRun next(FilePath());
    next.Show();
    QCOMPARE(next.Main.Window.pos(), QPoint(5, 6));
}

void TWindowStateStoreTest::readOnlyFileStaysAsItIs()
{
    const QByteArray original = "[Main]\r\nNormPos=50,60,750,560\r\nFlags=3\r\nePlayerName_Text=N\r\n";
    WriteFile(FilePath(), original);
    // The file is locked after it is written, as the write itself needs the permission.
    QVERIFY(QFile::setPermissions(FilePath(), QFile::ReadOwner));
    TRun run(FilePath());
    run.Show();
    QCOMPARE(run.Main.ePlayerName->text(), QString("N"));
    QCOMPARE(run.Main.Window.size(), QSize(700, 500));
    run.Main.ePlayerName->setText("Changed");
    // With a read-only file the save must change nothing, not even in memory: the old name is
    // still there, no FormVersion key has appeared, and the write reports failure.
    run.Store.SaveWindowState();
    QCOMPARE(run.Settings.ReadString("Main\\ePlayerName_Text", {}), QByteArray("N"));
    QVERIFY(!run.Settings.ValueExists("Main\\FormVersion"));
    QVERIFY(!run.Settings.WriteSettingsFile());
    QCOMPARE(ReadFile(FilePath()), original);
    // Gives the write permission back, since some platforms refuse to delete a read-only file.
    QFile::setPermissions(FilePath(), QFile::ReadOwner | QFile::WriteOwner);
}

// Compares two runs through the settings in memory; neither writes the file. The first has already
// saved, so SaveIfNotSaved must leave its values alone, while the second has not and must save
// now.
void TWindowStateStoreTest::destructionSaveOnlyWhenNotSaved()
{
    TRun run(FilePath());
    run.Show();
    run.Main.ePlayerName->setText("At close");
    run.Store.SaveWindowState();
    // A change made after the save shows whether the second call saves again.
    run.Main.ePlayerName->setText("Later");
    run.Store.SaveIfNotSaved();
    QCOMPARE(run.Settings.ReadString("Main\\ePlayerName_Text", {}), QByteArray("At close"));

    TRun unsaved(FilePath());
    unsaved.Show();
    unsaved.Main.ePlayerName->setText("At destruction");
    unsaved.Store.SaveIfNotSaved();
    QCOMPARE(unsaved.Settings.ReadString("Main\\ePlayerName_Text", {}), QByteArray("At destruction"));
}

void TWindowStateStoreTest::saveRestoreSaveIsStable_data()
{
    QTest::addColumn<int>("state"); // 0 normal, 1 maximized, 2 minimized
    QTest::addColumn<bool>("created");
    // Three states with and without an early native window make six rows; the suffix keeps their
    // names apart.
    for (const bool created : {false, true}) {
        const char *when = created ? ", native window first" : "";
        QTest::addRow("normal%s", when) << 0 << created;
        QTest::addRow("maximized%s", when) << 1 << created;
        QTest::addRow("minimized%s", when) << 2 << created;
    }
}

// Every start restores the place the last one saved and saves it again: the file must not change, or the
// window creeps a little at every start.
void TWindowStateStoreTest::saveRestoreSaveIsStable()
{
    QFETCH(int, state);
    QFETCH(bool, created);
    {
        TRun first(FilePath());
        first.Show(created);
        first.Main.Window.move(300, 300);
        first.Main.Window.resize(734, 588);
        if (state == 1)
            first.Main.Window.showMaximized();
        if (state == 2)
            first.Main.Window.showMinimized();
        first.Main.ePlayerName->setText("N");
        first.Close();
    }
    const QByteArray saved = ReadFile(FilePath());
    // Holds in all three states: the normal place is saved even while the window is maximized or
    // minimized, with 300 + 734 = 1034 and 300 + 588 = 888.
    QVERIFY2(saved.contains("\r\nNormPos=300,300,1034,888\r\n"), saved);
    // Several starts make a small drift add up. If a title bar of 20 were added at each start, the
    // top would read 320, 340 and then 360.
    for (int start = 0; start < 3; ++start) {
        TRun next(FilePath());
        next.Show(created);
        QVERIFY(next.Store.PlacementApplied());
        next.Close();
        // Comparing the whole file also covers the show command and the name, which the restore
        // must have put back for the save to repeat them.
        QCOMPARE(ReadFile(FilePath()), saved);
    }
}

// Every stored place is 700 x 500, so a moved window can be told from a resized one. The row that
// lies inside the screen is the one that must not move.
void TWindowStateStoreTest::titleBarStaysReachable_data()
{
    QTest::addColumn<QByteArray>("norm"); // NormPos of a 700 x 500 window
    QTest::addColumn<bool>("created");
    QTest::addColumn<bool>("moves");

    for (const bool created : {false, true}) {
        const char *when = created ? ", native window first" : "";
        QTest::addRow("inside stays%s", when) << QByteArray("50,60,750,560") << created << false;
        QTest::addRow("above the top%s", when) << QByteArray("100,-300,800,200") << created << true;
        QTest::addRow("left of the left edge%s", when) << QByteArray("-2000,60,-1300,560") << created << true;
        QTest::addRow("beyond the right edge%s", when) << QByteArray("5000,60,5700,560") << created << true;
        QTest::addRow("beyond the bottom%s", when) << QByteArray("50,5000,750,5500") << created << true;
        QTest::addRow("on a screen that is gone%s", when)
            << QByteArray("3000,-2000,3700,-1500") << created << true;
    }
}

void TWindowStateStoreTest::titleBarStaysReachable()
{
    QFETCH(QByteArray, norm);
    QFETCH(bool, created);
    QFETCH(bool, moves);
    WriteFile(FilePath(), "[Main]\r\nPixelsPerInch=" + Ppi() + "\r\nNormPos=" + norm + "\r\n");
    TRun run(FilePath());
    run.Show(created);
    QVERIFY(run.Store.PlacementApplied());
    // Takes the first two numbers of the list, the stored left and top, to compare them with where
    // the frame ended up.
    const QPoint storedPlace(IniListNumber(norm, 0).value(), IniListNumber(norm, 1).value());
    // Waits for the stored size first, since the frame's rectangle is read just once below.
    QTRY_COMPARE(run.Main.Window.size(), QSize(700, 500));
    const QRect frame = run.Main.Window.frameGeometry();
    // The two sides must agree: the frame sits exactly at the stored place when no move is
    // expected, and anywhere else when one is.
    QCOMPARE(frame.topLeft() == storedPlace, !moves);

    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The distance from the frame's top to the client area's, so it follows whatever frame the
    // platform draws and may be 0.
    const int titleHeight = run.Main.Window.geometry().top() - frame.top();
    const QRect titleBar(frame.topLeft(), QSize(frame.width(), titleHeight));
    // The title bar must fit the available area in full height, as a bar half under a panel could
    // not be grabbed properly.
    QVERIFY2(area.top() <= titleBar.top() && titleBar.bottom() <= area.bottom(),
             qPrintable(QString::number(frame.top())));
    // Sideways a part is enough: at least GrabWidth columns of the title bar must lie inside the
    // area.
    QVERIFY2(area.intersected(titleBar).width() >= WindowFrame::GrabWidth,
             qPrintable(QString::number(frame.left())));
}

QTEST_MAIN(TWindowStateStoreTest)
#include "WindowStateStore_test.moc"
