/*
 * Turns take-back messages into wire text and back: Build writes the line, and the constructor
 * checks a received command before its kind and numbers can be read.
 */
#include "TakeBackLine.h"

#include "Command.h"
#include "ProtocolError.h"

namespace
{
// Build indexes this by TKind, so the order must match the enum.
const char *const Words[] = {"ON", "ASK", "YES", "NO"};
}

QByteArray TTakeBackLine::Build(TKind kind, std::int32_t moves, std::int32_t count)
{
    QByteArray line = QByteArray("TAKEBACK ") + Words[kind];
    if (kind != tkOn)
        line += ' ' + QByteArray::number(moves) + ' ' + QByteArray::number(count);
    return line;
}

TTakeBackLine::TTakeBackLine(const TCommand &command)
{
    const QByteArray word = command.Param(0).toUpper();
    if (word == "ON")
        return;
    if (word == "ASK")
        FKind = tkAsk;
    else if (word == "YES")
        FKind = tkYes;
    else if (word == "NO")
        FKind = tkNo;
    else
        throw TProtocolError("Unknown take-back '" + word.left(16) + "'");
    FMoves = command.IntParam(1);
    FCount = command.IntParam(2);
    // "TAKEBACK ASK 1 2" fails here, since two moves cannot come off a board of one.
    if (FMoves < 1 || FCount < 1 || FCount > 2 || FCount > FMoves)
        throw TProtocolError("Take-back of " + QByteArray::number(FCount) + " of " +
                             QByteArray::number(FMoves) + " moves");
}
