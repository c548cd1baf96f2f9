#include "LineConnection.h"

#include "ProtocolError.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QPointer>

#include <optional>

namespace
{

const QByteArray LineEnd = "\r\n";

// An answer with "code-" on every line but the last, which gets "code ". A message is cut at any line break
// so that nothing it holds can reach the wire as a line of its own.
QByteArray ErrorAnswer(const QByteArray &code, const QByteArray &message)
{
    QByteArray normalized = message;
    normalized.replace("\r\n", "\n").replace('\r', '\n');
    const QByteArrayList lines = normalized.split('\n');
    QByteArray answer;
    for (qsizetype i = 0; i < lines.size(); ++i)
        answer += code + (i + 1 < lines.size() ? "-" : " ") + lines.at(i) + LineEnd;
    return answer;
}

} // namespace

TLineConnection::TLineConnection(TCommandTable commands, QObject *parent)
    : QObject(parent), FCommands(std::move(commands))
{
}

TLineConnection::~TLineConnection() = default;

void TLineConnection::WriteLine(QByteArrayView text)
{
    if (!IsOpen())
        throw TProtocolError(ProtocolMessages::ConnectionClosed);
    if (text.contains('\r') || text.contains('\n'))
        throw TProtocolError("A line to send holds a line break.");
    QByteArray bytes;
    bytes.reserve(text.size() + LineEnd.size());
    bytes.append(text).append(LineEnd);
    SendBytes(bytes);
}

void TLineConnection::Close()
{
    Apply(TEvent::Close);
}

void TLineConnection::TransportEnded()
{
    Apply(TEvent::TransportEnd);
}

// Every move of the connection's life. A connection ends once: each move into Closed reports how, and
// nothing moves out of it. An end of the transport while lines still wait (or while a slice runs) waits for
// them, so that the peer's last lines are handled before its end is reported.
TLineConnection::TMove TLineConnection::Move(TState state, TEvent event, bool insideSlice)
{
    using enum TState;
    if (state == Closed)
        return {Closed, TOutcome::Nothing};
    switch (event) {
    case TEvent::Close:
        return {Closed, TOutcome::ReportClosed};
    case TEvent::TransportEnd:
        if (state != Open || insideSlice)
            return {Draining, TOutcome::Nothing};
        return {Closed, TOutcome::ReportPeerClosed};
    case TEvent::LineTooLong:
        return {Closed, TOutcome::ReportReadFailed};
    case TEvent::SliceFull:
        return {state == Draining ? Draining : Backlogged, TOutcome::ScheduleSlice};
    case TEvent::SliceDone:
        if (state == Draining)
            return {Closed, TOutcome::ReportPeerClosed};
        return {Open, TOutcome::ReadMore};
    }
    return {state, TOutcome::Nothing};
}

void TLineConnection::Apply(TEvent event)
{
    const TMove move = Move(FState, event, FInsideSlice);
    FState = move.Next;
    // The state is already Closed when a report goes out, so that whatever a listener does sees it closed; a
    // listener may even delete the connection, and then nothing more is reported.
    const QPointer<TLineConnection> self(this);
    switch (move.Outcome) {
    case TOutcome::Nothing:
        return;
    case TOutcome::ReportClosed:
        CloseTransport();
        emit closed();
        break;
    case TOutcome::ReportPeerClosed:
        emit peerClosed();
        break;
    case TOutcome::ReportReadFailed:
        CloseTransport();
        emit readFailed(ProtocolMessages::LineTooLong);
        break;
    case TOutcome::ScheduleSlice:
        ScheduleLines();
        return;
    case TOutcome::ReadMore:
        ReceiveMore();
        return;
    }
    if (self)
        emit ended();
}

void TLineConnection::Receive(QByteArrayView bytes)
{
    if (!IsOpen())
        return;
    FFramer.Append(bytes);
    HandleLines();
}

void TLineConnection::ReceiveFrom(QIODevice &device, qint64 maxBytes)
{
    if (!IsOpen())
        return;
    FFramer.AppendFrom(device, maxBytes);
    HandleLines();
}

void TLineConnection::HandleLines()
{
    // A handler that spins an event loop must not start a second slice: this one goes on when it returns.
    if (FInsideSlice || !IsOpen())
        return;
    const QPointer<TLineConnection> self(this);
    FInsideSlice = true;
    QElapsedTimer clock;
    clock.start();
    QByteArray line;
    std::optional<TEvent> end;
    for (int handled = 0; IsOpen(); ++handled) {
        if (SliceIsFull(handled, clock.nsecsElapsed())) {
            end = TEvent::SliceFull;
            break;
        }
        const TLineFramer::TFrameStatus status = FFramer.TakeLine(line);
        if (status == TLineFramer::fsNeedMore) {
            end = TEvent::SliceDone;
            break;
        }
        if (status == TLineFramer::fsTooLong) {
            Apply(TEvent::LineTooLong);
            if (self)
                FInsideSlice = false;
            return;
        }
        HandleLine(line);
        if (!self)
            return;
    }
    FInsideSlice = false;
    // A handler that closed the connection ended the slice as well.
    if (end)
        Apply(*end);
}

void TLineConnection::ScheduleLines()
{
    if (FSliceQueued)
        return;
    FSliceQueued = true;
    // Queued on this connection: one deleted before the event loop comes round handles nothing more.
    QMetaObject::invokeMethod(
        this,
        [this] {
            FSliceQueued = false;
            HandleLines();
        },
        Qt::QueuedConnection);
}

void TLineConnection::HandleLine(const QByteArray &line)
{
    emit lineReceived(line);
    if (line.isEmpty() || !IsOpen())
        return;
    QByteArray parameterText;
    if (const TCommandEntry *entry = FCommands.Find(line, &parameterText)) {
        Dispatch(*entry, line, parameterText);
        return;
    }
    if (FCommands.AnswersUnknownLines())
        TryWrite("400-Unknown Command" + LineEnd + "400 " + line + LineEnd);
}

void TLineConnection::Dispatch(const TCommandEntry &entry, const QByteArray &line,
                               const QByteArray &parameterText)
{
    // The table belongs to this connection and never changes, and a connection is only ever deleted later
    // from the event loop, so the entry outlives its handler whatever the handler does.
    const TCommandEntry &matched = entry;
    QByteArray answer;
    try {
        if (matched.Handler)
            matched.Handler(TCommand{parameterText, line, this});
        answer = matched.Answer + LineEnd;
    } catch (const TProtocolError &error) {
        answer = ErrorAnswer("500", error.Message());
    } catch (const std::exception &error) {
        answer = ErrorAnswer("500", QByteArray(error.what()));
    }
    // A handler that closed the connection (the creator's QUIT) leaves its answer unsent, and reading ends.
    TryWrite(answer);
    if (matched.ClosesAfterAnswer)
        Close();
}

bool TLineConnection::TryWrite(const QByteArray &lines)
{
    if (!IsOpen())
        return false;
    try {
        SendBytes(lines);
        return true;
    } catch (const TProtocolError &) {
        return false;
    }
}
