#pragma once

#include "GameRecord.h"
#include "Space.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A saved game shown move by move: the board as it was after the first Shown() moves of the record, and
// the score then. No move can be made on it.
class TGameReplay
{
public:
    // The record as read from its file, so that every move is one the board takes; shows all its moves.
    explicit TGameReplay(TGameRecord record);
    // The board tells this object of its growth.
    TGameReplay(const TGameReplay &) = delete;
    TGameReplay &operator=(const TGameReplay &) = delete;

    const TGameRecord &Record() const { return FRecord; }
    // How the board grew as the moves were first played, in order (as TSpace's OnChange tells it): a view
    // that follows the board's growth takes these once. Taking moves back never shrinks it.
    const std::vector<TGrowFlags> &Growth() const { return FGrowth; }
    const TSpace &GetSpace() const { return FSpace; }
    std::size_t Shown() const { return FSpace.Turns().size(); }
    std::size_t Count() const { return FRecord.Moves.size(); }
    std::int64_t Score(std::int32_t color) const { return FRecord.ScoreAfter(color, Shown()); }

    // Shows the first `moves` moves (at most all of them): taken back or played one by one, so that the
    // board's own record of moves, which marks each side's last mark, stays exact.
    void Show(std::size_t moves);

private:
    TGameRecord FRecord;
    TSpace FSpace;
    std::vector<TGrowFlags> FGrowth;
};
