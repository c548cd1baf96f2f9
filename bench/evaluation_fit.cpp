// Trains the strong level's evaluation (the network between NET_BEGIN and NET_END in ai/EvaluationNet.cpp)
// on the results of games: which side won, from what both sides could make in each position.
//
//   evaluation_fit play FIRST COUNT NODES [SIDE] > rows.txt
//       Self-play games FIRST .. FIRST+COUNT-1 of the strong level at NODES positions a move, each from an
//       opening of 3 to 5 random marks within three cells of the centre, on the unbounded board or on a
//       SIDE x SIDE one. Writes one line per quiet position: the game, the side to move's result (1 won,
//       0 lost, 0.5 drawn), then the board's inputs to the network (TBoard::NetInputs).
//   evaluation_fit fit rows.txt... > net.txt
//       Trains the network on nine games in ten, reports its loss on the tenth beside that of a constant
//       guess, and prints its weights.
#include "Board.h"
#include "Engine.h"
#include "EvaluationNet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int Inputs = TEvaluationNet::Inputs, Hidden = TEvaluationNet::Hidden;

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
            std::printf("%d %.1f", game, winner < 0 ? 0.5 : winner == me ? 1.0 : 0.0);
            for (float value : board->NetInputs())
                std::printf(" %g", static_cast<double>(value));
            std::printf("\n");
        }
        std::fflush(stdout);
    }
    return 0;
}

struct TRow {
    int Game = 0;
    double Result = 0;
    std::array<float, Inputs> Values{};
};

double Sigmoid(double x)
{
    return 1 / (1 + std::exp(-x));
}

double CrossEntropy(double p, double result)
{
    p = std::clamp(p, 1e-9, 1 - 1e-9);
    return -(result * std::log(p) + (1 - result) * std::log(1 - p));
}

// One hidden layer of tanh units and a logit out, trained on inputs divided by their root mean square so
// that every input starts on the same footing; the printed weights take the division back.
class TTrainer
{
public:
    explicit TTrainer(const std::vector<TRow> &rows) : FRandom(1)
    {
        for (int j = 0; j < Inputs; ++j) {
            double sum = 0;
            for (const TRow &row : rows)
                sum += double{row.Values[j]} * row.Values[j];
            FSize[j] = std::max(1e-3, std::sqrt(sum / static_cast<double>(rows.size())));
        }
        std::normal_distribution<double> normal(0, 1);
        for (double &w : FFirst)
            w = normal(FRandom) * std::sqrt(1.0 / Inputs);
        for (double &w : FSecond)
            w = normal(FRandom) * std::sqrt(1.0 / Hidden);
    }

    double Logit(const TRow &row, std::array<double, Hidden> &hidden,
                 std::array<double, Inputs> &scaled) const
    {
        for (int j = 0; j < Inputs; ++j)
            scaled[j] = row.Values[j] / FSize[j];
        double z = FOutBias;
        for (int i = 0; i < Hidden; ++i) {
            double a = FBias[i];
            for (int j = 0; j < Inputs; ++j)
                a += FFirst[i * Inputs + j] * scaled[j];
            hidden[i] = std::tanh(a);
            z += FSecond[i] * hidden[i];
        }
        return z;
    }

    double Loss(const std::vector<TRow> &rows) const
    {
        std::array<double, Hidden> hidden;
        std::array<double, Inputs> scaled;
        double loss = 0;
        for (const TRow &row : rows)
            loss += CrossEntropy(Sigmoid(Logit(row, hidden, scaled)), row.Result);
        return rows.empty() ? 0 : loss / static_cast<double>(rows.size());
    }

    // Adam over batches of 256, with a little weight decay.
    void Train(const std::vector<TRow> &rows, int epochs)
    {
        constexpr std::size_t Batch = 256;
        std::vector<std::size_t> order(rows.size());
        std::iota(order.begin(), order.end(), 0);
        for (int epoch = 0; epoch < epochs; ++epoch) {
            std::shuffle(order.begin(), order.end(), FRandom);
            for (std::size_t start = 0; start < order.size(); start += Batch) {
                const std::size_t end = std::min(order.size(), start + Batch);
                std::array<double, Parameters> gradient{};
                std::array<double, Hidden> hidden;
                std::array<double, Inputs> scaled;
                for (std::size_t k = start; k < end; ++k) {
                    const TRow &row = rows[order[k]];
                    const double error = Sigmoid(Logit(row, hidden, scaled)) - row.Result;
                    for (int i = 0; i < Hidden; ++i) {
                        gradient[SecondAt + i] += error * hidden[i];
                        const double back = error * FSecond[i] * (1 - hidden[i] * hidden[i]);
                        gradient[BiasAt + i] += back;
                        for (int j = 0; j < Inputs; ++j)
                            gradient[i * Inputs + j] += back * scaled[j];
                    }
                    gradient[OutBiasAt] += error;
                }
                Step(gradient, static_cast<double>(end - start));
            }
            std::fprintf(stderr, "epoch %d: loss %.4f\n", epoch + 1, Loss(rows));
        }
    }

    // An input that never occurs (the side to move's open four: such positions are not quiet) has its
    // weights decayed to nothing but not to zero; a float cannot hold them.
    static double Printable(double weight) { return std::abs(weight) < 1e-20 ? 0.0 : weight; }

    void Print() const
    {
        std::printf("// NET_BEGIN\n");
        std::printf("constexpr float First[Hidden][Inputs] = {\n");
        for (int i = 0; i < Hidden; ++i) {
            std::printf("    {");
            for (int j = 0; j < Inputs; ++j)
                std::printf("%s%.8ef", j ? ", " : "", Printable(FFirst[i * Inputs + j] / FSize[j]));
            std::printf("},\n");
        }
        std::printf("};\nconstexpr float Bias[Hidden] = {");
        for (int i = 0; i < Hidden; ++i)
            std::printf("%s%.8ef", i ? ", " : "", Printable(FBias[i]));
        std::printf("};\nconstexpr float Second[Hidden] = {");
        for (int i = 0; i < Hidden; ++i)
            std::printf("%s%.8ef", i ? ", " : "", Printable(FSecond[i]));
        std::printf("};\nconstexpr float OutBias = %.8ef;\n// NET_END\n", FOutBias);
    }

private:
    static constexpr int BiasAt = Hidden * Inputs, SecondAt = BiasAt + Hidden, OutBiasAt = SecondAt + Hidden;
    static constexpr int Parameters = OutBiasAt + 1;

    double &Parameter(int k)
    {
        return k < BiasAt      ? FFirst[static_cast<std::size_t>(k)]
               : k < SecondAt  ? FBias[static_cast<std::size_t>(k - BiasAt)]
               : k < OutBiasAt ? FSecond[static_cast<std::size_t>(k - SecondAt)]
                               : FOutBias;
    }

    void Step(const std::array<double, Parameters> &gradient, double batch)
    {
        ++FSteps;
        const double rate = 0.003, decay = 1e-5;
        for (int k = 0; k < Parameters; ++k) {
            double &w = Parameter(k);
            const double g = gradient[static_cast<std::size_t>(k)] / batch + decay * w;
            double &moment = FMoment[static_cast<std::size_t>(k)],
                   &energy = FEnergy[static_cast<std::size_t>(k)];
            moment = 0.9 * moment + 0.1 * g;
            energy = 0.999 * energy + 0.001 * g * g;
            w -= rate * (moment / (1 - std::pow(0.9, FSteps))) /
                 (std::sqrt(energy / (1 - std::pow(0.999, FSteps))) + 1e-8);
        }
    }

    std::mt19937 FRandom;
    std::array<double, Inputs> FSize{};
    std::array<double, Hidden * Inputs> FFirst{};
    std::array<double, Hidden> FBias{}, FSecond{};
    double FOutBias = 0;
    std::array<double, Parameters> FMoment{}, FEnergy{};
    int FSteps = 0;
};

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
            for (float &value : row.Values)
                fields >> value;
            if (fields)
                (row.Game % 10 == 0 ? check : training).push_back(row);
        }
    }
    if (training.empty()) {
        std::fprintf(stderr, "no positions read\n");
        return 1;
    }
    double mean = 0;
    for (const TRow &row : training)
        mean += row.Result;
    mean /= static_cast<double>(training.size());
    double guess = 0;
    for (const TRow &row : check)
        guess += CrossEntropy(mean, row.Result);
    std::printf("# positions: %zu to train on, %zu to check\n", training.size(), check.size());
    std::printf("# a constant guess: loss on the check positions %.4f\n",
                check.empty() ? 0 : guess / static_cast<double>(check.size()));
    TTrainer trainer(training);
    trainer.Train(training, 30);
    std::printf("# the network: loss %.4f, on the check positions %.4f\n", trainer.Loss(training),
                trainer.Loss(check));
    trainer.Print();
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
