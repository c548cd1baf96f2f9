/*
 * Drives TSettingsFile through real files: a test writes bytes, loads them, reads or changes
 * values, calls WriteSettingsFile and compares the bytes on disk. LoadSettings comes before the
 * other calls, since it decides whether the file may be changed at all. A read-only or oversized
 * file refuses the write and keeps its bytes, and a write that breaks off halfway leaves the old
 * content. Apart from the default path check, the tests work on the file in FFolder.
 */
#include "FileBytes.h"
#include "IniInteger.h"
#include "SettingsFile.h"
#include "SettingsFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>

namespace
{
// Files larger than `bytes` cannot be written while this lives: a disk that fills up during the write.
class TFileSizeLimit
{
public:
    // Lowers the soft limit and keeps the hard one, since an unprivileged process may raise the
    // soft limit again only up to the hard one. The limit counts for the whole process, so it
    // should live no longer than the write under test.
    explicit TFileSizeLimit(rlim_t bytes)
    {
        // By default this signal ends the process when a write passes the limit. Ignored, it lets
        // the write fail with an error that the code under test can report. The signal stays
        // ignored after the destructor.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &FOld);
        rlimit limit = FOld;
        limit.rlim_cur = bytes;
        FSet = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~TFileSizeLimit() { setrlimit(RLIMIT_FSIZE, &FOld); }
    bool IsSet() const { return FSet; }

private:
    rlimit FOld{};
    bool FSet = false;
};
} // namespace

class TSettingsFileTest : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test function and every data row. Replacing the pointer also removes the
    // folder of the row before.
    void init()
    {
        FFolder = std::make_unique<TSettingsFolder>();
        QVERIFY(FFolder->IsValid());
    }
    void fileBesideTheExecutable();
    void paths_data();
    void paths();
    void integers();
    void badIntegerNamesTheValue();
    void missingFileIsCreatedAtWrite();
    void readOnlyFileIsReadButNeverChanged();
    void failedWriteLeavesTheOldFile();
    void oversizedFileIsNeitherReadNorWritten_data();
    void oversizedFileIsNeitherReadNorWritten();

private:
    QString FilePath() const { return FFolder->FilePath(); }
    std::unique_ptr<TSettingsFolder> FFolder; // a fresh folder for every test
};

void TSettingsFileTest::fileBesideTheExecutable()
{
    const TSettingsFile settings;
    QCOMPARE(settings.FilePath(), QDir(QCoreApplication::applicationDirPath()).filePath("tavolk.ini"));
}

void TSettingsFileTest::paths_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("written");
    // Lines end in CR LF, and a blank line follows each section.
    QTest::newRow("section and key") << QByteArray("Main\\Key") << QByteArray("[Main]\r\nKey=v\r\n\r\n");
    QTest::newRow("no section goes to Options")
        << QByteArray("Key") << QByteArray("[Options]\r\nKey=v\r\n\r\n");
    // "Main\Sub\Key" splits into section "Main\Sub" and key "Key", so a section name may itself
    // hold backslashes.
    QTest::newRow("last backslash separates")
        << QByteArray("Main\\Sub\\Key") << QByteArray("[Main\\Sub]\r\nKey=v\r\n\r\n");
}

void TSettingsFileTest::paths()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, written);
    TSettingsFile settings(FilePath());
    settings.LoadSettings();
    QVERIFY(!settings.ValueExists(path));
    settings.WriteString(path, "v");
    QVERIFY(settings.ValueExists(path));
    QCOMPARE(settings.ReadString(path, "default"), QByteArray("v"));
    QVERIFY(settings.WriteSettingsFile());
    QCOMPARE(ReadFile(FilePath()), written);
}

void TSettingsFileTest::integers()
{
    // "Empty=" is a key that exists, so it reads as 0 and not as the default 5, which is kept for
    // a key that is absent.
    WriteFile(FilePath(), "[Main]\r\nA=12\r\nEmpty=\r\n");
    TSettingsFile settings(FilePath());
    settings.LoadSettings();
    QCOMPARE(settings.ReadInteger("Main\\A", 5), 12);
    QCOMPARE(settings.ReadInteger("Main\\Empty", 5), 0);
    QCOMPARE(settings.ReadInteger("Main\\Missing", 5), 5);
    QCOMPARE(settings.ReadString("Main\\Missing", "x"), QByteArray("x"));
    settings.WriteInteger("Main\\B", -3);
    QCOMPARE(settings.ReadString("Main\\B", {}), QByteArray("-3"));
}

void TSettingsFileTest::badIntegerNamesTheValue()
{
    // The file holds Windows-1251 bytes, while the error text is UTF-8, so the value has to be
    // converted before it is quoted. Copied raw, the three bytes would not be valid UTF-8 and the
    // comparison would fail.
    WriteFile(FilePath(), "[Main]\r\nFlags=\xC0\xC1\xE2\r\n"); // "АБв"
    TSettingsFile settings(FilePath());
    settings.LoadSettings();
    try {
        settings.ReadInteger("Main\\Flags", 0);
        QFAIL("no error");
    } catch (const TConvertError &error) {
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("'АБв' is not a valid integer value"));
    }
}

void TSettingsFileTest::missingFileIsCreatedAtWrite()
{
    TSettingsFile settings(FilePath());
    settings.LoadSettings();
    QVERIFY(!settings.ValueExists("Main\\A"));
    // Nothing read, nothing to write back but an empty file; and the file is not taken for read-only.
    QVERIFY(settings.WriteSettingsFile());
    QCOMPARE(ReadFile(FilePath()), QByteArray());
    // The file disappears between two writes of the same object, and the second write has to
    // create it again.
    QVERIFY(QFile::remove(FilePath()));
    settings.WriteString("Main\\A", "1");
    QVERIFY(settings.WriteSettingsFile());
    QCOMPARE(ReadFile(FilePath()), QByteArray("[Main]\r\nA=1\r\n\r\n"));
    // Written whole at every exit, even when nothing changed.
    TSettingsFile again(FilePath());
    again.LoadSettings();
    QVERIFY(again.WriteSettingsFile());
    QCOMPARE(ReadFile(FilePath()), QByteArray("[Main]\r\nA=1\r\n\r\n"));
}

void TSettingsFileTest::readOnlyFileIsReadButNeverChanged()
{
    const QByteArray original = "; by hand\r\n[Main]\r\nA=1\r\n";
    WriteFile(FilePath(), original);
    QVERIFY(QFile::setPermissions(FilePath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    TSettingsFile settings(FilePath());
    settings.LoadSettings();
    QCOMPARE(settings.ReadInteger("Main\\A", 0), 1);

    // Changes to a read-only file are dropped at once, not just at the write: A still reads as 1
    // and B does not exist. The comment line in the original would show any rewriting of the file.
    settings.WriteInteger("Main\\A", 2);
    settings.WriteString("Main\\B", "new");
    QCOMPARE(settings.ReadInteger("Main\\A", 0), 1);
    QVERIFY(!settings.ValueExists("Main\\B"));
    QVERIFY(!settings.WriteSettingsFile());
    QCOMPARE(ReadFile(FilePath()), original);
    QFile::setPermissions(FilePath(), QFile::ReadOwner | QFile::WriteOwner);
}

void TSettingsFileTest::failedWriteLeavesTheOldFile()
{
    const QByteArray original = "[Main]\r\nePlayerName_Text=Old\r\n\r\n";
    WriteFile(FilePath(), original);
    TSettingsFile settings(FilePath());
    settings.LoadSettings();
    // 64 KiB is far above the limit of 4096 bytes set below, so the write starts and then fails.
    settings.WriteString("Main\\ePlayerName_Text", QByteArray(64 * 1024, 'N'));
    {
        // The block ends the limit before the file is read back and written again. QSKIP returns
        // from inside it, and the destructor restores the old limit then too.
        TFileSizeLimit limit(4096);
        if (!limit.IsSet())
            QSKIP("cannot limit the file size here");
        QVERIFY(!settings.WriteSettingsFile());
    }
    QCOMPARE(ReadFile(FilePath()), original);
    QCOMPARE(QDir(FFolder->Path()).entryList(QDir::Files), QStringList{"tavolk.ini"}); // no temporary left
    // The failed write lost nothing in memory: the same object now writes the long name. The file
    // is larger than 65536 bytes because the section and key lines come on top of the value.
    QVERIFY(settings.WriteSettingsFile());
    QVERIFY(ReadFile(FilePath()).size() > 64 * 1024);
}

void TSettingsFileTest::oversizedFileIsNeitherReadNorWritten_data()
{
    QTest::addColumn<qint64>("padding");
    QTest::addColumn<bool>("tooLarge");
    // Must be the same text as the start of the file in the test itself. It has 13 bytes, so a
    // padding of MaxFileSize - 13 makes a file of exactly MaxFileSize, which is still accepted.
    const QByteArray head = "[Main]\r\nA=1\r\n";
    QTest::newRow("at the limit") << TSettingsFile::MaxFileSize - head.size() << false;
    QTest::newRow("one byte over") << TSettingsFile::MaxFileSize - head.size() + 1 << true;
    QTest::newRow("many megabytes") << qint64(8) * TSettingsFile::MaxFileSize << true;
}

void TSettingsFileTest::oversizedFileIsNeitherReadNorWritten()
{
    QFETCH(qint64, padding);
    QFETCH(bool, tooLarge);
    // Blank lines are what a bloated file of empty sections costs the parser most.
    const QByteArray original = "[Main]\r\nA=1\r\n" + QByteArray(padding, '\n');
    WriteFile(FilePath(), original);
    TSettingsFile settings(FilePath());
    settings.LoadSettings();
    QCOMPARE(settings.WasTooLarge(), tooLarge);
    // With a file that is too large nothing is loaded, so the default 0 comes back although the
    // file holds A=1.
    QCOMPARE(settings.ReadInteger("Main\\A", 0), tooLarge ? 0 : 1);

    settings.WriteInteger("Main\\A", 2);
    QCOMPARE(settings.WriteSettingsFile(), !tooLarge);
    if (tooLarge)
        QCOMPARE(ReadFile(FilePath()), original);
}

QTEST_GUILESS_MAIN(TSettingsFileTest)
#include "SettingsFile_test.moc"
