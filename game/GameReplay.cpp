#include "GameReplay.h"

#include <algorithm>
#include <utility>

TGameReplay::TGameReplay(TGameRecord record) : FRecord(std::move(record))
{
    FSpace.OnChange = [this](TSpace &, TGrowFlags flags) { FGrowth.push_back(flags); };
    Show(FRecord.Moves.size());
}

void TGameReplay::Show(std::size_t moves)
{
    moves = std::min(moves, FRecord.Moves.size());
    while (Shown() > moves)
        FSpace.TakeBackTurn();
    while (Shown() < moves) {
        const TSpaceTurn &move = FRecord.Moves[Shown()];
        const std::size_t before = Shown();
        FSpace.MakeTurn(move.X, move.Y, move.Color);
        if (Shown() == before)
            break; // a record not read from a file may hold a move the board refuses
    }
}
