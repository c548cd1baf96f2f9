#include "Zobrist.h"

#include "Board.h"

#include <array>
#include <memory>

namespace
{
struct TKeys {
    std::array<std::array<std::uint64_t, 2>, TBoard::Cells> Stones;
    std::uint64_t Side;

    TKeys()
    {
        std::uint64_t state = 0x7461766f6c6b2121ULL;
        auto next = [&state] {
            // splitmix64: cheap, and every key differs in many bits
            std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
            return z ^ (z >> 31);
        };
        for (auto &cell : Stones)
            for (auto &key : cell)
                key = next();
        Side = next();
    }
};

const TKeys &Keys()
{
    static const std::unique_ptr<TKeys> keys = std::make_unique<TKeys>();
    return *keys;
}
} // namespace

std::uint64_t TZobrist::Stone(int cell, int side)
{
    return Keys().Stones[static_cast<std::size_t>(cell)][static_cast<std::size_t>(side)];
}

std::uint64_t TZobrist::SideToMove()
{
    return Keys().Side;
}
