// The frozen engine's copy (see BaselineEngine.h). This line keeps its text apart from the current
// engine's header of the same name: g++ takes two #pragma once files with the same text and time for one.
#pragma once

#include "Board.h"
#include "Move.h"
#include "Position.h"

#include <cstdint>
#include <optional>

// Where the search's fixed window lies on the unbounded board. Positions sit anywhere in 32 bits and a
// hostile peer may scatter marks far apart, so the window covers the marks when they fit and otherwise
// the area around the last move; all arithmetic is 64-bit.
class TWindow
{
public:
    explicit TWindow(const TPosition &position);

    // Internal cell for a board cell, if it lies in the window.
    std::optional<int> ToCell(std::int64_t x, std::int64_t y) const;
    TMove ToMove(int cell) const;
    std::int64_t BoardX(int cell) const { return FLeft + cell % TBoard::Side; }
    std::int64_t BoardY(int cell) const { return FTop + cell / TBoard::Side; }

private:
    std::int64_t FLeft = 0; // board X of internal column 0
    std::int64_t FTop = 0;
};
