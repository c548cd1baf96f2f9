// The window's state as the settings file stores it, for a fixed screen and without a window.
#include "FileBytes.h"
#include "SettingsFile.h"
#include "SettingsFolder.h"
#include "WindowStateKeys.h"

#include <QTest>

#include <memory>

namespace
{
// Gives the suffix "(1280x1024)" of the keys that belong to one screen size.
const QSize Screen(1280, 1024);
constexpr std::int32_t Ppi = 96;

// The window's present placement, which stored lists change.
TWindowPlacement Present()
{
    // Only the normal rectangle is set, 400 wide and 300 high. The positions keep their defaults,
    // which the rows below show as -1,-1 for minimized and -4,-4 for maximized.
    TWindowPlacement placement;
    placement.Normal = {10, 20, 410, 320};
    return placement;
}

// Flattens a placement into the order of the "numbers" column, so that one comparison covers all
// eight values.
QList<int> Numbers(const TWindowPlacement &placement)
{
    const TWindowPlacement::TRect &r = placement.Normal;
    return {placement.MinPosition.x(),
            placement.MinPosition.y(),
            placement.MaxPosition.x(),
            placement.MaxPosition.y(),
            r.Left,
            r.Top,
            r.Right,
            r.Bottom};
}
} // namespace

// Lets a test data column hold the enum. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(TShowState)

class TWindowStateKeysTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        FFolder = std::make_unique<TSettingsFolder>();
        QVERIFY(FFolder->IsValid());
    }
    void readPlacement_data();
    void readPlacement();
    void readShowState_data();
    void readShowState();
    void readPlayerName_data();
    void readPlayerName();
    void writesTheNineKeys();

private:
    // The settings file holding the section "Main" with these lines, loaded.
    std::unique_ptr<TSettingsFile> Load(const QByteArray &lines)
    {
        // The file must be complete before LoadSettings. The result is kept in a variable by each
        // test, because TWindowStateKeys is given a reference to it.
        WriteFile(FFolder->FilePath(), "[Main]\r\n" + lines);
        auto settings = std::make_unique<TSettingsFile>(FFolder->FilePath());
        settings->LoadSettings();
        return settings;
    }
    std::unique_ptr<TSettingsFolder> FFolder;
};

void TWindowStateKeysTest::readPlacement_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<bool>("applies");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QList<int>>(
        "numbers"); // minimized x, y, maximized x, y, normal left, top, right, bottom

    using L = QList<int>;
    const L present = Numbers(Present());
    // Flags without either list do not count as a stored placement.
    QTest::newRow("flags alone") << QByteArray("Flags=3\r\n") << false << 0 << present;
    QTest::newRow("normal rectangle")
        << QByteArray("NormPos=50,60,750,560\r\n") << true << 0 << L{-1, -1, -4, -4, 50, 60, 750, 560};
    QTest::newRow("both lists and flags")
        << QByteArray("Flags=2\r\nMinMaxPos=3,4,-8,-9\r\nNormPos=50,60,750,560\r\nPixelsPerInch=96\r\n")
        << true << 2 << L{3, 4, -8, -9, 50, 60, 750, 560};
    QTest::newRow("positions alone apply the present rectangle")
        << QByteArray("MinMaxPos=3,4,-8,-9\r\n") << true << 0 << L{3, 4, -8, -9, 10, 20, 410, 320};
    // The present width 400 and height 300 stand in as the right and bottom numbers themselves.
    // They are not added to the left and top, so the result is 50,60,400,300 and not
    // 50,60,450,360.
    QTest::newRow("missing numbers of the rectangle stand for the present size")
        << QByteArray("NormPos=50,60\r\n") << true << 0 << L{-1, -1, -4, -4, 50, 60, 400, 300};
    // Unlike the rectangle, the positions do not fall back on the present ones: "x" and the two
    // absent numbers all become 0.
    QTest::newRow("missing positions are 0")
        << QByteArray("MinMaxPos=3,x\r\n") << true << 0 << L{3, 0, 0, 0, 10, 20, 410, 320};
    QTest::newRow("the screen's own key wins")
        << QByteArray("NormPos(1280x1024)=5,6,705,506\r\nNormPos=30,40,764,628\r\n") << true << 0
        << L{-1, -1, -4, -4, 5, 6, 705, 506};
    QTest::newRow("another screen's key is not read")
        << QByteArray("NormPos(1x1)=1,1,600,600\r\nNormPos=30,40,764,628\r\n") << true << 0
        << L{-1, -1, -4, -4, 30, 40, 764, 628};
    // The key with the screen size is chosen because it exists, whatever it holds. Its empty list
    // then leaves nothing to apply, and the plain key is not consulted.
    QTest::newRow("an empty list under the screen's key hides the plain one")
        << QByteArray("NormPos(1280x1024)=\r\nNormPos=30,40,764,628\r\n") << false << 0 << present;
    // 16777215 is the largest widget size in Qt. The first two numbers fit an int and are held at
    // that bound. 99999999999 does not fit, so it counts as missing and becomes 0, not the bound.
    QTest::newRow("positions held within the widget size")
        << QByteArray("MinMaxPos=2147483647,-2147483648,99999999999,0\r\n") << true << 0
        << L{16777215, -16777215, 0, 0, 10, 20, 410, 320};
    // The left edge is held at -16777215, and then the width at 16777215, which puts the right
    // edge at -16777215 + 16777215 = 0.
    QTest::newRow("rectangle held within the widget size")
        << QByteArray("NormPos=-2147483648,0,2147483647,100\r\n") << true << 0
        << L{-1, -1, -4, -4, -16777215, 0, 0, 100};
    // A rectangle needs a width above zero; 500 to 500 has none.
    QTest::newRow("right not beyond left")
        << QByteArray("NormPos=500,60,500,560\r\n") << false << 0 << present;
    // Right minus left is -4294967295 here, which would wrap to 1 in 32 bits and pass for a real
    // width. The edges therefore must not be subtracted as plain 32-bit numbers.
    QTest::newRow("huge numbers leave nothing across")
        << QByteArray("NormPos=2147483647,-2147483648,-2147483648,2147483647\r\n") << false << 0 << present;
    // Stored for 120 while the keys are read at 96, so the whole placement is refused. A file
    // without PixelsPerInch is accepted, as the rows above show.
    QTest::newRow("other pixels per inch")
        << QByteArray("PixelsPerInch=120\r\nNormPos=50,60,750,560\r\n") << false << 0 << present;
}

void TWindowStateKeysTest::readPlacement()
{
    QFETCH(QByteArray, lines);
    QFETCH(bool, applies);
    QFETCH(int, flags);
    QFETCH(QList<int>, numbers);
    const auto settings = Load(lines);
    TWindowPlacement placement = Present();
    // ReadPlacement fills the argument in place, so the present placement has to be in it
    // beforehand: missing parts are taken from there.
    QCOMPARE(TWindowStateKeys(*settings, Screen, Ppi).ReadPlacement(placement), applies);
    if (applies) { // otherwise the caller keeps its own placement
        QCOMPARE(placement.Flags, flags);
        QCOMPARE(Numbers(placement), numbers);
    }
}

// 2, 6 and 7 mean minimized and 3 means maximized. The other numbers tested, a negative one
// included, fall back to normal, as does a missing key.
void TWindowStateKeysTest::readShowState_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<bool>("restores");
    QTest::addColumn<TShowState>("state");

    QTest::newRow("nothing stored") << QByteArray() << true << TShowState::ssNormal;
    QTest::newRow("1 normal") << QByteArray("ShowCmd=1\r\n") << true << TShowState::ssNormal;
    QTest::newRow("2 minimized") << QByteArray("ShowCmd=2\r\n") << true << TShowState::ssMinimized;
    QTest::newRow("3 maximized") << QByteArray("ShowCmd=3\r\n") << true << TShowState::ssMaximized;
    QTest::newRow("6 minimized") << QByteArray("ShowCmd=6\r\n") << true << TShowState::ssMinimized;
    QTest::newRow("7 minimized") << QByteArray("ShowCmd=7\r\n") << true << TShowState::ssMinimized;
    QTest::newRow("4 normal") << QByteArray("ShowCmd=4\r\n") << true << TShowState::ssNormal;
    QTest::newRow("-3 normal") << QByteArray("ShowCmd=-3\r\n") << true << TShowState::ssNormal;
    QTest::newRow("form version 7 restores")
        << QByteArray("FormVersion=7\r\nShowCmd=3\r\n") << true << TShowState::ssMaximized;
    // The two answers are independent: ReadShowState still reports maximized although
    // RestoresState says no, so a caller has to ask both.
    QTest::newRow("form version -1 restores nothing")
        << QByteArray("FormVersion=-1\r\nShowCmd=3\r\n") << false << TShowState::ssMaximized;
}

void TWindowStateKeysTest::readShowState()
{
    QFETCH(QByteArray, lines);
    QFETCH(bool, restores);
    QFETCH(TShowState, state);
    const auto settings = Load(lines);
    const TWindowStateKeys keys(*settings, Screen, Ppi);
    QCOMPARE(keys.RestoresState(), restores);
    QCOMPARE(keys.ReadShowState(), state);
}

void TWindowStateKeysTest::readPlayerName_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("name");

    // A missing key gives an empty optional, while an empty value is a stored name of no letters.
    QTest::newRow("missing") << QByteArray("ShowCmd=1\r\n") << false << QString();
    QTest::newRow("empty") << QByteArray("ePlayerName_Text=\r\n") << true << QString();
    QTest::newRow("Windows-1251") << QByteArray("ePlayerName_Text=\xc8\xe3\xf0\xee\xea \xa8\xe6\r\n") << true
                                  << QStringLiteral("Игрок Ёж");
}

void TWindowStateKeysTest::readPlayerName()
{
    QFETCH(QByteArray, lines);
    QFETCH(bool, stored);
    QFETCH(QString, name);
    const auto settings = Load(lines);
    const std::optional<QString> read = TWindowStateKeys(*settings, Screen, Ppi).ReadPlayerName();
    // Needed beside the comparison of the names, since value_or makes a missing name look the same
    // as an empty one.
    QCOMPARE(read.has_value(), stored);
    QCOMPARE(read.value_or(QString()), name);
}

void TWindowStateKeysTest::writesTheNineKeys()
{
    // Flags is already in the file with the value written below, so the result must hold one Flags
    // line and not two.
    const auto settings = Load("Flags=5\r\n");
    // The positions are left at their defaults, which appear in the file as -1,-1,-4,-4.
    TWindowPlacement placement;
    placement.Flags = 5;
    placement.Normal = {-30, 40, 704, 628};
    // 120 differs from Ppi to show that the number given to the constructor is what gets stored.
    TWindowStateKeys(*settings, Screen, 120).Write(TShowState::ssMaximized, placement, QStringLiteral("Ёж"));
    QVERIFY(settings->WriteSettingsFile());
    // Each list is written twice, under the key of the screen size and under the plain key, which
    // another screen falls back on. The name goes out in Windows-1251: two letters, two bytes.
    QCOMPARE(ReadFile(FFolder->FilePath()), "[Main]\r\n"
                                            "Flags=5\r\n"
                                            "FormVersion=0\r\n"
                                            "ShowCmd=3\r\n"
                                            "PixelsPerInch=120\r\n"
                                            "MinMaxPos(1280x1024)=-1,-1,-4,-4\r\n"
                                            "MinMaxPos=-1,-1,-4,-4\r\n"
                                            "NormPos(1280x1024)=-30,40,704,628\r\n"
                                            "NormPos=-30,40,704,628\r\n"
                                            "ePlayerName_Text=\xa8\xe6\r\n"
                                            "\r\n");
}

QTEST_GUILESS_MAIN(TWindowStateKeysTest)
#include "WindowStateKeys_test.moc"
