#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

class TLineConnection;

// One received command line as a handler sees it.
struct TCommand {
    QByteArray Text; // the parameter text: everything after the word and its one blank
    QByteArray Line; // the line as it arrived, without its line end
    TLineConnection *Connection = nullptr;

    // The parameter at index of the text cut at blanks, empty pieces dropped; a missing one fails with
    // "List index out of bounds (index)". Cut on demand: a chat line of 16 KB of words needs no pieces.
    QByteArray Param(qsizetype index) const;
    // The parameter at index read with ToInt32.
    qint32 IntParam(qsizetype index) const;
};

// A handler that fails throws TProtocolError (or any std::exception); its message is answered with 500.
using TCommandHandler = std::function<void(const TCommand &)>;

// The commands a game session handles; an empty handler is allowed and does nothing. TakeBack is this
// program's own addition: without a handler the side has no TAKEBACK entry, as a peer that does not know it.
struct TCommandHandlers {
    TCommandHandler Turn;
    TCommandHandler Name;
    TCommandHandler Chat;
    TCommandHandler Quit;
    TCommandHandler TakeBack;
};

// The next parameter of a parameter text cut at blanks, empty pieces dropped, looking from start on; start
// moves past it. A null view when no parameter is left.
QByteArrayView NextParameter(QByteArrayView text, qsizetype &start);

// A signed decimal 32-bit integer: an optional sign and decimal digits, nothing else, within range.
// Anything else fails with "'text' is not a valid integer value".
qint32 ToInt32(QByteArrayView text);
