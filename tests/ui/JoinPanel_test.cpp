// The creator's waiting panel: where the joiner can reach it, the copy buttons, and the home router's line,
// with the window's port mapper aimed at a fake router on loopback.
#include "FakeRouter.h"
#include "FindControl.h"
#include "Game.h"
#include "GameDriver.h"
#include "Main.h"
#include "PortMapper.h"
#include "TestWindow.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTcpServer>
#include <QTest>
#include <QThread>

namespace
{
// Milliseconds. This is an upper limit: the waits end as soon as the expected value appears.
constexpr int RouterWait = 10000;

// A name, an IPv4 and a long IPv6 address, the last one testing the width of the labels. The order
// matters: the copy tests press the button with index 1 and expect the IPv4 address.
const QStringList Addresses = {QStringLiteral("tavolk-pc.home.arpa"), QStringLiteral("192.168.1.20"),
                               QStringLiteral("2001:db8:1234:5678:9abc:def0:1234:5678")};

// Looks up labels by number until one is missing, so the names must count from 0 without gaps.
// Labels that are hidden or scrolled out of sight are included.
QStringList ShownAddresses(const TTestWindow &w)
{
    QStringList shown;
    for (int i = 0;; ++i) {
        const auto *label = w.findChild<QLabel *>(QStringLiteral("lJoinAddress%1").arg(i));
        if (!label)
            return shown;
        shown << label->text();
    }
}

// Every label of the panel shows its whole text, and everything lies inside what holds it.
void VerifyNothingClipped(const TTestWindow &w)
{
    const auto *panel = Find<QFrame>(w, "pWaitConnection");
    const auto *begin = Find<QFrame>(w, "pBegin");
    for (const QLabel *label : panel->findChildren<QLabel *>()) {
        // An address scrolled out of sight is reached with the scroll bar.
        if (!label->isVisibleTo(panel) || (w.isVisible() && label->visibleRegion().isEmpty()))
            continue;
        // A label without word wrap must have its full text width. A wrapping one may be narrower,
        // and then the next check asks for enough height at that width.
        QVERIFY2(label->sizeHint().width() <= label->width() || label->wordWrap(), qPrintable(label->text()));
        QVERIFY2(label->heightForWidth(label->width()) <= label->height() || !label->wordWrap(),
                 qPrintable(label->text()));
        // Labels can be nested deeper in the panel, so the corner is converted to the panel's
        // coordinates first.
        QVERIFY2(panel->rect().contains(label->mapTo(panel, label->rect().bottomRight())),
                 qPrintable(label->text()));
    }
    for (const QPushButton *button : panel->findChildren<QPushButton *>())
        QVERIFY(button->sizeHint().width() <= button->width() + 4);
    QVERIFY(begin->rect().contains(panel->geometry()));
    // The panel grows with its contents, so the buttons must have moved out of its way and still
    // be inside the frame.
    for (const char *name : {"bOk", "bExit"}) {
        const QRect button = Find<QPushButton>(w, name)->geometry();
        QVERIFY2(begin->rect().contains(button) && !button.intersects(panel->geometry()), name);
    }
    QVERIFY(w.rect().contains(begin->geometry()));
}
} // namespace

class TJoinPanelTest : public QObject
{
    Q_OBJECT

    QThread FRouterThread;
    // Made anew for each test and deleted in its own thread when that thread finishes, so the
    // pointer must not be used after cleanup.
    TFakeRouter *FRouter = nullptr;

private slots:
    void init()
    {
        FRouter = new TFakeRouter;
        QVERIFY(FRouter->Listen());
        FRouter->moveToThread(&FRouterThread);
        // Connected before the thread starts. The deferred deletion runs in the router's thread as
        // that thread ends, not in the test's thread.
        connect(&FRouterThread, &QThread::finished, FRouter, &QObject::deleteLater);
        FRouterThread.start();
    }

    void cleanup()
    {
        FRouterThread.quit();
        // Waits until the thread has really ended, because the next init starts the same QThread
        // object again.
        FRouterThread.wait();
    }

    void creatorShowsWhereToJoinAndCopiesIt()
    {
        TTestWindow w;
        // Replaced before the game is created, so the panel shows this fixed list and not the
        // addresses of the machine running the test.
        w.Game().JoinAddresses = [] { return Addresses; };
        const QPoint beginAt = Find<QFrame>(w, "pBegin")->pos();
        CreateGame(w, QStringLiteral("Аня"));
        QCOMPARE(ShownAddresses(w), Addresses);
        // The test does not enable the port mapper, so the line reports that automatic opening is
        // off.
        QCOMPARE(Find<QLabel>(w, "lPortMapping")->text(),
                 QStringLiteral("Автоматическое открытие порта выключено"));
        QCOMPARE(Find<QFrame>(w, "pBegin")->pos(), beginAt);
        VerifyNothingClipped(w);
        if (const QString shot = qEnvironmentVariable("TAVOLK_JOIN_PANEL_PNG"); !shot.isEmpty())
            QVERIFY(w.grab().save(shot));

        // Emptied first, so that text left by an earlier copy cannot satisfy the check.
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(Find<QPushButton>(w, "bCopyAddress1"), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("192.168.1.20"));

        // Back at the start the panels are as designed again.
        w.ResetGame();
        QCOMPARE(Find<QFrame>(w, "pBegin")->geometry(), QRect(163, 172, 400, 234));
        QCOMPARE(Find<QFrame>(w, "pWaitConnection")->geometry(), QRect(75, 75, 250, 57));
        QCOMPARE(Find<QPushButton>(w, "bOk")->geometry(), QRect(226, 193, 75, 25));
    }

    // Forty addresses: the panel shows the first ones and stays inside the window; the last is scrolled to
    // and copied.
    void manyAddressesScrollInsideThePanel()
    {
        QStringList many;
        // Counts from 1, so the label with index 39 holds fd00::40.
        for (int i = 0; i < 40; ++i)
            many << QStringLiteral("fd00::%1").arg(i + 1);
        TTestWindow w(twShown);
        // The lambda refers to the list itself, which is declared before the window and so
        // outlives it.
        w.Game().JoinAddresses = [&] { return many; };
        CreateGame(w, QStringLiteral("Аня"));
        QCOMPARE(ShownAddresses(w), many);
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        VerifyNothingClipped(w);
        const auto *first = Find<QLabel>(w, "lJoinAddress0");
        auto *last = Find<QLabel>(w, "lJoinAddress39");
        QVERIFY(!first->visibleRegion().isEmpty());
        // Must be out of sight before the scrolling, otherwise the check after it would prove
        // nothing.
        QVERIFY(last->visibleRegion().isEmpty());
        Find<QScrollArea>(w, "saJoinAddresses")->ensureWidgetVisible(last);
        QVERIFY(!last->visibleRegion().isEmpty());
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(Find<QPushButton>(w, "bCopyAddress39"), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("fd00::40"));
    }

    void joinerWaitsWithoutAddresses()
    {
        QTcpServer creator;
        QVERIFY(creator.listen(QHostAddress::LocalHost));
        // The system still completes the connection, but the server never takes it up or answers,
        // so the joiner stays on the waiting panel.
        creator.pauseAccepting();
        TTestWindow w;
        // Addresses are available here as well, so the list is hidden because of the joiner's role
        // and not because it is empty.
        w.Game().JoinAddresses = [] { return Addresses; };
        JoinGame(w, QStringLiteral("Боря"), creator.serverPort());
        QVERIFY(!Find<QWidget>(w, "wJoinAddresses")->isVisibleTo(&w));
        // One row taller than the stars, for "Отмена" below them.
        QCOMPARE(Find<QFrame>(w, "pWaitConnection")->geometry(), QRect(75, 75, 250, 88));
        QVERIFY(Find<QPushButton>(w, "bCancelJoin")->isVisible());
        VerifyNothingClipped(w);
    }

    void routerOpensThePortUntilTheGameEnds_data()
    {
        QTest::addColumn<bool>("destroyed");
        QTest::newRow("back at the start") << false;
        QTest::newRow("window destroyed") << true;
    }

    void routerOpensThePortUntilTheGameEnds()
    {
        QFETCH(bool, destroyed);
        // Held by pointer so that one of the rows can destroy the window in the middle of the
        // test.
        auto w = std::make_unique<TTestWindow>();
        w->Game().JoinAddresses = [] { return Addresses; };
        TPortMapper &mapper = w->Game().PortMapper();
        // The aim and the switch are set before the game is created, as creating it starts the
        // request to the router.
        mapper.SetRouterAim(TRouterAim{FRouter->DescriptionUrl().toStdString(), "127.0.0.1"});
        mapper.SetEnabled(true);
        CreateGame(*w, QStringLiteral("Аня"));
        // Copied now because the window may be gone when the deletion is compared with it.
        const quint16 port = w->Game().Session().ServerPort();
        QCOMPARE(Find<QLabel>(*w, "lPortMapping")->text(), QStringLiteral("Запрашиваем роутер…"));
        QTRY_COMPARE_WITH_TIMEOUT(Find<QLabel>(*w, "lPortMapping")->text(),
                                  QStringLiteral("Порт %1 открыт на роутере").arg(port), RouterWait);
        // The outside address comes after the three local ones and therefore has index 3. Its
        // label carries an explanation, which the copied text further down must not contain.
        QCOMPARE(ShownAddresses(*w),
                 Addresses + QStringList{QStringLiteral("81.2.69.160 — для игроков вне дома")});
        VerifyNothingClipped(*w);
        const QList<TFakeRouter::TCall> adds = FRouter->CallsOf("AddPortMapping");
        QCOMPARE(adds.size(), 1);
        QCOMPARE(adds[0].ExternalPort, int(port));
        QCOMPARE(adds[0].InternalPort, int(port));

        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(Find<QPushButton>(*w, "bCopyAddress3"), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("81.2.69.160"));

        if (destroyed)
            w.reset();
        else
            w->ResetGame();
        // Closing the port takes a further exchange with the router, so it is waited for. In the
        // second row it has to arrive although the window no longer exists.
        QTRY_COMPARE_WITH_TIMEOUT(FRouter->CallsOf("DeletePortMapping").size(), 1, RouterWait);
        QCOMPARE(FRouter->CallsOf("DeletePortMapping").constFirst().ExternalPort, int(port));
    }

    // Where the router cannot help, the panel says why and offers no address for players outside the home:
    // behind the provider's shared address, and when a router is there but does not answer (which is not
    // the same as finding none).
    void routerLineWithoutForwarding_data()
    {
        QTest::addColumn<QString>("outside");
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("line");
        QTest::newRow("shared outside address")
            << QStringLiteral("100.64.12.34") << QString()
            << QStringLiteral("Провайдер не даёт вам своего адреса: открытие порта не "
                              "поможет, играйте по IPv6 или пусть игру создаст другой игрок");
        // The outside address is a usable one here, so the held call alone must lead to this line.
        QTest::newRow("router does not answer")
            << QStringLiteral("81.2.69.160") << QStringLiteral("GetStatusInfo")
            << QStringLiteral("Роутер не ответил: откройте на нём порт %1 вручную");
    }

    void routerLineWithoutForwarding()
    {
        QFETCH(QString, outside);
        QFETCH(QString, held);
        QFETCH(QString, line);
        FRouter->SetExternalAddress(outside);
        if (!held.isEmpty())
            FRouter->Hold(held);
        TTestWindow w;
        w.Game().JoinAddresses = [] { return Addresses; };
        TPortMapper &mapper = w.Game().PortMapper();
        mapper.SetRouterAim(TRouterAim{FRouter->DescriptionUrl().toStdString(), "127.0.0.1"});
        // Cuts the time allowed for an exchange to 1.5 seconds, so that the held call is given up
        // well within the 10 seconds of RouterWait.
        mapper.SetExchangeTime(std::chrono::milliseconds(1500));
        mapper.SetEnabled(true);
        CreateGame(w, QStringLiteral("Аня"));
        // The port is known only after the game has been created. The other row has no place for a
        // number, and QString::arg would print a warning for it.
        if (line.contains(QLatin1String("%1")))
            line = line.arg(w.Game().Session().ServerPort());
        QTRY_COMPARE_WITH_TIMEOUT(Find<QLabel>(w, "lPortMapping")->text(), line, RouterWait);
        QCOMPARE(ShownAddresses(w), Addresses);
        VerifyNothingClipped(w);
        // The router must not even be asked to open the port in either case.
        QCOMPARE(FRouter->CallsOf("AddPortMapping").size(), 0);
    }
};

QTEST_MAIN(TJoinPanelTest)
#include "JoinPanel_test.moc"
