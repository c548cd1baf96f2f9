#pragma once

// The line protocol between the creator and the joiner of a game.
//
//   stream       = *line
//   line         = *byte LF                 ; one CR right before the LF is not part of the line;
//                                           ; at most 16384 bytes before the LF, the CR included
//   byte         = any octet but LF         ; Windows-1251 text, passed through unchanged
//   command-line = word [ " " parameters ]  ; the word in any letter case
//   parameters   = *byte                    ; cut at every blank, empty pieces dropped
//   answer-line  = 3DIGIT [ ( " " / "-" ) text ]   ; "-" on every line of an answer but its last
//
// Writers end every line with CR LF. Each side dispatches a received line through its own ordered table
// (TCommandTable): the first entry whose word is the whole line, or the line's start followed by one blank,
// takes it. A matched line runs the entry's handler and is answered: with the entry's answer ("205 Ok" on
// the creator, "205" on the joiner), or with "500 " and the handler's error message. The creator answers a
// non-empty line that matches nothing with "400-Unknown Command" and "400 " plus the line; the joiner stays
// silent, so that answers never bounce back and forth. Empty lines are ignored on both sides.
//
// Creator's table: QUIT (closes after its answer), TURN, 205, NAME, CHAT and, once listening has started,
// Help ("100 Help follows" and a block ended by "."). Joiner's table: TURN, NAME, CHAT, QUIT (closes).
// The creator greets a connection with "200 helo" after its connect handler, and turns away a second one
// with "300 Too many connections. Try again later.".

#include "CommandTable.h"
#include "LineFramer.h"

#include <QByteArray>
#include <QObject>

// One connection of either side: it frames what arrives, dispatches each line through the side's table in
// arrival order, writes the answers, and writes the session's own lines. Once closed, by either end, it
// reads nothing more and every write fails with "Connection Closed Gracefully.".
//
// Lines are handled in slices of at most MaxLinesPerSlice lines and SliceTime, and the rest on a later pass
// of the event loop, so that a peer sending lines as fast as it can never holds the window still for long.
//
// This class holds the protocol; a subclass moves the bytes (TTcpLineConnection over a socket).
class TLineConnection : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxLinesPerSlice = 512;
    static constexpr qint64 SliceTimeNs = 4'000'000;

    ~TLineConnection() override;

    // Sends text and CR LF as one write. Throws TProtocolError "Connection Closed Gracefully." when the
    // connection is closed, and a TProtocolError when text holds CR or LF, which would forge extra lines.
    void WriteLine(QByteArrayView text);

    // Closes the connection from this side; lines already written still go out. Emits closed() once.
    void Close();

    // The connection's life. Only Closed stops reading and writing; the others differ in whether received
    // lines still wait and whether the transport is still there.
    enum class TState {
        Open,       // the transport is up and every line read so far has been taken up by a slice
        Backlogged, // the transport is up; a slice stopped at its limit and lines wait for the next pass
        Draining,   // the transport ended while lines still waited; the end is reported after the last one
        Closed,     // by this side, by the peer's end once reported, or by a framing error
    };
    Q_ENUM(TState)

    bool IsOpen() const { return FState != TState::Closed; }
    TState State() const { return FState; }
    const TCommandTable &Commands() const { return FCommands; }

signals:
    // Every line as it is read, before it is dispatched (the joiner's wait for an answer listens here).
    void lineReceived(const QByteArray &line);
    // This side closed the connection through Close(): the QUIT entry, the session, or the end of listening.
    void closed();
    // The reader noticed that the peer closed the connection or that it broke.
    void peerClosed();
    // Reading stopped on a framing error ("Max line length exceeded."); the connection is closed as well.
    void readFailed(const QByteArray &message);
    // The connection is no longer open, whatever the reason; emitted once, after the signals above.
    void ended();

protected:
    TLineConnection(TCommandTable commands, QObject *parent);

    // Frames and dispatches received bytes; stops at once when the connection closes under a handler. Lines
    // beyond one slice wait for a later pass; meanwhile HasBacklog() holds and the subclass reads nothing.
    void Receive(QByteArrayView bytes);
    // The same for what one read of at most maxBytes from device gives, without a copy between.
    void ReceiveFrom(QIODevice &device, qint64 maxBytes);
    bool HasBacklog() const
    {
        return FState == TState::Backlogged || FState == TState::Draining || FInsideSlice;
    }
    // The subclass saw the transport end without this side closing it; lines still waiting are handled
    // first, and the end is reported after the last of them.
    void TransportEnded();
    // The backlog is handled: the subclass may read again.
    virtual void ReceiveMore() {}

    virtual void SendBytes(const QByteArray &bytes) = 0; // one write; may throw TProtocolError
    virtual void CloseTransport() = 0;                   // lets written bytes go out, then closes

    // Whether a slice that has handled this many lines in this time stops here. A subclass may count lines
    // only, so that where a slice stops does not depend on the machine's speed.
    virtual bool SliceIsFull(int handled, qint64 elapsedNs) const
    {
        return handled == MaxLinesPerSlice || elapsedNs >= SliceTimeNs;
    }

private:
    // What happens to the connection; Apply() is the one place that moves its state.
    enum class TEvent {
        Close,        // Close() was called
        TransportEnd, // the subclass saw the transport end
        LineTooLong,  // the framer failed
        SliceFull,    // a slice reached its limit; whatever is left waits for the next
        SliceDone,    // a slice has handled every complete line there was
    };
    // What the connection does on a move, after its state has changed.
    enum class TOutcome {
        Nothing,
        ReportClosed,
        ReportPeerClosed,
        ReportReadFailed,
        ScheduleSlice,
        ReadMore
    };
    struct TMove {
        TState Next;
        TOutcome Outcome;
    };
    static TMove Move(TState state, TEvent event, bool insideSlice);
    void Apply(TEvent event);

    void HandleLines();
    void ScheduleLines();
    void HandleLine(const QByteArray &line);
    void Dispatch(const TCommandEntry &entry, const QByteArray &line, const QByteArray &parameterText);
    bool TryWrite(const QByteArray &lines);

    TCommandTable FCommands;
    TLineFramer FFramer;
    TState FState = TState::Open;
    // Neither flag is part of the connection's life: each says what is on the call stack or in the event
    // queue right now. A slice is running (and a handler in it may spin an event loop, which must not start a
    // second slice): the transport may end or this side close in any state while it runs. A slice is queued
    // for a later pass: a slice that stops while one is queued (lines that arrived meanwhile started it)
    // queues no second one.
    bool FInsideSlice = false;
    bool FSliceQueued = false;
};
