#include "LineConnection.h"

#include "LineFramer.h"
#include "ProtocolError.h"

#include <QCoreApplication>
#include <QTest>

namespace
{

// A connection whose transport is a log: it records every signal, every write and every call into the
// transport in order. Its slices hold three lines and never run out of time, so that the rows below do not
// depend on the machine's speed.
class TProbeConnection final : public TLineConnection
{
    Q_OBJECT

public:
    static constexpr int LinesPerSlice = 3;

    TProbeConnection() : TLineConnection(Commands(), nullptr)
    {
        connect(this, &TLineConnection::lineReceived, this,
                [this](const QByteArray &line) { Log << "line " + line; });
        connect(this, &TLineConnection::closed, this, [this] { Log << "closed"; });
        connect(this, &TLineConnection::peerClosed, this, [this] { Log << "peerClosed"; });
        connect(this, &TLineConnection::readFailed, this,
                [this](const QByteArray &message) { Log << "readFailed " + message; });
        connect(this, &TLineConnection::ended, this, [this] { Log << "ended"; });
    }

    void Feed(QByteArrayView bytes) { Receive(bytes); }
    // As a real transport does: once it has ended, nothing written goes out.
    void EndTransport()
    {
        FTransportUp = false;
        TransportEnded();
    }

    QStringList Log;

protected:
    void SendBytes(const QByteArray &bytes) override
    {
        if (!FTransportUp)
            throw TProtocolError(ProtocolMessages::ConnectionClosed);
        Log << "sent " + bytes.trimmed();
    }
    void CloseTransport() override
    {
        FTransportUp = false;
        Log << "transport closed";
    }
    void ReceiveMore() override { Log << "read more"; }
    bool SliceIsFull(int handled, qint64) const override { return handled == LinesPerSlice; }

private:
    // LINE is only answered; CLOSE and END end the connection from inside a handler.
    static TCommandTable Commands()
    {
        TCommandTable table;
        table.Append(Entry("LINE", {}));
        table.Append(Entry("CLOSE", [](const TCommand &command) { command.Connection->Close(); }));
        table.Append(Entry("END", [](const TCommand &command) {
            static_cast<TProbeConnection *>(command.Connection)->EndTransport();
        }));
        return table;
    }
    static TCommandEntry Entry(const QByteArray &word, TCommandHandler handler)
    {
        TCommandEntry entry;
        entry.Word = word;
        entry.Handler = std::move(handler);
        entry.Answer = "OK";
        return entry;
    }

    bool FTransportUp = true;
};

enum class TStep {
    Close,                // Close()
    TransportEnds,        // the transport ends, seen by the subclass
    LineTooLong,          // a line longer than the framer allows arrives
    OneLine,              // one line arrives
    LinesBeyondASlice,    // more lines arrive than one slice handles
    HandlerCloses,        // a handler calls Close() and another line follows it
    HandlerEndsTransport, // the transport ends while a handler runs, and another line follows
    QueuedSliceRuns,      // the event loop comes round to the slice a full one queued
};

using TConnectionState = TLineConnection::TState;

} // namespace

Q_DECLARE_METATYPE(TStep)

namespace
{

// Puts a new probe into a state the way a real connection gets there.
void Prepare(TProbeConnection &probe, TConnectionState start)
{
    // Four lines: a slice of three, and LINE 4 waits for the next.
    if (start != TConnectionState::Open)
        probe.Feed("LINE 1\nLINE 2\nLINE 3\nLINE 4\n");
    if (start == TConnectionState::Draining)
        probe.EndTransport();
    if (start == TConnectionState::Closed)
        probe.Close();
    QCOMPARE(probe.State(), start);
    probe.Log.clear();
}

void Take(TProbeConnection &probe, TStep step)
{
    switch (step) {
    case TStep::Close:
        probe.Close();
        break;
    case TStep::TransportEnds:
        probe.EndTransport();
        break;
    case TStep::LineTooLong:
        probe.Feed(QByteArray(TLineFramer::MaxLineLength + 1, 'x'));
        break;
    case TStep::OneLine:
        probe.Feed("LINE 5\n");
        break;
    case TStep::LinesBeyondASlice:
        probe.Feed("LINE 5\nLINE 6\nLINE 7\nLINE 8\n");
        break;
    case TStep::HandlerCloses:
        probe.Feed("CLOSE\nLINE 5\n");
        break;
    case TStep::HandlerEndsTransport:
        probe.Feed("END\nLINE 5\n");
        break;
    case TStep::QueuedSliceRuns:
        // Runs what was queued before this call, not what the slice queues in turn.
        QCoreApplication::sendPostedEvents(&probe, QEvent::MetaCall);
        break;
    }
}

} // namespace

// Every move of a connection's life: the state it starts in, what happens, the state it ends in, and what it
// reports and does on the way, in order. Whatever ends it, closed, peerClosed or readFailed comes once, and
// ended once after it.
class TLineConnectionTest : public QObject
{
    Q_OBJECT

private slots:
    void moves_data();
    void moves();
};

void TLineConnectionTest::moves_data()
{
    QTest::addColumn<TConnectionState>("start");
    QTest::addColumn<TStep>("step");
    QTest::addColumn<TConnectionState>("next");
    QTest::addColumn<QStringList>("log");

    const QString tooLong = QString("readFailed ") + ProtocolMessages::LineTooLong;
    using enum TLineConnection::TState;
    using enum TStep;

    QTest::newRow("open, a line: answered, and the transport may read on")
        << Open << OneLine << Open << QStringList{"line LINE 5", "sent OK", "read more"};
    QTest::newRow("open, more than a slice: the rest waits, nothing more is read")
        << Open << LinesBeyondASlice << Backlogged
        << QStringList{"line LINE 5", "sent OK", "line LINE 6", "sent OK", "line LINE 7", "sent OK"};
    QTest::newRow("open, Close()") << Open << Close << Closed
                                   << QStringList{"transport closed", "closed", "ended"};
    QTest::newRow("open, the transport ends")
        << Open << TransportEnds << Closed << QStringList{"peerClosed", "ended"};
    QTest::newRow("open, a line too long")
        << Open << LineTooLong << Closed << QStringList{"transport closed", tooLong, "ended"};
    // The handler's own answer is not sent, and the line after it is never read.
    QTest::newRow("open, a handler closes")
        << Open << HandlerCloses << Closed
        << QStringList{"line CLOSE", "transport closed", "closed", "ended"};
    // The lines already read are handled before the end is reported; their answers cannot go out.
    QTest::newRow("open, the transport ends under a handler")
        << Open << HandlerEndsTransport << Closed
        << QStringList{"line END", "line LINE 5", "peerClosed", "ended"};

    QTest::newRow("backlogged, the queued slice: the rest is handled, reading goes on")
        << Backlogged << QueuedSliceRuns << Open << QStringList{"line LINE 4", "sent OK", "read more"};
    QTest::newRow("backlogged, a line arrives: a slice runs at once")
        << Backlogged << OneLine << Open
        << QStringList{"line LINE 4", "sent OK", "line LINE 5", "sent OK", "read more"};
    QTest::newRow("backlogged, Close(): the waiting line is dropped")
        << Backlogged << Close << Closed << QStringList{"transport closed", "closed", "ended"};
    QTest::newRow("backlogged, the transport ends: the end waits for the line")
        << Backlogged << TransportEnds << Draining << QStringList{};
    QTest::newRow("backlogged, a line too long after the waiting one")
        << Backlogged << LineTooLong << Closed
        << QStringList{"line LINE 4", "sent OK", "transport closed", tooLong, "ended"};

    QTest::newRow("draining, the queued slice: the last line, then the end")
        << Draining << QueuedSliceRuns << Closed << QStringList{"line LINE 4", "peerClosed", "ended"};
    QTest::newRow("draining, the transport ends again")
        << Draining << TransportEnds << Draining << QStringList{};
    QTest::newRow("draining, Close(): this side's close is reported instead")
        << Draining << Close << Closed << QStringList{"transport closed", "closed", "ended"};
    QTest::newRow("draining, a line too long: the framing error is reported instead")
        << Draining << LineTooLong << Closed
        << QStringList{"line LINE 4", "transport closed", tooLong, "ended"};

    // Closed while LINE 4 waited and a slice was queued.
    QTest::newRow("closed, the queued slice handles nothing")
        << Closed << QueuedSliceRuns << Closed << QStringList{};
    QTest::newRow("closed, Close() again") << Closed << Close << Closed << QStringList{};
    QTest::newRow("closed, the transport ends") << Closed << TransportEnds << Closed << QStringList{};
    QTest::newRow("closed, a line arrives") << Closed << OneLine << Closed << QStringList{};
}

void TLineConnectionTest::moves()
{
    QFETCH(TConnectionState, start);
    QFETCH(TStep, step);
    QFETCH(TConnectionState, next);
    QFETCH(QStringList, log);

    TProbeConnection probe;
    Prepare(probe, start);
    if (QTest::currentTestFailed())
        return;
    Take(probe, step);
    QCOMPARE(probe.State(), next);
    QCOMPARE(probe.Log, log);
    QCOMPARE(probe.IsOpen(), next != TConnectionState::Closed);
}

QTEST_GUILESS_MAIN(TLineConnectionTest)
#include "LineConnection_test.moc"
