#include "LineConnection.h"

#include "ProtocolError.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QPointer>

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
    if (!FOpen)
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
    if (!FOpen)
        return;
    FOpen = false;
    CloseTransport();
    emit closed();
    Finish();
}

void TLineConnection::TransportEnded()
{
    if (!FOpen)
        return;
    if (HasBacklog()) {
        FTransportEnded = true;
        return;
    }
    ReportTransportEnd();
}

void TLineConnection::ReportTransportEnd()
{
    FOpen = false;
    emit peerClosed();
    Finish();
}

void TLineConnection::Finish()
{
    if (FEndReported)
        return;
    FEndReported = true;
    emit ended();
}

void TLineConnection::Receive(QByteArrayView bytes)
{
    if (!FOpen)
        return;
    FFramer.Append(bytes);
    HandleLines();
}

void TLineConnection::ReceiveFrom(QIODevice &device, qint64 maxBytes)
{
    if (!FOpen)
        return;
    FFramer.AppendFrom(device, maxBytes);
    HandleLines();
}

void TLineConnection::HandleLines()
{
    // A handler that spins an event loop must not start a second slice: this one goes on when it returns.
    if (FHandling || !FOpen)
        return;
    const QPointer<TLineConnection> self(this);
    FHandling = true;
    FBacklog = false;
    QElapsedTimer clock;
    clock.start();
    QByteArray line;
    for (int handled = 0; FOpen; ++handled) {
        if (handled == MaxLinesPerSlice || clock.nsecsElapsed() >= SliceTimeNs) {
            FBacklog = true;
            break;
        }
        const TLineFramer::TFrameStatus status = FFramer.TakeLine(line);
        if (status == TLineFramer::fsNeedMore)
            break;
        if (status == TLineFramer::fsTooLong) {
            FOpen = false;
            CloseTransport();
            emit readFailed(ProtocolMessages::LineTooLong);
            if (self)
                Finish();
            break;
        }
        HandleLine(line);
        if (!self)
            return;
    }
    if (!self)
        return;
    FHandling = false;
    if (!FOpen)
        return;
    if (FBacklog)
        ScheduleLines();
    else if (FTransportEnded)
        ReportTransportEnd();
    else
        ReceiveMore();
}

void TLineConnection::ScheduleLines()
{
    if (FSliceScheduled)
        return;
    FSliceScheduled = true;
    // Queued on this connection: one deleted before the event loop comes round handles nothing more.
    QMetaObject::invokeMethod(
        this,
        [this] {
            FSliceScheduled = false;
            HandleLines();
        },
        Qt::QueuedConnection);
}

void TLineConnection::HandleLine(const QByteArray &line)
{
    emit lineReceived(line);
    if (line.isEmpty() || !FOpen)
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
    if (!FOpen)
        return false;
    try {
        SendBytes(lines);
        return true;
    } catch (const TProtocolError &) {
        return false;
    }
}
