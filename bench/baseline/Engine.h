// The frozen engine's copy (see BaselineEngine.h). This line keeps its text apart from the current
// engine's header of the same name: g++ takes two #pragma once files with the same text and time for one.
#pragma once

#include "Level.h"
#include "Move.h"
#include "Position.h"
#include "SearchLimits.h"
#include "TransTable.h"

#include <atomic>
#include <cstdint>
#include <random>

// How the last move was found.
enum TMoveSource : std::int32_t {
    msOpening, // no marks near: the centre, or the empty cell nearest to it
    msFive,    // a line of five or more
    msBlock,   // the opponent's only cell to five
    msVcf,     // a forced win by fours
    msVct,     // a forced win by fours and threes
    msSearch,  // alpha-beta
};

struct TSearchStats {
    TMoveSource Source = msOpening;
    std::int64_t Nodes = 0;
    std::int32_t Depth = 0;
    std::int32_t Score = 0;
    double Milliseconds = 0;
    std::size_t TableBytes = 0;
};

// The computer player. One engine serves one game at a time from one thread; its transposition table
// outlives a move so the next search starts warm.
class TEngine
{
public:
    explicit TEngine(TLevel level = lvStrong, std::uint32_t seed = 1);

    void SetLevel(TLevel level) { FLevel = level; }
    TLevel Level() const { return FLevel; }
    // Forgets what earlier searches learnt; the choices of a fresh engine with the same seed repeat.
    void NewGame(std::uint32_t seed = 1);

    // A move for the side to move; always an empty cell on the board. Returns within the time budget,
    // or soon after `stop` is set, with the best move found so far.
    TMove ChooseMove(const TPosition &position, const TSearchLimits &limits, const std::atomic<bool> &stop);
    TMove ChooseMove(const TPosition &position, const TSearchLimits &limits = {});

    const TSearchStats &LastStats() const { return FStats; }

private:
    TMove Opening(const TPosition &position) const;

    TLevel FLevel;
    TTransTable FTable;
    std::mt19937 FRandom;
    TSearchStats FStats;
};
