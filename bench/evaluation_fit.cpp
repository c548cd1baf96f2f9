// Fits the strong level's evaluation (the tables between FITTED_BEGIN and FITTED_END in ai/Board.cpp) to the
// results of games, by logistic regression of who won on the shapes of each position (Texel's method).
//
//   evaluation_fit play FIRST COUNT NODES [SIDE] > rows.txt
//       Self-play games FIRST .. FIRST+COUNT-1 of the strong level at NODES positions a move, each from an
//       opening of 3 to 5 random marks within three cells of the centre, on the unbounded board or on a
//       SIDE x SIDE one. Writes one line per quiet position: the game, the side to move's result (1 won,
//       0 lost, 0.5 drawn), then the features below.
//   evaluation_fit fit rows.txt... > tables.txt
//       Fits the weights on nine games in ten, reports the loss of the hand-set evaluation and of the fit on
//       the tenth, and prints the tables in the engine's units.
//
// The tables of ai/Board.cpp come from games 30000-30936 and 40000-40775 on 20 x 20 at 50,000 nodes a move,
// played with the tables before them, each range in a process of its own, and fitted to those alone:
//   evaluation_fit play 30000 937 50000 20 > a.txt; evaluation_fit play 40000 776 50000 20 > b.txt
//   evaluation_fit fit a.txt b.txt
// The tables before them came from two rounds of 639 games on both boards; in self-play at equal nodes the
// fit on more games beat them a little on both boards (the README has the figures).
#include "Board.h"
#include "Engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The side to move is "me". Per empty cell and line, the pattern either side would make there; per empty
// cell, the threat: the differences of both sides' counts, then the side to move's own counts (what moving
// first is worth), then the two combinations the hand-set evaluation adds.
enum TFeature {
    fPatternDifference = 0, // ptOne .. ptOpenFour: 7
    fThreatDifference = 7,  // thDoubleThree .. thOpenFour: 3
    fPatternTempo = 10,     // ptDeadTwo .. ptOpenFour: 6 (ptOne is everywhere)
    fThreatTempo = 16,      // thDoubleThree .. thOpenFour: 3
    fFourThree = 19,        // a four-three of mine and no four of his
    fOpenFourAgainst = 20,  // his move to an open four and no four of mine
    fCount = 21
};

void Features(const TBoard &board, double (&features)[fCount])
{
    const int me = board.SideToMove(), other = 1 - me;
    double patterns[2][ptCount] = {}, threats[2][thCount] = {};
    int left = TBoard::Side, top = TBoard::Side, right = -1, bottom = -1;
    for (int cell = 0; cell < TBoard::Cells; ++cell)
        if (board.Stone(cell) == stRed || board.Stone(cell) == stBlue) {
            left = std::min(left, TBoard::X(cell));
            right = std::max(right, TBoard::X(cell));
            top = std::min(top, TBoard::Y(cell));
            bottom = std::max(bottom, TBoard::Y(cell));
        }
    // Farther cells hold only ptOne lines, the same for both sides.
    for (int y = top - 4; y <= bottom + 4; ++y)
        for (int x = left - 4; x <= right + 4; ++x) {
            const int cell = TBoard::Index(x, y);
            if (!board.IsEmpty(cell))
                continue;
            for (int side = 0; side < 2; ++side) {
                for (int d = 0; d < 4; ++d)
                    patterns[side][board.Pattern(side, cell, d)] += 1;
                threats[side][board.Threat(side, cell)] += 1;
            }
        }
    for (int p = ptOne; p <= ptOpenFour; ++p)
        features[fPatternDifference + p - ptOne] = patterns[me][p] - patterns[other][p];
    for (int t = thDoubleThree; t <= thOpenFour; ++t)
        features[fThreatDifference + t - thDoubleThree] = threats[me][t] - threats[other][t];
    for (int p = ptDeadTwo; p <= ptOpenFour; ++p)
        features[fPatternTempo + p - ptDeadTwo] = patterns[me][p];
    for (int t = thDoubleThree; t <= thOpenFour; ++t)
        features[fThreatTempo + t - thDoubleThree] = threats[me][t];
    features[fFourThree] = board.HasThreatAtLeast(me, thFourThree) && !board.HasThreatAtLeast(other, thFour);
    features[fOpenFourAgainst] =
        board.HasThreatAtLeast(other, thOpenFour) && !board.HasThreatAtLeast(me, thFour);
}

int Play(int first, int count, std::int64_t nodes, int side)
{
    const int centre = side > 0 ? side / 2 : 0;
    for (int game = first; game < first + count; ++game) {
        std::mt19937 random(static_cast<std::uint32_t>(game) * 7919u + 13);
        std::uniform_int_distribution<int> near(-3, 3);
        TPosition position;
        if (side > 0)
            position.SetBounds(side, side);
        std::vector<TMove> moves;
        const int openingMarks = 3 + game % 3;
        while (static_cast<int>(moves.size()) < openingMarks) {
            const TMove move{centre + near(random), centre + near(random)};
            if (std::find(moves.begin(), moves.end(), move) != moves.end())
                continue;
            moves.push_back(move);
            position.Play(move.x, move.y, position.SideToMove());
        }
        TEngine red(lvStrong, static_cast<std::uint32_t>(game));
        TEngine blue(lvStrong, static_cast<std::uint32_t>(game) + 1);
        TSearchLimits limits;
        limits.TimeMs = 1 << 30;
        limits.MaxNodes = nodes;
        int winner = -1; // 0 red, 1 blue
        for (int ply = 0; ply < 150 && winner < 0; ++ply) {
            const std::int32_t colour = position.SideToMove();
            const TMove move = (colour == TPosition::Red ? red : blue).ChooseMove(position, limits);
            if (!position.Play(move.x, move.y, colour).Scored.empty())
                winner = colour == TPosition::Red ? 0 : 1;
            moves.push_back(move);
        }
        // The same game on the search's board; positions where a five is one move away are not quiet.
        const int offset = TBoard::Side / 2 - centre;
        auto board = side > 0 ? std::make_unique<TBoard>(offset, offset, offset + side, offset + side)
                              : std::make_unique<TBoard>();
        for (std::size_t i = 0; i + 1 < moves.size(); ++i) {
            board->Place(TBoard::Index(moves[i].x + offset, moves[i].y + offset));
            const int me = board->SideToMove();
            if (static_cast<int>(i) + 1 < openingMarks || board->ThreatCount(me, thFive) > 0 ||
                board->ThreatCount(1 - me, thFive) > 0 || board->ThreatCount(me, thOpenFour) > 0)
                continue;
            double features[fCount];
            Features(*board, features);
            std::printf("%d %.1f", game, winner < 0 ? 0.5 : winner == me ? 1.0 : 0.0);
            for (double value : features)
                std::printf(" %g", value);
            std::printf("\n");
        }
        std::fflush(stdout);
    }
    return 0;
}

struct TRow {
    int Game = 0;
    double Result = 0;
    double Features[fCount] = {};
};

double Sigmoid(double x)
{
    return 1 / (1 + std::exp(-x));
}

double Loss(const std::vector<TRow> &rows, const double (&weights)[fCount], double scale)
{
    double loss = 0;
    for (const TRow &row : rows) {
        double score = 0;
        for (int j = 0; j < fCount; ++j)
            score += weights[j] * row.Features[j];
        const double p = std::clamp(Sigmoid(score * scale), 1e-9, 1 - 1e-9);
        loss -= row.Result * std::log(p) + (1 - row.Result) * std::log(1 - p);
    }
    return rows.empty() ? 0 : loss / static_cast<double>(rows.size());
}

int Fit(int files, char **paths)
{
    std::vector<TRow> training, check;
    for (int i = 0; i < files; ++i) {
        std::ifstream in(paths[i]);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            TRow row;
            fields >> row.Game >> row.Result;
            for (double &value : row.Features)
                fields >> value;
            if (fields)
                (row.Game % 10 == 0 ? check : training).push_back(row);
        }
    }
    if (training.empty()) {
        std::fprintf(stderr, "no positions read\n");
        return 1;
    }
    // The hand-set evaluation in these terms: the side to move's shapes count a fifth more.
    const double handSet[fCount] = {1,   4,   12,  10,   48,  56, 900, 260, 700,  400, 0.8,
                                    2.4, 2.0, 9.6, 11.2, 180, 52, 140, 80,  3000, -800};
    // The scale that turns engine units into the logit of winning, best for the hand-set evaluation; the
    // fit is printed in the same units, so that it sits beside the search's other constants.
    double scale = 0, best = 1e9;
    for (double k = 1e-5; k < 0.1; k *= 1.05)
        if (const double loss = Loss(training, handSet, k); loss < best) {
            best = loss;
            scale = k;
        }
    std::printf("# positions: %zu to fit, %zu to check\n", training.size(), check.size());
    std::printf("# hand-set evaluation: loss %.4f, on the check positions %.4f\n", best,
                Loss(check, handSet, scale));
    // Adam on features scaled to unit size, from the hand-set weights.
    double size[fCount] = {};
    for (const TRow &row : training)
        for (int j = 0; j < fCount; ++j)
            size[j] += row.Features[j] * row.Features[j];
    double weights[fCount], moment[fCount] = {}, energy[fCount] = {};
    for (int j = 0; j < fCount; ++j) {
        size[j] = std::sqrt(size[j] / static_cast<double>(training.size()));
        // A feature that never occurs (the side to move's open four: such positions are not quiet) stays 0.
        weights[j] = size[j] > 1e-9 ? handSet[j] * scale * size[j] : 0;
        size[j] = std::max(size[j], 1e-9);
    }
    for (int step = 1; step <= 3000; ++step) {
        double gradient[fCount] = {};
        for (const TRow &row : training) {
            double score = 0;
            for (int j = 0; j < fCount; ++j)
                score += weights[j] * row.Features[j] / size[j];
            const double error = Sigmoid(score) - row.Result;
            for (int j = 0; j < fCount; ++j)
                gradient[j] += error * row.Features[j] / size[j];
        }
        for (int j = 0; j < fCount; ++j) {
            if (size[j] <= 1e-9)
                continue;
            const double g = gradient[j] / static_cast<double>(training.size()) + 1e-4 * weights[j];
            moment[j] = 0.9 * moment[j] + 0.1 * g;
            energy[j] = 0.999 * energy[j] + 0.001 * g * g;
            weights[j] -= 0.01 * (moment[j] / (1 - std::pow(0.9, step))) /
                          (std::sqrt(energy[j] / (1 - std::pow(0.999, step))) + 1e-8);
        }
    }
    double fitted[fCount];
    for (int j = 0; j < fCount; ++j)
        fitted[j] = weights[j] / size[j] / scale;
    std::printf("# fitted: loss %.4f, on the check positions %.4f\n", Loss(training, fitted, scale),
                Loss(check, fitted, scale));
    const auto unit = [&](int j) { return static_cast<long>(std::lround(fitted[j])); };
    std::printf(
        "constexpr std::int32_t FittedPattern[ptCount] = {0, %ld, %ld, %ld, %ld, %ld, %ld, %ld, 0};\n",
        unit(0), unit(1), unit(2), unit(3), unit(4), unit(5), unit(6));
    std::printf("constexpr std::int32_t FittedThreat[thCount] = {0, 0, 0, %ld, %ld, %ld, 0};\n", unit(7),
                unit(8), unit(9));
    std::printf("constexpr std::int32_t TempoPattern[ptCount] = {0, 0, %ld, %ld, %ld, %ld, %ld, %ld, 0};\n",
                unit(10), unit(11), unit(12), unit(13), unit(14), unit(15));
    std::printf("constexpr std::int32_t TempoThreat[thCount] = {0, 0, 0, %ld, %ld, %ld, 0};\n", unit(16),
                unit(17), unit(18));
    std::printf("constexpr std::int32_t FittedFourThree = %ld;\n", unit(19));
    std::printf("constexpr std::int32_t FittedOpenFourAgainst = %ld;\n", unit(20));
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "play" && argc >= 5)
        return Play(std::atoi(argv[2]), std::atoi(argv[3]), std::atoll(argv[4]),
                    argc > 5 ? std::atoi(argv[5]) : 0);
    if (mode == "fit" && argc >= 3)
        return Fit(argc - 2, argv + 2);
    std::fprintf(stderr, "usage: evaluation_fit play FIRST COUNT NODES [SIDE] | fit ROWS...\n");
    return 2;
}
