// The frozen engine's copy (see BaselineEngine.h). This line keeps its text apart from the current
// engine's header of the same name: g++ takes two #pragma once files with the same text and time for one.
#pragma once

#include "Board.h"
#include "Level.h"
#include "SearchControl.h"
#include "TransTable.h"

#include <array>
#include <cstdint>
#include <random>
#include <vector>

// Principal-variation search with iterative deepening over the few moves that matter: near the marks,
// ordered by threat, table move, killers and history; answers forced by a four are searched one ply
// deeper so that a line of fours is never cut off in the middle.
class TAlphaBeta
{
public:
    static constexpr std::int32_t Win = 1000000;
    static constexpr std::int32_t WinThreshold = Win - 1000;

    struct TResult {
        int Move = -1;
        std::int32_t Score = 0;
        int Depth = 0;
    };

    TAlphaBeta(TBoard &board, TTransTable &table, TSearchControl &control, const TLevelSettings &level,
               std::mt19937 &random);

    // Searches the given root moves, best first, until the budget runs out or the depth cap is met.
    TResult Run(std::vector<int> rootMoves);

private:
    std::int32_t Search(int depth, std::int32_t alpha, std::int32_t beta, int ply);
    void OrderedMoves(int ply, int ttMove, std::vector<int> &moves, bool &forced);
    void Reward(int ply, int move, int depth);
    std::int32_t RootScores(int depth, std::vector<int> &moves, std::vector<std::int32_t> &scores);

    static constexpr int MaxPly = 64;

    struct TRated {
        std::int64_t Score;
        int Cell;
    };

    TBoard &FBoard;
    TTransTable &FTable;
    TSearchControl &FControl;
    TLevelSettings FLevel;
    std::mt19937 &FRandom;
    std::array<std::array<int, 2>, MaxPly + 1> FKillers{};
    std::vector<std::int32_t> FHistory;
    std::vector<std::vector<int>> FMoveBuffers;
    std::vector<std::vector<TRated>> FRated;
};
