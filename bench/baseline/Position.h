// The frozen engine's copy (see BaselineEngine.h). This line keeps its text apart from the current
// engine's header of the same name: g++ takes two #pragma once files with the same text and time for one.
#pragma once

#include "Move.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

// A position of the scoring game as the engine's callers know it: marks anywhere in 32-bit coordinates,
// scored cells, the side to move and, for the Gomocup program, an optional board with real edges.
// Cell values are the board's: 0 empty, 4 red, 8 blue, 14 and 18 scored red and blue.
class TPosition
{
public:
    static constexpr std::int32_t Empty = 0;
    static constexpr std::int32_t Red = 4;
    static constexpr std::int32_t Blue = 8;
    static constexpr std::int32_t RedScored = 14;
    static constexpr std::int32_t BlueScored = 18;

    struct TPlayResult {
        bool Accepted = false;     // false for a taken cell, a cell off the board or a bad colour
        std::vector<TMove> Scored; // cells that turned into scored marks, the new mark among them
    };

    // Stores a value without applying the rules: for rebuilding a position read from elsewhere.
    void SetCell(std::int32_t x, std::int32_t y, std::int32_t value);
    std::int32_t GetCell(std::int32_t x, std::int32_t y) const;

    // A move under the rules of the scoring game: every line of five or more through it scores.
    TPlayResult Play(std::int32_t x, std::int32_t y, std::int32_t colour);

    std::int32_t SideToMove() const { return FSideToMove; }
    void SetSideToMove(std::int32_t colour) { FSideToMove = colour; }
    std::optional<TMove> LastMove() const { return FLastMove; }
    void SetLastMove(std::optional<TMove> move) { FLastMove = move; }

    // A finite board [0, width) x [0, height); unset means the unbounded board.
    void SetBounds(std::int32_t width, std::int32_t height);
    bool Bounded() const { return FWidth > 0; }
    std::int32_t Width() const { return FWidth; }
    std::int32_t Height() const { return FHeight; }
    bool OnBoard(std::int64_t x, std::int64_t y) const;

    std::int32_t Points(std::int32_t colour) const;
    std::size_t MarkCount() const { return FCells.size(); }

    template <typename F> void ForEachCell(F &&f) const
    {
        for (const auto &[key, value] : FCells)
            f(TMove{KeyX(key), KeyY(key)}, value);
    }

    // Cells where `colour` would make a line of five or more right now, over the whole board.
    std::vector<TMove> FivePoints(std::int32_t colour) const;
    bool MakesFive(std::int32_t x, std::int32_t y, std::int32_t colour) const;

private:
    static std::uint64_t Key(std::int32_t x, std::int32_t y);
    static std::int32_t KeyX(std::uint64_t key) { return static_cast<std::int32_t>(key >> 32); }
    static std::int32_t KeyY(std::uint64_t key) { return static_cast<std::int32_t>(key & 0xffffffffu); }
    std::int32_t GetWide(std::int64_t x, std::int64_t y) const;

    std::unordered_map<std::uint64_t, std::int32_t> FCells;
    std::int32_t FSideToMove = Red;
    std::optional<TMove> FLastMove;
    std::int32_t FWidth = 0;
    std::int32_t FHeight = 0;
    std::int32_t FRedPoints = 0;
    std::int32_t FBluePoints = 0;
};
