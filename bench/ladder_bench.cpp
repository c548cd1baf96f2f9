// The levels against each other and against a casual human stand-in (TCasualPlayer), from fixed seeds.
// The first five wins and ends the game; a game with no five in MaxPlies moves is a draw. Each pairing
// plays its games in pairs from the same opening, each side first in one of the pair. Pick one pairing with
// --benchmark_filter=Ladder/casual_vs_easy (and so on).
#include "CasualPlayer.h"
#include "Engine.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <random>

namespace
{
// The pairings without the strong level take a second or two, so they play more games and their
// figures move less from one set of seeds to the next.
constexpr int Games = 40;
constexpr int QuickGames = 200;
constexpr int MaxPlies = 120;
// The easy and medium levels cap their own time well below this; the strong one is held to a short
// budget to keep the ladder affordable, which makes it weaker than in the window.
constexpr TSearchLimits LevelLimits{1000, 64};
constexpr TSearchLimits StrongLimits{200, 64};

// One side of a game: the casual stand-in, or the engine at a level.
class TSeat
{
public:
    static constexpr int Casual = -1;

    TSeat(int who, std::uint32_t seed)
    {
        if (who == Casual)
            FCasual.emplace(seed);
        else
            FEngine = std::make_unique<TEngine>(static_cast<TLevel>(who), seed);
    }

    TMove ChooseMove(const TPosition &position)
    {
        if (FCasual)
            return FCasual->ChooseMove(position);
        return FEngine->ChooseMove(position, FEngine->Level() == lvStrong ? StrongLimits : LevelLimits);
    }

private:
    std::optional<TCasualPlayer> FCasual;
    std::unique_ptr<TEngine> FEngine;
};

// One red and one blue mark near the centre, so that games differ from the first move; red, the side
// that moves first after them, is the one called first.
TPosition Opening(std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> near(-2, 2);
    TPosition position;
    while (position.MarkCount() < 2) {
        // One draw after the other: the order of a call's arguments is the compiler's choice.
        const int x = near(random);
        const int y = near(random);
        position.Play(x, y, position.SideToMove());
    }
    return position;
}

// 1 when `a` scores first, 2 when `b` does, 0 for a draw.
int PlayGame(int a, int b, int game, benchmark::State &state)
{
    TPosition position = Opening(static_cast<std::uint32_t>(2000 + game / 2));
    const bool aIsRed = game % 2 == 0;
    TSeat seatA(a, static_cast<std::uint32_t>(3 * game + 1)),
        seatB(b, static_cast<std::uint32_t>(3 * game + 2));
    for (int ply = 0; ply < MaxPlies; ++ply) {
        const bool aMoves = (position.SideToMove() == TPosition::Red) == aIsRed;
        const TMove move = (aMoves ? seatA : seatB).ChooseMove(position);
        const auto result = position.Play(move.x, move.y, position.SideToMove());
        if (!result.Accepted) {
            state.SkipWithError("a player chose a taken cell");
            return 0;
        }
        if (!result.Scored.empty())
            return aMoves ? 1 : 2;
    }
    return 0;
}

void BM_Ladder(benchmark::State &state, int a, int b, int count)
{
    int aWins = 0, bWins = 0, draws = 0;
    for (auto _ : state)
        for (int game = 0; game < count; ++game) {
            const int winner = PlayGame(a, b, game, state);
            aWins += winner == 1;
            bWins += winner == 2;
            draws += winner == 0;
        }
    const double games = aWins + bWins + draws;
    state.counters["games"] = games;
    state.counters["first_named_wins_pct"] = 100.0 * aWins / games;
    state.counters["second_named_wins_pct"] = 100.0 * bWins / games;
    state.counters["draws_pct"] = 100.0 * draws / games;
}
BENCHMARK_CAPTURE(BM_Ladder, casual_vs_easy, TSeat::Casual, lvEasy, QuickGames)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_Ladder, casual_vs_medium, TSeat::Casual, lvMedium, QuickGames)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_Ladder, medium_vs_easy, lvMedium, lvEasy, QuickGames)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_Ladder, strong_vs_medium, lvStrong, lvMedium, Games)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
} // namespace

BENCHMARK_MAIN();
