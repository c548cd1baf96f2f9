#include "ThreatTable.h"

#include <algorithm>

TThreatTable::TThreatTable(int bits) : FEntries(std::size_t{1} << bits), FMask((std::uint64_t{1} << bits) - 1)
{
}

std::uint64_t TThreatTable::KeyOf(std::uint64_t boardKey, int attacker, TKind kind, int vcfFours)
{
    // The board's key ignores who is to move when the side is set by hand (a search for the opponent's
    // threats), so the attacker goes into the key here.
    std::uint64_t salt =
        (std::uint64_t(attacker) << 8 | std::uint64_t(kind) << 7 | std::uint64_t(vcfFours & 0x7f)) + 1;
    salt *= 0x9e3779b97f4a7c15ULL;
    return boardKey ^ salt ^ (salt >> 29);
}

int TThreatTable::Probe(std::uint64_t key, int depth, int &move) const
{
    const TEntry &entry = FEntries[key & FMask];
    if (entry.Key != key || entry.Win == 0)
        return 0;
    if (entry.Win == 2 && depth >= entry.Depth) {
        move = entry.Move;
        return 1;
    }
    if (entry.Win == 1 && depth <= entry.Depth)
        return -1;
    return 0;
}

void TThreatTable::StoreWin(std::uint64_t key, int depth, int move)
{
    TEntry &entry = FEntries[key & FMask];
    // A known win is the more useful fact, and the shallower win the more general one.
    if (entry.Key == key && entry.Win == 2 && entry.Depth <= depth)
        return;
    entry = {key, static_cast<std::int16_t>(move), static_cast<std::int8_t>(std::clamp(depth, -100, 100)), 2};
}

void TThreatTable::StoreFailure(std::uint64_t key, int depth)
{
    TEntry &entry = FEntries[key & FMask];
    if (entry.Key == key && (entry.Win == 2 || entry.Depth >= depth))
        return;
    entry = {key, -1, static_cast<std::int8_t>(std::clamp(depth, -100, 100)), 1};
}
