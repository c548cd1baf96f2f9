#include "PortMapper.h"

#include "PortMapperWorker.h"

#include <QTimer>

#include <algorithm>

namespace
{

TPortMapper::TState StateOf(TPortMapperWorker::TOutcome outcome)
{
    switch (outcome) {
    case TPortMapperWorker::TOutcome::ocOpened:
        return TPortMapper::TState::psOpened;
    case TPortMapperWorker::TOutcome::ocRefused:
        return TPortMapper::TState::psRefused;
    case TPortMapperWorker::TOutcome::ocShared:
        return TPortMapper::TState::psShared;
    case TPortMapperWorker::TOutcome::ocUnanswered:
        return TPortMapper::TState::psUnanswered;
    case TPortMapperWorker::TOutcome::ocNoRouter:
        break;
    }
    return TPortMapper::TState::psNoRouter;
}

} // namespace

TPortMapper::TPortMapper(QObject *parent)
    : QObject(parent), FRenewal(new QTimer(this)), FAnswerWait(new QTimer(this)),
      FExchangeTime(TPortMapperWorker::ExchangeTime)
{
    FAnswerWait->setSingleShot(true);
    connect(FAnswerWait, &QTimer::timeout, this, [this] {
        if (FState == TState::psTrying)
            SetState(TState::psUnanswered, {},
                     QStringLiteral("no word from the router within %1 ms").arg(FExchangeTime.count()));
    });
    FWorker = std::make_unique<TPortMapperWorker>([this](const TPortMapperWorker::TReport &report) {
        // Runs on the worker thread, and only while this object is alive: the worker's destructor cuts it off
        // under the same lock before anything here goes away.
        const TState state = StateOf(report.Outcome);
        QMetaObject::invokeMethod(
            this,
            [this, generation = report.Generation, state,
             external = QString::fromStdString(report.ExternalAddress),
             reason = QString::fromStdString(report.Reason),
             lease = report.Lease] { Apply(generation, state, external, reason, lease); },
            Qt::QueuedConnection);
    });
    connect(FRenewal, &QTimer::timeout, this, [this] { FWorker->Renew(FGeneration); });
}

TPortMapper::~TPortMapper()
{
    FRenewal->stop();
    FAnswerWait->stop();
    FWorker.reset();
}

void TPortMapper::SetEnabled(bool enabled)
{
    if (enabled == FEnabled)
        return;
    FEnabled = enabled;
    if (FPort == 0)
        return;
    if (enabled)
        Begin();
    else
        End();
}

void TPortMapper::SetLease(std::chrono::seconds lease)
{
    FLease = std::clamp(lease, std::chrono::seconds(2), LongestLease);
}

void TPortMapper::Start(quint16 port)
{
    if (port == 0)
        return;
    if (port == FPort && FState != TState::psOff)
        return;
    if (FPort != 0)
        End();
    FPort = port;
    if (FEnabled)
        Begin();
}

void TPortMapper::Stop()
{
    if (FPort == 0)
        return;
    End();
    FPort = 0;
}

void TPortMapper::Begin()
{
    ++FGeneration;
    SetState(TState::psTrying);
    FWorker->Open(FGeneration, FPort, FLease, FAim, FExchangeTime);
    // A moment past the worker's own deadline, so that its answer, which says more, comes first.
    FAnswerWait->start(FExchangeTime + std::chrono::seconds(1));
}

void TPortMapper::End()
{
    ++FGeneration;
    FRenewal->stop();
    FAnswerWait->stop();
    FWorker->Close();
    SetState(TState::psOff);
}

void TPortMapper::Apply(int generation, TState state, const QString &externalAddress, const QString &reason,
                        std::chrono::seconds lease)
{
    if (generation != FGeneration)
        return;
    FAnswerWait->stop();
    // Renewed at half of what was granted, so that one lost renewal still leaves time for the next one.
    if (state == TState::psOpened) {
        const std::chrono::seconds granted = lease.count() > 0 ? std::min(lease, FLease) : FLease;
        const auto half = std::chrono::duration_cast<std::chrono::milliseconds>(granted) / 2;
        if (!FRenewal->isActive() || FRenewal->intervalAsDuration() != half)
            FRenewal->start(half);
    }
    // A refused renewal keeps the timer: a router that restarted may take the mapping again next time.
    SetState(state, externalAddress, reason);
}

void TPortMapper::SetState(TState state, const QString &externalAddress, const QString &reason)
{
    if (state == FState && externalAddress == FExternalAddress && reason == FReason)
        return;
    FState = state;
    FExternalAddress = externalAddress;
    FReason = reason;
    emit stateChanged();
}
