#include "PositionExport.h"

#include <algorithm>

std::optional<QByteArray> TPositionExport::Write(const TGameRecord &record)
{
    if (record.Moves.empty())
        return std::nullopt;
    // 64 bits: the board's coordinates span all of 32, and so may their difference.
    std::int64_t left = record.Moves.front().X, right = left;
    std::int64_t top = record.Moves.front().Y, bottom = top;
    for (const TSpaceTurn &move : record.Moves) {
        left = std::min<std::int64_t>(left, move.X);
        right = std::max<std::int64_t>(right, move.X);
        top = std::min<std::int64_t>(top, move.Y);
        bottom = std::max<std::int64_t>(bottom, move.Y);
    }
    const std::int64_t width = right - left + 1, height = bottom - top + 1;
    if (width > MaxSide || height > MaxSide)
        return std::nullopt;
    QByteArray text =
        "Piskvorky " + QByteArray::number(width) + 'x' + QByteArray::number(height) + ", 11:11, 0\n";
    // No thinking times are kept: each is written as 0.
    for (const TSpaceTurn &move : record.Moves)
        text += QByteArray::number(move.X - left + 1) + ',' + QByteArray::number(move.Y - top + 1) + ",0\n";
    return text;
}
