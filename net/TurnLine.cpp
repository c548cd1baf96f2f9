/*
 * Writes a move as a TURN line and reads its numbers back by position, so Build's order and the
 * accessors' indexes must match.
 */
#include "TurnLine.h"

#include "Command.h"

QByteArray TTurnLine::Build(std::int32_t x, std::int32_t y, std::int32_t colour)
{
    return "TURN " + QByteArray::number(x) + ' ' + QByteArray::number(y) + ' ' + QByteArray::number(colour);
}

std::int32_t TTurnLine::X() const
{
    return FCommand.IntParam(0);
}

std::int32_t TTurnLine::Y() const
{
    return FCommand.IntParam(1);
}

std::int32_t TTurnLine::Colour() const
{
    return FCommand.IntParam(2);
}
