#pragma once

#include "RouterAim.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

class QTimer;
class TPortMapperWorker;

// Asks the home router to forward the game port to this machine while a game waits or runs, so that a joiner
// from another home can connect. The mapping is leased, renewed at half the lease, and removed when listening
// ends or the program exits, so that a crash leaves the port open for at most one lease. Lives on the UI
// thread and never blocks it; the router is asked from a worker thread.
class TPortMapper : public QObject
{
    Q_OBJECT

public:
    // The waiting panel's one line.
    enum class TState {
        psOff,        // switched off, or not listening
        psTrying,     // looking for the router and asking it
        psOpened,     // forwarded; ExternalAddress() is where a joiner connects
        psRefused,    // a router was found and said no; Reason() says why
        psNoRouter,   // nothing answered on the network, or only a router behind another one
        psShared,     // the router's outside address is the provider's, shared with other homes (CGNAT)
        psUnanswered, // a router was there but did not answer in time or within reason; Reason() says how
    };
    Q_ENUM(TState)

    static constexpr std::chrono::seconds LongestLease{3600};

    explicit TPortMapper(QObject *parent = nullptr);
    // Removes the mapping, waiting at most about TPortMapperWorker::ExitWait for the router.
    ~TPortMapper() override;

    // Off stops at once; on again resumes for the port of a Start still in force.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return FEnabled; }
    // For tests: a router on loopback instead of the network's, and a short lease (at most LongestLease).
    void SetRouterAim(const TRouterAim &aim) { FAim = aim; }
    void SetLease(std::chrono::seconds lease);
    // For tests: how long finding and asking the router may take before the line says it did not answer.
    void SetExchangeTime(std::chrono::milliseconds time) { FExchangeTime = time; }

    // Forwards TCP <port>, the one the game listens on, until Stop(). Starting again with another port moves
    // the mapping.
    void Start(quint16 port);
    void Stop();

    TState State() const { return FState; }
    QString ExternalAddress() const { return FExternalAddress; }
    QString Reason() const { return FReason; }

signals:
    void stateChanged();

private:
    void Begin();
    void End();
    void Apply(int generation, TState state, const QString &externalAddress, const QString &reason,
               std::chrono::seconds lease);
    void SetState(TState state, const QString &externalAddress = {}, const QString &reason = {});

    std::unique_ptr<TPortMapperWorker> FWorker;
    QTimer *FRenewal = nullptr;
    // Stands in for the worker's answer when none comes in time: the worker honours the deadline in every
    // router call, but may still be held elsewhere, e.g. in the library's print to a standard error that
    // nobody reads.
    QTimer *FAnswerWait = nullptr;
    TRouterAim FAim;
    std::chrono::seconds FLease = LongestLease;
    std::chrono::milliseconds FExchangeTime;
    bool FEnabled = true;
    quint16 FPort = 0;
    // Tells the answers for the current Start from late ones for an earlier Start.
    int FGeneration = 0;
    TState FState = TState::psOff;
    QString FExternalAddress;
    QString FReason;
};
