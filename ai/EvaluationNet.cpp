#include "EvaluationNet.h"

#include <cmath>

namespace
{
constexpr int Inputs = TEvaluationNet::Inputs, Hidden = TEvaluationNet::Hidden;

// Not trained yet: the strong level still sums the fitted values of TBoard.
// NET_BEGIN
constexpr float First[Hidden][Inputs] = {};
constexpr float Bias[Hidden] = {};
constexpr float Second[Hidden] = {};
constexpr float OutBias = 0;
// NET_END
} // namespace

float TEvaluationNet::Logit(const std::array<float, Inputs> &inputs)
{
    float logit = OutBias;
    for (int i = 0; i < Hidden; ++i) {
        float sum = Bias[i];
        for (int j = 0; j < Inputs; ++j)
            sum += First[i][j] * inputs[static_cast<std::size_t>(j)];
        logit += Second[i] * std::tanh(sum);
    }
    return logit;
}
