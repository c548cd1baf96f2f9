#include "AlphaBeta.h"

#include <algorithm>
#include <optional>

namespace
{
constexpr std::int32_t Infinity = TAlphaBeta::Win + 1;
constexpr std::size_t RootWidthFactor = 2;
// Iterations start until this share of the time the search had is spent: a later one is rarely finished,
// and its time is better left unspent than spent on a half-searched first move. Against the frozen engine
// at 1 s a move on the Gomocup program's 20 x 20 board, starting them up to 70 % scored 40 % over 80 games,
// up to 40 % scored 55 %; on the window's board the two were within noise.
constexpr double LastIterationShare = 0.4;

bool MakesFour(TThreat threat)
{
    return threat == thFour || threat == thFourThree || threat == thOpenFour;
}

// Win scores count plies from the root; the table keeps them counted from the stored node.
std::int32_t ToTable(std::int32_t score, int ply)
{
    if (score > TAlphaBeta::WinThreshold)
        return score + ply;
    if (score < -TAlphaBeta::WinThreshold)
        return score - ply;
    return score;
}

std::int32_t FromTable(std::int32_t score, int ply)
{
    if (score > TAlphaBeta::WinThreshold)
        return score - ply;
    if (score < -TAlphaBeta::WinThreshold)
        return score + ply;
    return score;
}
} // namespace

TAlphaBeta::TAlphaBeta(TBoard &board, TTransTable &table, TSearchControl &control,
                       const TLevelSettings &level, std::mt19937 &random)
    : FBoard(board), FTable(table), FControl(control), FLevel(level), FRandom(random)
{
    FHistory.assign(static_cast<std::size_t>(TBoard::Cells) * 2, 0);
    // Every buffer a node needs is here before the search starts: no node allocates.
    FMoveBuffers.resize(MaxPly + 2);
    FRated.resize(MaxPly + 2);
    for (auto &buffer : FMoveBuffers)
        buffer.reserve(512);
    for (auto &buffer : FRated)
        buffer.reserve(512);
    for (auto &killers : FKillers)
        killers = {-1, -1};
}

void TAlphaBeta::OrderedMoves(int ply, int ttMove, std::vector<int> &moves, bool &forced)
{
    const int me = FBoard.SideToMove(), other = 1 - me;
    forced = false;
    bool defending = false;
    if (FBoard.ThreatCount(other, thFive) > 0) {
        FBoard.FivePoints(other, moves);
        forced = true;
        return;
    }
    std::vector<TRated> &rated = FRated[static_cast<std::size_t>(ply)];
    rated.clear();
    const int historyBase = me * TBoard::Cells;
    auto rate = [&](int cell) {
        std::int64_t score = std::int64_t{FBoard.Value(me, cell)} * 5 / 4 + FBoard.Value(other, cell);
        score += FHistory[static_cast<std::size_t>(historyBase + cell)] / 64;
        if (cell == ttMove)
            score += std::int64_t{1} << 40;
        else if (cell == FKillers[ply][0] || cell == FKillers[ply][1])
            score += std::int64_t{1} << 30;
        rated.push_back({score, cell});
    };
    if (FBoard.ThreatCount(other, thOpenFour) > 0) {
        // The opponent makes an open four next: only a block of it or a four of ours can matter.
        std::vector<int> &cells = FMoveBuffers[MaxPly + 1];
        FBoard.CellsWithThreat(other, thFour, cells);
        for (int cell : cells)
            if (MakesFour(FBoard.Threat(other, cell)))
                rate(cell);
        FBoard.CellsWithThreat(me, thFour, cells);
        for (int cell : cells)
            if (MakesFour(FBoard.Threat(me, cell)) && !MakesFour(FBoard.Threat(other, cell)))
                rate(cell);
        defending = true;
    } else {
        const TCellSet<TBoard::Cells> &candidates = FBoard.CandidateSet();
        for (int i = 0; i < candidates.Size(); ++i)
            rate(candidates[i]);
    }
    // Ties go by cell so that the order never depends on how the candidate set was shuffled.
    const auto better = [](const TRated &a, const TRated &b) {
        return a.Score != b.Score ? a.Score > b.Score : a.Cell < b.Cell;
    };
    std::size_t width = rated.size();
    if (!defending && ply > 0)
        width = std::min<std::size_t>(width, static_cast<std::size_t>(FLevel.Width));
    std::partial_sort(rated.begin(), rated.begin() + static_cast<std::ptrdiff_t>(width), rated.end(), better);
    moves.clear();
    for (std::size_t i = 0; i < width; ++i)
        moves.push_back(rated[i].Cell);
}

void TAlphaBeta::Reward(int ply, int move, int depth)
{
    if (FKillers[ply][0] != move) {
        FKillers[ply][1] = FKillers[ply][0];
        FKillers[ply][0] = move;
    }
    std::int32_t &history = FHistory[static_cast<std::size_t>(FBoard.SideToMove() * TBoard::Cells + move)];
    history = std::min<std::int32_t>(history + depth * depth, 1 << 24);
}

std::int32_t TAlphaBeta::Search(int depth, std::int32_t alpha, std::int32_t beta, int ply)
{
    if (FControl.Tick())
        return 0;
    const int me = FBoard.SideToMove(), other = 1 - me;
    if (FBoard.ThreatCount(me, thFive) > 0)
        return Win - ply;
    const bool mustBlock = FBoard.ThreatCount(other, thFive) > 0;
    if (mustBlock && FBoard.ThreatCount(other, thFive) > 1)
        return -(Win - ply - 1);
    if (!mustBlock && FBoard.ThreatCount(me, thOpenFour) > 0)
        return Win - ply - 2;
    // The strong level knows a won double threat for what it is; the medium one judges it by its shapes
    // and so misses it beyond its horizon, as a club player would.
    if (!mustBlock && FLevel.Combinations && FBoard.DoubleThreatWins())
        return Win - ply - 4;
    if (ply >= MaxPly || (depth <= 0 && !mustBlock))
        return FBoard.Evaluate(FLevel.Combinations);

    const std::int32_t alphaIn = alpha;
    int ttMove = -1;
    if (const TTransTable::TEntry *entry = FTable.Probe(FBoard.Key())) {
        ttMove = entry->Move;
        if (entry->Depth >= depth) {
            const std::int32_t score = FromTable(entry->Score, ply);
            const TBound bound = static_cast<TBound>(entry->BoundAndAge & 3);
            if (bound == bdExact || (bound == bdLower && score >= beta) ||
                (bound == bdUpper && score <= alpha))
                return score;
        }
    }

    std::vector<int> &moves = FMoveBuffers[ply];
    bool forced = false;
    OrderedMoves(ply, ttMove, moves, forced);
    if (moves.empty())
        return FBoard.Evaluate(FLevel.Combinations);
    // A forced block costs no depth: the line it answers is still being played out.
    const int childDepth = forced ? depth : depth - 1;

    std::int32_t best = -Infinity;
    int bestMove = moves.front();
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const int move = moves[i];
        std::int32_t score;
        // A quiet leaf is worked out without placing the mark; its value is exact, so no window matters.
        if (const auto leaf =
                childDepth <= 0 ? FBoard.EvaluateAfter(move, FLevel.Combinations) : std::nullopt) {
            if (FControl.Tick())
                return 0;
            score = -*leaf;
        } else {
            FBoard.Place(move);
            if (i == 0) {
                score = -Search(childDepth, -beta, -alpha, ply + 1);
            } else {
                score = -Search(childDepth, -alpha - 1, -alpha, ply + 1);
                if (score > alpha && score < beta)
                    score = -Search(childDepth, -beta, -alpha, ply + 1);
            }
            FBoard.Undo();
            if (FControl.Stopped())
                return 0;
        }
        if (score > best) {
            best = score;
            bestMove = move;
            if (score > alpha) {
                alpha = score;
                if (alpha >= beta) {
                    Reward(ply, move, depth);
                    break;
                }
            }
        }
    }
    const TBound bound = best >= beta ? bdLower : best > alphaIn ? bdExact : bdUpper;
    FTable.Store(FBoard.Key(), depth, ToTable(best, ply), bound, bestMove);
    return best;
}

// Every root move with a full window: weaker levels choose among the near-best, so they need true scores.
std::int32_t TAlphaBeta::RootScores(int depth, std::vector<int> &moves, std::vector<std::int32_t> &scores)
{
    scores.assign(moves.size(), -Infinity);
    std::int32_t best = -Infinity;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        FBoard.Place(moves[i]);
        const std::int32_t score = -Search(depth - 1, -Infinity, Infinity, 1);
        FBoard.Undo();
        if (FControl.Stopped())
            break;
        scores[i] = score;
        best = std::max(best, score);
    }
    return best;
}

TAlphaBeta::TResult TAlphaBeta::Run(std::vector<int> rootMoves)
{
    TResult result;
    if (rootMoves.empty())
        return result;
    const int me = FBoard.SideToMove(), other = 1 - me;
    if (FBoard.ThreatCount(other, thFive) > 0 || FBoard.ThreatCount(other, thOpenFour) > 0) {
        // Under a threat only its answers are moves, whatever the caller offered.
        std::vector<int> &answers = FMoveBuffers[0];
        bool forced = false;
        OrderedMoves(0, -1, answers, forced);
        std::vector<int> kept;
        for (int cell : rootMoves)
            if (std::find(answers.begin(), answers.end(), cell) != answers.end())
                kept.push_back(cell);
        rootMoves = kept.empty() ? answers : kept;
        if (rootMoves.empty())
            return result;
    }
    std::stable_sort(rootMoves.begin(), rootMoves.end(), [&](int a, int b) {
        return FBoard.Value(me, a) * 5 / 4 + FBoard.Value(other, a) >
               FBoard.Value(me, b) * 5 / 4 + FBoard.Value(other, b);
    });
    const std::size_t rootWidth = static_cast<std::size_t>(FLevel.Width) * RootWidthFactor;
    if (rootMoves.size() > rootWidth)
        rootMoves.resize(rootWidth);
    result.Move = rootMoves.front();
    if (rootMoves.size() == 1)
        return result;

    std::vector<std::int32_t> scores;
    const double startUsed = std::min(FControl.Used(), 1.0);
    for (int depth = 1; depth <= FLevel.MaxDepth; ++depth) {
        int iterationMove = -1;
        std::int32_t iterationScore = -Infinity;
        if (FLevel.NoiseMargin > 0) {
            const std::int32_t best = RootScores(depth, rootMoves, scores);
            if (FControl.Stopped() && depth > 1)
                break;
            std::vector<int> near;
            for (std::size_t i = 0; i < rootMoves.size(); ++i)
                if (scores[i] > -Infinity &&
                    (scores[i] == best || (best < WinThreshold && scores[i] >= best - FLevel.NoiseMargin)))
                    near.push_back(static_cast<int>(i));
            if (near.empty())
                break;
            const int pick = near[std::uniform_int_distribution<std::size_t>(0, near.size() - 1)(FRandom)];
            iterationMove = rootMoves[static_cast<std::size_t>(pick)];
            iterationScore = scores[static_cast<std::size_t>(pick)];
        } else {
            std::int32_t alpha = -Infinity;
            for (std::size_t i = 0; i < rootMoves.size(); ++i) {
                FBoard.Place(rootMoves[i]);
                std::int32_t score;
                bool beatsBest = false;
                if (i == 0) {
                    score = -Search(depth - 1, -Infinity, -alpha, 1);
                } else {
                    score = -Search(depth - 1, -alpha - 1, -alpha, 1);
                    if (score > alpha && !FControl.Stopped()) {
                        const std::int32_t atLeast = score;
                        score = -Search(depth - 1, -Infinity, -alpha, 1);
                        // The clock ran out while finding out by how much this move beats the best so far:
                        // that it does, at this depth, is already known.
                        beatsBest = FControl.Stopped();
                        if (beatsBest)
                            score = atLeast;
                    }
                }
                FBoard.Undo();
                if (FControl.Stopped() && !beatsBest)
                    break;
                if (score > alpha) {
                    alpha = score;
                    iterationMove = rootMoves[i];
                    iterationScore = score;
                }
                if (beatsBest)
                    break;
            }
        }
        if (iterationMove < 0)
            break;
        // A move proven better before the clock ran out beats the last finished iteration's choice.
        result.Move = iterationMove;
        result.Score = iterationScore;
        if (FControl.Stopped())
            break;
        result.Depth = depth;
        std::stable_partition(rootMoves.begin(), rootMoves.end(),
                              [&](int cell) { return cell == iterationMove; });
        if (iterationScore > WinThreshold || iterationScore < -WinThreshold ||
            FControl.Used() > startUsed + (1 - startUsed) * LastIterationShare)
            break;
    }
    return result;
}
