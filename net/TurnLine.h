#pragma once

#include <QByteArray>
#include <cstdint>

struct TCommand;

// A move on the wire: "TURN x y colour", the cell in board coordinates and the mover's cell value. Every side
// that writes or reads a move goes through here, so that the window, the session and the computer agree on
// the line to the byte.
class TTurnLine
{
public:
    static QByteArray Build(std::int32_t x, std::int32_t y, std::int32_t colour);

    // The parameters of a received TURN line. Each is read when asked for and fails as TCommand::IntParam
    // does ("List index out of bounds (n)", "'text' is not a valid integer value"); a reader that asks for
    // them in order keeps what it read before the first bad one.
    explicit TTurnLine(const TCommand &command) : FCommand(command) {}
    std::int32_t X() const;
    std::int32_t Y() const;
    std::int32_t Colour() const;

private:
    const TCommand &FCommand;
};
