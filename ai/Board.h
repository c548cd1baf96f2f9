#pragma once

#include "CellSet.h"
#include "EvaluationNet.h"
#include "PatternTable.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// What a move on a cell does for one colour, all four lines taken together; stronger is larger.
enum TThreat : std::uint8_t {
    thNone,
    thThree,       // makes an open three
    thFour,        // makes a four
    thDoubleThree, // two open threes
    thFourThree,   // a four and an open three
    thOpenFour,    // an open four or two fours: five next move whatever the reply
    thFive,
    thCount
};

// The search's board: a fixed window of the unbounded plane with a wall band around it. Every cell keeps,
// for each of the four lines through it, the code of its eight neighbours; a move rewrites the 32 codes it
// touches and re-rates only those cells, so evaluation and threat look-ups never rescan the board. Taking
// a move back copies back what the move changed, newest first, and looks nothing up.
class TBoard
{
public:
    static constexpr int Side = 128;
    static constexpr int Margin = 5; // as wide as a line code reaches: four cells, five under exactly five
    static constexpr int Cells = Side * Side;
    static constexpr int Steps[4] = {1, Side, Side + 1, Side - 1};

    // Cells outside [left, right) x [top, bottom) of the window are walls from the start: the edges of
    // a sized board, or the ends of 32 bits.
    TBoard();
    TBoard(int left, int top, int right, int bottom, TRule rule = rlFiveOrMore);

    static int Index(int x, int y) { return y * Side + x; }
    static int X(int cell) { return cell % Side; }
    static int Y(int cell) { return cell / Side; }
    static bool InWindow(int x, int y)
    {
        return x >= Margin && y >= Margin && x < Side - Margin && y < Side - Margin;
    }

    // Set-up: a wall before any mark is placed keeps the incremental state exact. A wall is never taken
    // back, and neither is a mark placed before it (what the wall changed is not recorded).
    void SetWall(int cell);
    void Place(int cell);
    // Takes back the last Place.
    void Undo();

    int SideToMove() const { return FSideToMove; }
    void SetSideToMove(int side) { FSideToMove = side; }
    std::uint8_t Stone(int cell) const { return FStone[cell]; }
    bool IsEmpty(int cell) const { return FStone[cell] == stEmpty; }
    bool IsCandidate(int cell) const { return FStone[cell] == stEmpty && FNear[cell] > 0; }
    std::uint64_t Key() const { return FKey; }
    int MoveCount() const { return static_cast<int>(FHistory.size()); }
    int LastMove() const { return FHistory.empty() ? -1 : FHistory.back().Cell; }
    int StoneCount() const { return FStoneCount; }

    TThreat Threat(int side, int cell) const { return FRating[cell][side].Threat; }
    std::int32_t Value(int side, int cell) const { return FRating[cell][side].Value; }
    TPattern Pattern(int side, int cell, int direction) const
    {
        return FPatterns.Get(side, FCode[cell * 4 + direction]);
    }
    // Empty cells where `side` has a move of this kind.
    int ThreatCount(int side, TThreat threat) const { return FSums.ThreatCount[side][threat]; }
    bool HasThreatAtLeast(int side, TThreat threat) const;

    // Empty cells within two of a mark, inside the window, in board order.
    void Candidates(std::vector<int> &cells) const;
    // The same cells in no fixed order, kept up to date by every move: for the search's inner nodes.
    const TCellSet<Cells> &CandidateSet() const { return FCandidates; }
    // Cells where `side` makes five; looked for on the lines through the last move first.
    void FivePoints(int side, std::vector<int> &cells) const;
    // Cells where `side` plays a threat of at least `threat`; from three up these are kept in a set, so
    // the answer costs as much as there are threats, not as the area is large. No fixed order.
    void CellsWithThreat(int side, TThreat threat, std::vector<int> &cells) const;

    // Positive when the side to move stands better. With `combinations` (the strong level) the network
    // trained on game results over NetInputs; without, the hand-set values of the shapes alone.
    std::int32_t Evaluate(bool combinations = true) const;
    // What Evaluate would say after a mark of the side to move on `cell`, worked out without placing it, so
    // that the search's quiet leaves cost no move and no undo. Empty where the search looks further instead
    // of evaluating: when after the mark either side has a cell that makes five, or the side then to move
    // has one that makes an open four or a double threat that wins (with `combinations`).
    std::optional<std::int32_t> EvaluateAfter(int cell, bool combinations = true) const;
    // The side to move has a four-three or a double three and the opponent no move that makes a four: his
    // one reply blocks one of the two threats, and the other becomes an open four. A win in four plies.
    bool DoubleThreatWins() const { return DoubleThreatWins(FSums, FSideToMove); }
    // What the strong level's evaluation reads, the side to move first: per colour, the lines of each
    // shape from a dead two to an open four it could make and the cells of each threat from a three to an
    // open four; then whether the side to move has a four-three the opponent has no four against, and
    // whether the opponent has an open four the side to move has no four against.
    using TNetInputs = std::array<float, TEvaluationNet::Inputs>;
    TNetInputs NetInputs() const { return NetInputs(FSums, FSideToMove); }

private:
    // How many lines of each shape from a dead two to an open four: three shapes to a word, 21 bits each,
    // more than the window has lines.
    using TShapeCounts = std::array<std::int64_t, 2>;
    // What an empty cell is worth to one colour: the hand-set value, the threat, the shapes of its lines.
    struct TCellRating {
        std::int32_t Value = 0;
        TThreat Threat = thNone;
        TShapeCounts Shapes{};
    };
    // A cell's state before a move changed it, so that taking the move back copies it back instead of
    // looking every pattern up again.
    struct TChange {
        std::int32_t Cell;
        std::int8_t Direction; // -1: the cell the mark went on, whose lines did not change
        TPattern Red, Blue;
        std::array<TCellRating, 2> Rating;
    };
    // What the board keeps summed over all empty cells, per colour: the evaluation reads only these.
    struct TSums {
        std::array<std::int64_t, 2> Total;
        // The lines of each shape the colour could make.
        std::array<TShapeCounts, 2> Shapes;
        std::array<std::array<int, thCount>, 2> ThreatCount;
    };
    struct THistoryEntry {
        int Cell;
        int MinX, MinY, MaxX, MaxY;
        std::size_t ChangesBegin;
        TSums Sums;
    };

    static std::int32_t Evaluate(const TSums &sums, int me, bool combinations);
    static bool DoubleThreatWins(const TSums &sums, int me);
    static TNetInputs NetInputs(const TSums &sums, int me);

    void SetStone(int cell, std::uint8_t stone, bool keepChanges);
    void SetCodes(int cell, std::uint8_t stone);
    void Rate(int cell);
    void Recombine(int cell, int sides = 3);
    void Restore(const TChange &change);
    void Unrate(int cell);
    void Approach(int cell);
    void Leave(int cell);

    const TPatternTable &FPatterns;
    int FReach; // cells on each side of a line that its code holds
    std::array<std::uint8_t, Cells> FStone{};
    std::array<std::uint8_t, Cells> FNear{};
    std::array<std::uint32_t, Cells * 4> FCode{};
    // The pattern of each line of an empty cell, for red then blue; stale for occupied cells.
    std::array<TPattern, Cells * 8> FLinePattern{};
    // Red's and blue's rating of each empty cell; zero for occupied cells.
    std::array<std::array<TCellRating, 2>, Cells> FRating{};
    TSums FSums{};
    std::vector<THistoryEntry> FHistory;
    std::vector<TChange> FChanges;
    TCellSet<Cells> FCandidates;
    std::array<TCellSet<Cells>, 2> FThreatCells; // at least a three
    std::uint64_t FKey = 0;
    int FSideToMove = 0;
    int FStoneCount = 0;
    int FMinX = Side, FMinY = Side, FMaxX = -1, FMaxY = -1;
};
