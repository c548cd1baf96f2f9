#pragma once

#include "GameRecord.h"

#include <QByteArray>

#include <optional>

// A game for the engine tools of the Gomocup community: their position file, whose first line names the
// board ("Piskvorky 20x20, 11:11, 0") and whose every further line is one move "x,y,time", counted from 1
// at the top left corner, the sides taking turns from the first move. Our board has no edges, so the moves
// are shifted into the smallest box that holds them; the tools take boards up to 100 x 100.
class TPositionExport
{
public:
    static constexpr std::int64_t MaxSide = 100;

    // The file's text, or nothing when the moves do not fit into MaxSide x MaxSide or there are none.
    static std::optional<QByteArray> Write(const TGameRecord &record);
};
