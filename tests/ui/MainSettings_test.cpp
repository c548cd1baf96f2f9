// The main window's settings file across runs, a bad stored number reaching the error box, and the help
// button that opens the About box.
#include "About.h"
#include "CaptionHelpButton.h"
#include "FileBytes.h"
#include "FindControl.h"
#include "Game.h"
#include "LineFramer.h"
#include "Main.h"
#include "PortMapper.h"
#include "RadioGroup.h"
#include "SettingsFolder.h"
#include "TestWindow.h"
#include "WindowStateStore.h"

#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace
{
QtMessageHandler PreviousHandler = nullptr;

// Where a window of the given size stands when it opens centred on the screen.
QPoint CentredPosition(const QSize &size)
{
    return QGuiApplication::primaryScreen()->availableGeometry().center() - QRect(QPoint(), size).center();
}

} // namespace

class TMainSettingsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void firstRunCreatesTheFileAtTheEnd();
    void portMappingKeySwitchesTheRouterRequest_data();
    void portMappingKeySwitchesTheRouterRequest();
    void soundKeyIsKeptAfterTheOthers_data();
    void soundKeyIsKeptAfterTheOthers();
    void startChoiceSurvivesTheNextRun_data();
    void startChoiceSurvivesTheNextRun();
    void startChoiceKeysOutOfRangeGiveTheDefaults();
    void nameAndPlacementSurviveTheNextRun_data();
    void nameAndPlacementSurviveTheNextRun();
    void badIntegerGoesToTheErrorBox_data();
    void badIntegerGoesToTheErrorBox();
    void storedNameIsCutToWhatTheWireTakes();
    void hugeFileIsToldOnceAndLeftAlone();
    void helpButtonOpensTheAboutBoxModally();
    void helpButtonSitsInItsGap_data();
    void helpButtonSitsInItsGap();

private:
    std::unique_ptr<TSettingsFolder> FFolder;
    QString FPath;
};

void TMainSettingsTest::initTestCase()
{
    // The offscreen platform keeps the About box's opacity but warns at every step of its animations.
    PreviousHandler =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
            if (!message.contains(QStringLiteral("does not support setting window opacity")))
                PreviousHandler(type, context, message);
        });
}

void TMainSettingsTest::init()
{
    FFolder = std::make_unique<TSettingsFolder>();
    QVERIFY(FFolder->IsValid());
    FPath = FFolder->FilePath();
}

void TMainSettingsTest::firstRunCreatesTheFileAtTheEnd()
{
    QRect shown;
    {
        TTestWindow w(twHidden, FPath);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.ErrorBoxes.isEmpty());
        QCOMPARE(w.pos(), CentredPosition(QSize(726, 554)));
        QCOMPARE(Find<QLineEdit>(w, "ePlayerName")->text(), QString());
        Find<QLineEdit>(w, "ePlayerName")->setText(QStringLiteral("Player"));
        shown = w.frameGeometry();
        QVERIFY(w.close());
        // The close only collects the state; the file is written when the window goes.
        QVERIFY(!QFile::exists(FPath));
    }
    const QByteArray suffix = TWindowStateStore::ScreenSuffix();
    const QByteArray norm = QByteArray::number(shown.left()) + ',' + QByteArray::number(shown.top()) + ',' +
                            QByteArray::number(shown.left() + 726) + ',' +
                            QByteArray::number(shown.top() + 554);
    const QByteArray expected = "[Main]\r\n"
                                "FormVersion=0\r\n"
                                "ShowCmd=1\r\n"
                                "Flags=0\r\n"
                                "PixelsPerInch=" +
                                QByteArray::number(TWindowStateStore::CurrentPixelsPerInch()) +
                                "\r\n"
                                "MinMaxPos" +
                                suffix +
                                "=-1,-1,-4,-4\r\n"
                                "MinMaxPos=-1,-1,-4,-4\r\n"
                                "NormPos" +
                                suffix + "=" + norm +
                                "\r\n"
                                "NormPos=" +
                                norm +
                                "\r\n"
                                "ePlayerName_Text=Player\r\n"
                                "PortMapping=1\r\n"
                                "Sound=0\r\n"
                                "GameOption=0\r\n"
                                "Level=1\r\n"
                                "ServerName=localhost\r\n"
                                "\r\n";
    QCOMPARE(ReadFile(FPath), expected);
}

void TMainSettingsTest::portMappingKeySwitchesTheRouterRequest_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("off") << QByteArray("PortMapping=0\r\n") << false << QByteArray("PortMapping=0\r\n");
    QTest::newRow("on") << QByteArray("PortMapping=1\r\n") << true << QByteArray("PortMapping=1\r\n");
    QTest::newRow("missing") << QByteArray() << true << QByteArray("PortMapping=1\r\n");
    QTest::newRow("no number") << QByteArray("PortMapping=abc\r\n") << true
                               << QByteArray("PortMapping=1\r\n");
}

// The key is read with the file and kept in it; no window here creates a game, so no router is asked.
void TMainSettingsTest::portMappingKeySwitchesTheRouterRequest()
{
    QFETCH(QByteArray, stored);
    QFETCH(bool, enabled);
    QFETCH(QByteArray, written);
    WriteFile(FPath, "[Main]\r\nePlayerName_Text=Player\r\n" + stored);
    {
        TfrmMain w(nullptr, FPath);
        QCOMPARE(w.Game().PortMapper().IsEnabled(), enabled);
    }
    const QByteArray file = ReadFile(FPath);
    QVERIFY2(file.contains("\r\n" + written), file.constData());
    QVERIFY(file.indexOf("ePlayerName_Text=") < file.indexOf("PortMapping="));
}

void TMainSettingsTest::soundKeyIsKeptAfterTheOthers_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<bool>("soundFirst");
    const QByteArray mapping = "PortMapping=1\r\n";
    QTest::newRow("off") << mapping + "Sound=0\r\n" << QByteArray("Sound=0\r\n") << false;
    QTest::newRow("on") << mapping + "Sound=1\r\n" << QByteArray("Sound=1\r\n") << false;
    // The test platform has no beep of its own, so a missing key starts off; it goes after the others.
    QTest::newRow("missing") << mapping << QByteArray("Sound=0\r\n") << false;
    QTest::newRow("missing, file of an older version") << QByteArray() << QByteArray("Sound=0\r\n") << false;
    QTest::newRow("no number") << mapping + "Sound=abc\r\n" << QByteArray("Sound=1\r\n") << false;
    // A file ordered by hand keeps its order.
    QTest::newRow("placed first by hand") << "Sound=1\r\n" + mapping << QByteArray("Sound=1\r\n") << true;
}

// Read with the file and written back; a file without it gets it after every key the window had before.
void TMainSettingsTest::soundKeyIsKeptAfterTheOthers()
{
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, written);
    QFETCH(bool, soundFirst);
    WriteFile(FPath, "[Main]\r\nePlayerName_Text=Player\r\n" + stored);
    {
        TfrmMain w(nullptr, FPath);
    }
    const QByteArray file = ReadFile(FPath);
    QVERIFY2(file.contains("\r\n" + written), file.constData());
    QCOMPARE(file.count("Sound="), 1);
    QVERIFY2((file.indexOf("Sound=") < file.indexOf("PortMapping=")) == soundFirst, file.constData());
    QVERIFY(file.indexOf("ePlayerName_Text=") < file.indexOf("Sound="));
}

void TMainSettingsTest::startChoiceSurvivesTheNextRun_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("joining") << 1 << 0 << QStringLiteral("192.168.1.5")
                             << QByteArray("GameOption=1\r\nLevel=0\r\nServerName=192.168.1.5\r\n");
    QTest::newRow("the computer, strong")
        << 2 << 2 << QStringLiteral("localhost")
        << QByteArray("GameOption=2\r\nLevel=2\r\nServerName=localhost\r\n");
    // A Cyrillic host name stays Windows-1251 in the file, as the player's name does.
    QTest::newRow("creating, a Cyrillic host")
        << 0 << 1 << QStringLiteral("дача")
        << QByteArray("GameOption=0\r\nLevel=1\r\nServerName=\xe4\xe0\xf7\xe0\r\n");
}

// What the start panel showed at the end is there at the next start, and the game takes the role from it;
// the keys follow the older ones.
void TMainSettingsTest::startChoiceSurvivesTheNextRun()
{
    QFETCH(int, option);
    QFETCH(int, level);
    QFETCH(QString, host);
    QFETCH(QByteArray, written);
    {
        TTestWindow w(twHidden, FPath);
        Find<QLineEdit>(w, "eServerName")->setText(host);
        Find<QComboBox>(w, "cbLevel")->setCurrentIndex(level);
        Find<TRadioGroup>(w, "rgGameOptions")->Item(option)->click();
    }
    const QByteArray file = ReadFile(FPath);
    QVERIFY2(file.endsWith(written + "\r\n"), file.constData());
    QVERIFY2(file.indexOf("PortMapping=") < file.indexOf("GameOption="), file.constData());

    TTestWindow w(twHidden, FPath);
    QCOMPARE(Find<TRadioGroup>(w, "rgGameOptions")->ItemIndex(), option);
    QCOMPARE(int(w.Game().Role()), option == 0   ? int(TGame::TRole::roCreate)
                                   : option == 1 ? int(TGame::TRole::roJoin)
                                                 : int(TGame::TRole::roComputer));
    QCOMPARE(Find<QComboBox>(w, "cbLevel")->currentIndex(), level);
    QCOMPARE(Find<QLineEdit>(w, "eServerName")->text(), host);
}

// A hand-edited file: numbers out of range or no numbers give the panel's defaults, and no error box.
void TMainSettingsTest::startChoiceKeysOutOfRangeGiveTheDefaults()
{
    WriteFile(FPath, "[Main]\r\nGameOption=3\r\nLevel=abc\r\n");
    TTestWindow w(twHidden, FPath);
    QCOMPARE(Find<TRadioGroup>(w, "rgGameOptions")->ItemIndex(), 0);
    QVERIFY(w.Game().Role() == TGame::TRole::roCreate);
    QCOMPARE(Find<QComboBox>(w, "cbLevel")->currentIndex(), 1);
    QCOMPARE(Find<QLineEdit>(w, "eServerName")->text(), QStringLiteral("localhost"));
    QVERIFY(w.ErrorBoxes.isEmpty());
}

void TMainSettingsTest::nameAndPlacementSurviveTheNextRun_data()
{
    QTest::addColumn<bool>("closed");
    QTest::newRow("closed, then destroyed") << true;
    QTest::newRow("destroyed without a close") << false;
}

void TMainSettingsTest::nameAndPlacementSurviveTheNextRun()
{
    QFETCH(bool, closed);
    const QString name = QStringLiteral("Игрок = первый");
    const QRect placed(30, 40, 760, 560);
    {
        TTestWindow w(twHidden, FPath);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.setGeometry(placed);
        Find<QLineEdit>(w, "ePlayerName")->setText(name);
        if (closed)
            QVERIFY(w.close());
    }
    QVERIFY(QFile::exists(FPath));

    TTestWindow next(twHidden, FPath);
    // Nothing is applied before the window is shown.
    QCOMPARE(Find<QLineEdit>(next, "ePlayerName")->text(), QString());
    next.show();
    QVERIFY(QTest::qWaitForWindowExposed(&next));
    QVERIFY(next.ErrorBoxes.isEmpty());
    QCOMPARE(Find<QLineEdit>(next, "ePlayerName")->text(), name);
    QCOMPARE(next.geometry(), placed);
    QVERIFY(!next.isMaximized());
}

void TMainSettingsTest::badIntegerGoesToTheErrorBox_data()
{
    QTest::addColumn<QByteArray>("flags");
    QTest::addColumn<QByteArray>("showCmd");
    QTest::addColumn<bool>("placementApplied");
    // The restore stops at the bad number; what came before it stays applied.
    QTest::newRow("Flags") << QByteArray("abc") << QByteArray("1") << false;
    QTest::newRow("ShowCmd") << QByteArray("0") << QByteArray("abc") << true;
}

void TMainSettingsTest::badIntegerGoesToTheErrorBox()
{
    QFETCH(QByteArray, flags);
    QFETCH(QByteArray, showCmd);
    QFETCH(bool, placementApplied);
    const QByteArray dpi = QByteArray::number(TWindowStateStore::CurrentPixelsPerInch());
    WriteFile(FPath, "[Main]\r\nFormVersion=0\r\nShowCmd=" + showCmd + "\r\nFlags=" + flags +
                         "\r\nPixelsPerInch=" + dpi +
                         "\r\nNormPos=30,40,790,600\r\nePlayerName_Text=Player\r\n");
    {
        TTestWindow w(twHidden, FPath);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.ErrorBoxes.size(), 1);
        QCOMPARE(w.ErrorBoxes[0].first, ApplicationTitle());
        // The error box ends the message with a full stop.
        QCOMPARE(w.ErrorBoxes[0].second, QStringLiteral("'abc' is not a valid integer value."));
        QVERIFY(w.isVisible());
        QVERIFY(Find<QFrame>(w, "pBegin")->isVisible());
        QCOMPARE(Find<QLineEdit>(w, "ePlayerName")->text(), QString());
        // The stored rectangle is the outer frame's.
        if (placementApplied) {
            QCOMPARE(w.pos(), QPoint(30, 40));
            QCOMPARE(w.size(), QSize(760, 560));
        } else {
            QCOMPARE(w.pos(), CentredPosition(QSize(726, 554)));
            QCOMPARE(w.size(), QSize(726, 554));
        }
        Find<QLineEdit>(w, "ePlayerName")->setText(QStringLiteral("Player"));
    }
    // The save at the end writes good values over the bad one.
    const QByteArray written = ReadFile(FPath);
    QVERIFY2(!written.contains("abc"), written.constData());
    QVERIFY(written.contains("\r\nFlags=0\r\n"));
    QVERIFY(written.contains("\r\nShowCmd=1\r\n"));

    TTestWindow next(twHidden, FPath);
    next.show();
    QVERIFY(QTest::qWaitForWindowExposed(&next));
    QVERIFY(next.ErrorBoxes.isEmpty());
    QCOMPARE(Find<QLineEdit>(next, "ePlayerName")->text(), QStringLiteral("Player"));
}

// A name from an old or hand-edited file could be longer than "NAME " + name + CR may be on the wire.
void TMainSettingsTest::storedNameIsCutToWhatTheWireTakes()
{
    const int longest = int(TLineFramer::MaxLineLength) - 6;
    WriteFile(FPath, "[Main]\r\nePlayerName_Text=" + QByteArray(2 * longest, 'x') + "\r\n");
    TTestWindow w(twHidden, FPath);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(Find<QLineEdit>(w, "ePlayerName")->text(), QString(longest, QLatin1Char('x')));
}

void TMainSettingsTest::hugeFileIsToldOnceAndLeftAlone()
{
    const QByteArray huge = "[Main]\r\nePlayerName_Text=Player\r\n" + QByteArray(2 << 20, ';');
    WriteFile(FPath, huge);
    {
        TTestWindow w(twHidden, FPath);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.hide();
        w.show();
        QCOMPARE(w.Messages, QStringList({QStringLiteral(
                                 "Файл настроек tavolk.ini больше 1 МБ и не прочитан: игра начата с "
                                 "настройками по умолчанию, файл оставлен как есть.")}));
        QVERIFY(w.ErrorBoxes.isEmpty());
        QCOMPARE(Find<QLineEdit>(w, "ePlayerName")->text(), QString());
        QCOMPARE(w.size(), QSize(726, 554));
        QVERIFY(w.close());
    }
    QCOMPARE(ReadFile(FPath), huge);
}

void TMainSettingsTest::helpButtonOpensTheAboutBoxModally()
{
    TTestWindow w(twHidden);
    TfmAbout about(&w);
    w.SetAboutBox(&about);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QWindow *window = w.windowHandle();
    const QPoint button = Find<TCaptionHelpButton>(w, "JvCaptionButton_Help")->geometry().center();
    QSignalSpy clicks(Find<TCaptionHelpButton>(w, "JvCaptionButton_Help"), &QAbstractButton::clicked);

    // While the box is open: probe the main window once, then ask the box to close until it does (a close
    // asked for while it is still spiralling in is dropped).
    bool sawModal = false;
    bool pressedWhileOpen = true;
    int ticks = 0;
    QTimer closer;
    closer.setInterval(20);
    connect(&closer, &QTimer::timeout, &about, [&] {
        ++ticks;
        if (!about.isVisible())
            return;
        if (!sawModal && QApplication::activeModalWidget() == &about) {
            sawModal = true;
            // Goes through the window system, where a window blocked by a modal box drops it.
            QTest::mousePress(window, Qt::LeftButton, {}, button);
            pressedWhileOpen = Find<TCaptionHelpButton>(w, "JvCaptionButton_Help")->isDown();
            QTest::mouseRelease(window, Qt::LeftButton, {}, button);
        }
        if (sawModal)
            about.close();
        if (ticks > 1000) // never hang the suite: the checks below then fail
            about.reject();
    });
    closer.start();

    // Returns once the box has been closed.
    QTest::mouseClick(window, Qt::LeftButton, {}, button);
    closer.stop();

    QCOMPARE(clicks.count(), 1);
    QVERIFY(sawModal);
    QVERIFY(!pressedWhileOpen);
    QVERIFY(!about.isVisible());
    QVERIFY(ticks <= 1000);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void TMainSettingsTest::helpButtonSitsInItsGap_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("playing");
    QTest::newRow("design size, start panel") << QSize(726, 554) << false;
    QTest::newRow("design size, playing") << QSize(726, 554) << true;
    QTest::newRow("wider and taller") << QSize(900, 700) << false;
    QTest::newRow("taller only, playing") << QSize(726, 800) << true;
}

void TMainSettingsTest::helpButtonSitsInItsGap()
{
    QFETCH(QSize, size);
    QFETCH(bool, playing);
    TTestWindow w(twHidden);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.resize(size);
    if (playing)
        w.Game().StartGame();
    QCOMPARE(w.size(), size);

    const QRect help = Find<TCaptionHelpButton>(w, "JvCaptionButton_Help")->geometry();
    QCOMPARE(help, QRect(size.width() - 152, size.height() - 28, 16, 14));
    // Between the chat input and the bottom exit button, clear of both and of the score panel.
    QVERIFY(help.left() > Find<QLineEdit>(w, "eChat")->geometry().right());
    QVERIFY(help.right() < Find<QPushButton>(w, "bExitBottomRight")->geometry().left());
    for (QObject *child : w.children()) {
        auto *control = qobject_cast<QWidget *>(child);
        if (control == nullptr || control == Find<TCaptionHelpButton>(w, "JvCaptionButton_Help") ||
            !control->isVisible())
            continue;
        QVERIFY2(!control->geometry().intersects(help), qPrintable(control->metaObject()->className()));
    }
    QCOMPARE(w.childAt(help.center()), Find<TCaptionHelpButton>(w, "JvCaptionButton_Help"));
    // Not one of the game controls: usable in every state of the window.
    QVERIFY(Find<TCaptionHelpButton>(w, "JvCaptionButton_Help")->isEnabled());
}

QTEST_MAIN(TMainSettingsTest)
#include "MainSettings_test.moc"
