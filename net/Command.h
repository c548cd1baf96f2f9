#pragma once

#include <QByteArray>
#include <QByteArrayList>

#include <functional>

class LineConnection;

// One received command line as a handler sees it.
struct Command {
    QByteArrayList params; // the parameter text cut at blanks, empty pieces dropped
    QByteArray text;       // the parameter text: everything after the word and its one blank
    QByteArray line;       // the line as it arrived, without its line end
    LineConnection *connection = nullptr;

    // The parameter at index; a missing one fails with "List index out of bounds (index)".
    const QByteArray &param(qsizetype index) const;
    // The parameter at index read with toInt32.
    qint32 intParam(qsizetype index) const;
};

// A handler that fails throws ProtocolError (or any std::exception); its message is answered with 500.
using CommandHandler = std::function<void(const Command &)>;

// The four commands a game session handles; an empty handler is allowed and does nothing.
struct CommandHandlers {
    CommandHandler turn;
    CommandHandler name;
    CommandHandler chat;
    CommandHandler quit;
};

// A signed decimal 32-bit integer: an optional sign and decimal digits, nothing else, within range.
// Anything else fails with "'text' is not a valid integer value".
qint32 toInt32(QByteArrayView text);
