#pragma once

#include "CellValue.h"
#include "Move.h"
#include "Rule.h"
#include "StoredArea.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

// A position of the scoring game as the engine's callers know it: marks anywhere in 32-bit coordinates,
// scored cells, the side to move and where a mark may go: anywhere in 32 bits, only inside the board's
// stored area (which grows as the window's board does), or, for the Gomocup program, on a board with
// real edges. Cell values are the board's.
class TPosition
{
public:
    static constexpr std::int32_t Empty = cvEmpty;
    static constexpr std::int32_t Red = cvRed;
    static constexpr std::int32_t Blue = cvBlue;
    static constexpr std::int32_t RedScored = cvRedScored;
    static constexpr std::int32_t BlueScored = cvBlueScored;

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
    // Marks only inside the window's stored area, which every played mark grows as it grows the board.
    void KeepToStoredArea() { FArea = TStoredArea{}; }
    // The same, starting from an area already grown (a position rebuilt after moves were taken back).
    void KeepToStoredArea(const TStoredArea &area) { FArea = area; }
    const std::optional<TStoredArea> &StoredArea() const { return FArea; }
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

    // Which lines win for FivePoints, MakesFive and the engine; Play always scores five or more.
    void SetRule(TRule rule) { FRule = rule; }
    TRule Rule() const { return FRule; }

    // Cells where `colour` would make a winning line right now, over the whole board.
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
    std::optional<TStoredArea> FArea;
    std::int32_t FWidth = 0;
    std::int32_t FHeight = 0;
    std::int32_t FRedPoints = 0;
    std::int32_t FBluePoints = 0;
    TRule FRule = rlFiveOrMore;
};
