#include "FakeNatPmp.h"
#include "FakeRouter.h"
#include "GamePort.h"
#include "PortMapper.h"
#include "PortMapperWorker.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <memory>

namespace
{

using TState = TPortMapper::TState;

// Long enough for miniupnpc to give up on a router that never answers, which it does after a few seconds.
constexpr int RouterWait = 15000;
const QString ExternalAddress = "81.2.69.160";
// Another machine in the same home, which forwards the game port to itself.
const QString OtherMachine = "192.168.1.20";

// A description URL where nothing listens: a port that was free a moment ago.
QString NothingListening()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QString("http://127.0.0.1:%1/rootDesc.xml").arg(port);
}

enum class TEnding { enStop, enSwitchOff, enDestroy };

// Instead of the program's ten seconds, so that the deadline shows in a short test.
constexpr std::chrono::milliseconds ShortExchange{1500};
// What the process's peak memory may grow by while a device sends answers without end: what is read of them
// is capped at 64 KB, and the rest is the sockets' buffers.
constexpr qint64 MemoryGrowthCap = 20 * 1024 * 1024;

// The process's peak resident memory, in bytes.
qint64 PeakMemory()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

} // namespace

// The mapper against routers on loopback. They run on a thread of their own, so that they answer even while
// the test's thread sits in the mapper's destructor, as the program's UI thread does at exit.
class TPortMapperTest : public QObject
{
    Q_OBJECT

    QThread FRouterThread;
    TFakeRouter *FRouter = nullptr;
    std::unique_ptr<TPortMapper> FMapper;

    void OnRouterThread(QObject *fake)
    {
        fake->moveToThread(&FRouterThread);
        connect(&FRouterThread, &QThread::finished, fake, &QObject::deleteLater);
    }

    // NAT-PMP is aimed at loopback too, where nothing answers it unless a test binds its fixed port.
    TPortMapper &NewMapper(const QString &descriptionUrl)
    {
        FMapper = std::make_unique<TPortMapper>();
        FMapper->SetRouterAim(TRouterAim{descriptionUrl.toStdString(), "127.0.0.1"});
        return *FMapper;
    }

    TPortMapper &OpenedMapper()
    {
        TPortMapper &mapper = NewMapper(FRouter->DescriptionUrl());
        mapper.Start(GamePort);
        [&] { QTRY_COMPARE_WITH_TIMEOUT(mapper.State(), TState::psOpened, RouterWait); }();
        return mapper;
    }

    TFakeNatPmp *NatPmpOrSkip()
    {
        auto *natPmp = new TFakeNatPmp;
        if (!natPmp->Listen()) {
            delete natPmp;
            return nullptr;
        }
        OnRouterThread(natPmp);
        return natPmp;
    }

private slots:
    void init()
    {
        FRouter = new TFakeRouter;
        QVERIFY(FRouter->Listen());
        OnRouterThread(FRouter);
        FRouterThread.start();
    }

    void cleanup()
    {
        FMapper.reset();
        FRouterThread.quit();
        FRouterThread.wait();
    }

    void MapsThroughUpnp_data()
    {
        QTest::addColumn<TFakeRouter::TDescription>("description");
        QTest::newRow("description whole") << TFakeRouter::TDescription::dsWhole;
        QTest::newRow("description in chunks") << TFakeRouter::TDescription::dsChunked;
    }

    void MapsThroughUpnp()
    {
        QFETCH(TFakeRouter::TDescription, description);
        FRouter->SetDescription(description);
        TPortMapper &mapper = NewMapper(FRouter->DescriptionUrl());
        QSignalSpy changes(&mapper, &TPortMapper::stateChanged);
        mapper.Start(GamePort);
        QCOMPARE(mapper.State(), TState::psTrying);
        QTRY_COMPARE_WITH_TIMEOUT(mapper.State(), TState::psOpened, RouterWait);
        QCOMPARE(mapper.ExternalAddress(), ExternalAddress);
        QCOMPARE(changes.count(), 2);

        const QList<TFakeRouter::TCall> adds = FRouter->CallsOf("AddPortMapping");
        QCOMPARE(adds.size(), 1);
        QCOMPARE(adds[0].Protocol, "TCP");
        QCOMPARE(adds[0].ExternalPort, GamePort);
        QCOMPARE(adds[0].InternalPort, GamePort);
        // miniupnpc's LAN address for the router: here the loopback address the fake was reached on.
        QCOMPARE(adds[0].InternalClient, "127.0.0.1");
        QVERIFY2(adds[0].Lease > 0 && adds[0].Lease <= 3600, qPrintable(QString::number(adds[0].Lease)));
    }

    void RemovesMapping_data()
    {
        QTest::addColumn<TEnding>("ending");
        QTest::addColumn<QString>("holder"); // the port's internal client by then; empty for this machine
        QTest::newRow("listening stops") << TEnding::enStop << QString();
        QTest::newRow("switched off") << TEnding::enSwitchOff << QString();
        QTest::newRow("program exits") << TEnding::enDestroy << QString();
        // The router restarted or the lease lapsed, and another machine took the port meanwhile: a router
        // that does not check the owner would delete that machine's mapping.
        QTest::newRow("another machine's by now, listening stops") << TEnding::enStop << OtherMachine;
        QTest::newRow("another machine's by now, program exits") << TEnding::enDestroy << OtherMachine;
    }

    void RemovesMapping()
    {
        QFETCH(TEnding, ending);
        QFETCH(QString, holder);
        TPortMapper &mapper = OpenedMapper();
        if (!holder.isEmpty())
            FRouter->SetMapping(GamePort, holder);
        const int removals = holder.isEmpty() ? 1 : 0;
        switch (ending) {
        case TEnding::enStop:
            mapper.Stop();
            break;
        case TEnding::enSwitchOff:
            mapper.SetEnabled(false);
            break;
        case TEnding::enDestroy:
            FMapper.reset();
            // At exit no event loop runs any more: the removal has to be done when the destructor returns.
            QCOMPARE(FRouter->CallsOf("DeletePortMapping").size(), removals);
            break;
        }
        if (FMapper)
            QCOMPARE(mapper.State(), TState::psOff);
        QTRY_COMPARE_WITH_TIMEOUT(FRouter->CallsOf("GetSpecificPortMappingEntry").size(), 1, RouterWait);
        // Once the mapper is gone, the router has heard all it will hear of this mapping.
        FMapper.reset();
        QTRY_COMPARE_WITH_TIMEOUT(FRouter->CallsOf("DeletePortMapping").size(), removals, RouterWait);
        QCOMPARE(FRouter->MappingOf(GamePort), holder);
        if (removals == 0)
            return;
        const TFakeRouter::TCall removal = FRouter->CallsOf("DeletePortMapping").constFirst();
        QCOMPARE(removal.Protocol, "TCP");
        QCOMPARE(removal.ExternalPort, GamePort);
    }

    void Refused_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("description");
        QTest::newRow("port taken by another machine") << 718 << "ConflictInMappingEntry";
        QTest::newRow("not authorized") << 606 << "Action not authorized";
        // Taking a permanent mapping instead would leave the port open after a crash.
        QTest::newRow("only permanent leases") << 725 << "OnlyPermanentLeasesSupported";
    }

    // Whatever the reason, a refused mapping is not ours to remove: the port may be another machine's, and a
    // router that does not check the owner would delete that machine's mapping on our request.
    void Refused()
    {
        QFETCH(int, code);
        QFETCH(QString, description);
        FRouter->SetMapping(GamePort, OtherMachine);
        FRouter->Fail("AddPortMapping", code, description);
        TPortMapper &mapper = NewMapper(FRouter->DescriptionUrl());
        mapper.Start(GamePort);
        QTRY_COMPARE_WITH_TIMEOUT(mapper.State(), TState::psRefused, RouterWait);
        QVERIFY2(mapper.Reason().contains(QString::number(code)), qPrintable(mapper.Reason()));
        QCOMPARE(mapper.ExternalAddress(), QString());
        QCOMPARE(FRouter->CallsOf("AddPortMapping").size(), 1);

        mapper.Stop();
        FMapper.reset();
        QCOMPARE(FRouter->CallsOf("DeletePortMapping").size(), 0);
        QCOMPARE(FRouter->CallsOf("GetSpecificPortMappingEntry").size(), 0);
        QCOMPARE(FRouter->MappingOf(GamePort), OtherMachine);
    }

    void NoRouter_data()
    {
        QTest::addColumn<bool>("listening");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("external");
        QTest::newRow("nothing listens") << false << "/rootDesc.xml"
                                         << "Connected" << ExternalAddress;
        QTest::newRow("no description there") << true << "/missing.xml"
                                              << "Connected" << ExternalAddress;
        QTest::newRow("router not connected") << true << "/rootDesc.xml"
                                              << "Disconnected" << ExternalAddress;
        // Behind a second router: forwarding on the inner one would open nothing to the outside.
        QTest::newRow("private external address") << true << "/rootDesc.xml"
                                                  << "Connected"
                                                  << "10.20.30.40";
    }

    void NoRouter()
    {
        QFETCH(bool, listening);
        QFETCH(QString, path);
        QFETCH(QString, status);
        QFETCH(QString, external);
        FRouter->SetConnectionStatus(status);
        FRouter->SetExternalAddress(external);
        QString url = listening ? FRouter->DescriptionUrl() : NothingListening();
        url.replace("/rootDesc.xml", path);
        TPortMapper &mapper = NewMapper(url);
        mapper.Start(GamePort);
        QTRY_COMPARE_WITH_TIMEOUT(mapper.State(), TState::psNoRouter, 5000);
        QVERIFY(!mapper.Reason().isEmpty());
        QCOMPARE(FRouter->CallsOf("AddPortMapping").size(), 0);
    }

    // Behind the provider's shared address (CGNAT) or a second router a mapping opens nothing to the outside:
    // neither kind of router is asked for one, and no outside address is offered.
    void OutsideAddressNotOffered_data()
    {
        QTest::addColumn<bool>("natPmp");
        QTest::addColumn<QString>("outside");
        QTest::addColumn<TState>("state");
        QTest::newRow("UPnP, shared") << false << "100.64.12.34" << TState::psShared;
        QTest::newRow("UPnP, unspecified") << false << "0.0.0.0" << TState::psNoRouter;
        QTest::newRow("NAT-PMP, shared") << true << "100.64.12.34" << TState::psShared;
        QTest::newRow("NAT-PMP, private") << true << "192.168.0.2" << TState::psNoRouter;
        QTest::newRow("NAT-PMP, unspecified") << true << "0.0.0.0" << TState::psNoRouter;
    }

    void OutsideAddressNotOffered()
    {
        QFETCH(bool, natPmp);
        QFETCH(QString, outside);
        QFETCH(TState, state);
        TFakeNatPmp *natPmpRouter = natPmp ? NatPmpOrSkip() : nullptr;
        if (natPmp && !natPmpRouter)
            QSKIP("The NAT-PMP port is taken on loopback");
        if (natPmpRouter)
            natPmpRouter->SetExternalAddress(outside);
        else
            FRouter->SetExternalAddress(outside);
        TPortMapper &mapper = NewMapper(natPmp ? NothingListening() : FRouter->DescriptionUrl());
        mapper.Start(GamePort);
        QTRY_COMPARE_WITH_TIMEOUT(mapper.State(), state, RouterWait);
        QCOMPARE(mapper.ExternalAddress(), QString());
        QVERIFY2(mapper.Reason().contains(outside), qPrintable(mapper.Reason()));
        QCOMPARE(FRouter->CallsOf("AddPortMapping").size(), 0);
        if (natPmpRouter) {
            const QList<TFakeNatPmp::TCall> calls = natPmpRouter->Calls();
            QVERIFY(
                std::none_of(calls.begin(), calls.end(), [](const auto &call) { return call.Opcode != 0; }));
        }
    }

    // A device that was found but answers too much, too slowly or not at all is passed over before the
    // deadline, the memory stays flat, and the line says the router did not answer rather than that none
    // was found.
    void RouterUnanswered_data()
    {
        using TDescription = TFakeRouter::TDescription;
        QTest::addColumn<TDescription>("description");
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("why");
        QTest::newRow("description of 100 MB, length given")
            << TDescription::dsHugeSized << QString() << "64 KB";
        QTest::newRow("description of 100 MB, no length")
            << TDescription::dsHugeUnsized << QString() << "64 KB";
        QTest::newRow("endless description") << TDescription::dsEndless << QString() << "64 KB";
        QTest::newRow("trickling description") << TDescription::dsTrickling << QString() << "in time";
        QTest::newRow("status never answered") << TDescription::dsWhole << "GetStatusInfo"
                                               << "GetStatusInfo";
        QTest::newRow("outside address never answered") << TDescription::dsWhole << "GetExternalIPAddress"
                                                        << "GetExternalIPAddress";
    }

    void RouterUnanswered()
    {
        QFETCH(TFakeRouter::TDescription, description);
        QFETCH(QString, held);
        QFETCH(QString, why);
        FRouter->SetDescription(description);
        if (!held.isEmpty())
            FRouter->Hold(held);
        const qint64 peakBefore = PeakMemory();
        TPortMapper &mapper = NewMapper(FRouter->DescriptionUrl());
        mapper.SetExchangeTime(ShortExchange);
        QElapsedTimer waited;
        waited.start();
        mapper.Start(GamePort);
        QTRY_COMPARE_WITH_TIMEOUT(mapper.State(), TState::psUnanswered, RouterWait);
        // The deadline, and a moment for the answer to reach the UI thread on a busy machine.
        QVERIFY2(waited.elapsed() < ShortExchange.count() + 2000,
                 qPrintable(QString::number(waited.elapsed())));
        QVERIFY2(mapper.Reason().contains(why), qPrintable(mapper.Reason()));
        QCOMPARE(FRouter->DescriptionRequests(), 1);
        QCOMPARE(FRouter->CallsOf("AddPortMapping").size(), 0);
        const qint64 growth = PeakMemory() - peakBefore;
        QVERIFY2(growth < MemoryGrowthCap, qPrintable(QString::number(growth)));
    }

    // The worker honours the deadline in its router calls, but may be held elsewhere: here still in the call
    // of an earlier start. The line does not wait for it past the deadline.
    void LineDoesNotWaitForHeldWorker()
    {
        FRouter->Hold("GetStatusInfo");
        TPortMapper &mapper = NewMapper(FRouter->DescriptionUrl());
        mapper.Start(GamePort);
        QTRY_COMPARE_WITH_TIMEOUT(FRouter->CallsOf("GetStatusInfo").size(), 1, RouterWait);
        mapper.SetExchangeTime(std::chrono::milliseconds(200));
        mapper.Start(GamePort + 1);
        QTRY_COMPARE_WITH_TIMEOUT(mapper.State(), TState::psUnanswered, RouterWait);
        // The worker's own answer would name the call that went unanswered.
        QVERIFY2(mapper.Reason().contains("no word from the router"), qPrintable(mapper.Reason()));
    }

    void RenewsBeforeLeaseEnds()
    {
        TPortMapper &mapper = NewMapper(FRouter->DescriptionUrl());
        mapper.SetLease(std::chrono::seconds(2));
        mapper.Start(GamePort);
        QTRY_COMPARE_WITH_TIMEOUT(FRouter->CallsOf("AddPortMapping").size(), 2, RouterWait);
        for (const TFakeRouter::TCall &add : FRouter->CallsOf("AddPortMapping"))
            QCOMPARE(add.Lease, 2);
        QCOMPARE(mapper.State(), TState::psOpened);
    }

    void MovesToAnotherPort()
    {
        TPortMapper &mapper = OpenedMapper();
        const quint16 other = GamePort + 1;
        mapper.Start(other);
        QCOMPARE(mapper.State(), TState::psTrying);
        QTRY_COMPARE_WITH_TIMEOUT(mapper.State(), TState::psOpened, RouterWait);
        const QList<TFakeRouter::TCall> removals = FRouter->CallsOf("DeletePortMapping");
        QCOMPARE(removals.size(), 1);
        QCOMPARE(removals[0].ExternalPort, GamePort);
        QCOMPARE(FRouter->CallsOf("AddPortMapping").constLast().ExternalPort, other);
    }

    // Switched off, a started mapper asks nothing; switched on, it maps the port it was started with.
    void SwitchedOffUntilOn()
    {
        TPortMapper &mapper = NewMapper(FRouter->DescriptionUrl());
        mapper.SetEnabled(false);
        mapper.Start(GamePort);
        QCOMPARE(mapper.State(), TState::psOff);
        mapper.SetEnabled(true);
        QTRY_COMPARE_WITH_TIMEOUT(mapper.State(), TState::psOpened, RouterWait);
        QCOMPARE(FRouter->CallsOf("AddPortMapping").size(), 1);
    }

    // A router that never answers holds the worker, while it is being found or asked for the mapping. Leaving
    // must neither wait for it nor keep the late answer, and a mapping it may have made is still taken back
    // afterwards.
    void RouterHangs_data()
    {
        QTest::addColumn<TEnding>("ending");
        QTest::addColumn<QString>("held");
        QTest::addColumn<int>("removals");
        QTest::newRow("mapping, listening stops") << TEnding::enStop << "AddPortMapping" << 1;
        QTest::newRow("mapping, program exits") << TEnding::enDestroy << "AddPortMapping" << 1;
        // Within the ten seconds of the exchange, so the destructor has to give up on the worker.
        QTest::newRow("status, program exits") << TEnding::enDestroy << "GetStatusInfo" << 0;
    }

    void RouterHangs()
    {
        QFETCH(TEnding, ending);
        QFETCH(QString, held);
        QFETCH(int, removals);
        FRouter->Hold(held);
        TPortMapper &mapper = NewMapper(FRouter->DescriptionUrl());
        QSignalSpy changes(&mapper, &TPortMapper::stateChanged);
        mapper.Start(GamePort);
        QTRY_COMPARE_WITH_TIMEOUT(FRouter->CallsOf(held).size(), 1, RouterWait);

        QElapsedTimer leaving;
        leaving.start();
        if (ending == TEnding::enStop)
            mapper.Stop();
        else
            FMapper.reset();
        const auto bound = TPortMapperWorker::ExitWait + std::chrono::seconds(1);
        QVERIFY2(leaving.elapsed() < bound.count(), qPrintable(QString::number(leaving.elapsed())));

        QTRY_COMPARE_WITH_TIMEOUT(FRouter->CallsOf("DeletePortMapping").size(), removals, RouterWait);
        if (FMapper) {
            QCOMPARE(mapper.State(), TState::psOff);
            QCOMPARE(changes.count(), 2);
        }
    }

    void MapsThroughNatPmpWithoutUpnp()
    {
        TFakeNatPmp *natPmp = NatPmpOrSkip();
        if (!natPmp)
            QSKIP("The NAT-PMP port is taken on loopback");
        TPortMapper &mapper = NewMapper(NothingListening());
        mapper.Start(GamePort);
        QTRY_COMPARE_WITH_TIMEOUT(mapper.State(), TState::psOpened, RouterWait);
        QCOMPARE(mapper.ExternalAddress(), ExternalAddress);
        const TFakeNatPmp::TCall map = natPmp->Calls().constLast();
        QCOMPARE(map.Opcode, 2);
        QCOMPARE(map.InternalPort, GamePort);
        QCOMPARE(map.ExternalPort, GamePort);
        QVERIFY(map.Lifetime > 0 && map.Lifetime <= 3600);

        mapper.Stop();
        QTRY_COMPARE_WITH_TIMEOUT(natPmp->Calls().constLast().Lifetime, 0u, RouterWait);
        QCOMPARE(natPmp->Calls().constLast().InternalPort, GamePort);
    }

    void NatPmpRefuses_data()
    {
        QTest::addColumn<quint16>("result");
        QTest::addColumn<quint16>("offeredPort");
        QTest::addColumn<bool>("takenBack");
        QTest::newRow("not authorized") << quint16(2) << quint16(0) << false;
        QTest::newRow("out of resources") << quint16(4) << quint16(0) << false;
        // A joiner would knock on the game port, not on the one offered instead.
        QTest::newRow("another outside port") << quint16(0) << quint16(GamePort + 7) << true;
    }

    void NatPmpRefuses()
    {
        QFETCH(quint16, result);
        QFETCH(quint16, offeredPort);
        QFETCH(bool, takenBack);
        TFakeNatPmp *natPmp = NatPmpOrSkip();
        if (!natPmp)
            QSKIP("The NAT-PMP port is taken on loopback");
        natPmp->SetMappingResult(result);
        natPmp->SetOfferedPort(offeredPort);
        TPortMapper &mapper = NewMapper(NothingListening());
        mapper.Start(GamePort);
        QTRY_COMPARE_WITH_TIMEOUT(mapper.State(), TState::psRefused, RouterWait);
        QCOMPARE(natPmp->Calls().constLast().Lifetime == 0, takenBack);

        // Only a mapping the router made is taken back, and only once.
        mapper.Stop();
        FMapper.reset();
        const QList<TFakeNatPmp::TCall> calls = natPmp->Calls();
        const auto removals = std::count_if(calls.begin(), calls.end(), [](const auto &call) {
            return call.Opcode == 2 && call.Lifetime == 0;
        });
        QCOMPARE(removals, takenBack ? 1 : 0);
    }

    // The router may have made the mapping whose answer never came: the line says it did not answer, and the
    // mapping is taken back all the same.
    void NatPmpAnswerLost()
    {
        TFakeNatPmp *natPmp = NatPmpOrSkip();
        if (!natPmp)
            QSKIP("The NAT-PMP port is taken on loopback");
        natPmp->SetMappingAnswersLost(true);
        TPortMapper &mapper = NewMapper(NothingListening());
        mapper.Start(GamePort);
        QTRY_COMPARE_WITH_TIMEOUT(mapper.State(), TState::psUnanswered, RouterWait);
        const qsizetype before = natPmp->Calls().size();
        mapper.Stop();
        // The removal ends the wait, not any call without a lifetime: an address request has none either.
        const auto removed = [&] {
            const QList<TFakeNatPmp::TCall> calls = natPmp->Calls();
            return std::any_of(calls.begin() + before, calls.end(), [](const TFakeNatPmp::TCall &call) {
                return call.Opcode == 2 && call.Lifetime == 0 && call.InternalPort == GamePort;
            });
        };
        QTRY_VERIFY_WITH_TIMEOUT(removed(), RouterWait);
    }
};

QTEST_GUILESS_MAIN(TPortMapperTest)
#include "PortMapper_test.moc"
