/*
 * Stores one search result per slot, picked by the key's low bits, so the entry count must be a
 * power of two. Probe checks the whole key, since different keys share slots. Store weighs age and
 * depth before overwriting.
 */
#include "TransTable.h"

#include <algorithm>

void TTransTable::Resize(std::size_t bytes)
{
    std::size_t count = 16;
    while (count * 2 * sizeof(TEntry) <= bytes)
        count *= 2;
    if (count != FEntries.size()) {
        FEntries.assign(count, TEntry{});
        FEntries.shrink_to_fit();
    }
    FMask = count - 1;
}

void TTransTable::Clear()
{
    std::fill(FEntries.begin(), FEntries.end(), TEntry{});
}

const TTransTable::TEntry *TTransTable::Probe(std::uint64_t key) const
{
    if (FEntries.empty())
        return nullptr;
    const TEntry &entry = FEntries[key & FMask];
    return entry.Key == key && (entry.BoundAndAge & 3) != bdNone ? &entry : nullptr;
}

void TTransTable::Store(std::uint64_t key, int depth, std::int32_t score, TBound bound, int move)
{
    if (FEntries.empty())
        return;
    TEntry &entry = FEntries[key & FMask];
    const bool stale = (entry.BoundAndAge >> 2) != FAge;
    if (!stale && entry.Key == key && entry.Depth > depth && bound != bdExact)
        return;
    // Another position from the current age gives way unless it is more than two deeper: depth 10
    // yields to 8 but not to 7.
    if (!stale && entry.Key != key && entry.Depth > depth + 2)
        return;
    entry.Key = key;
    entry.Score = score;
    entry.Move = static_cast<std::int16_t>(move);
    entry.Depth = static_cast<std::int8_t>(std::clamp(depth, -100, 100));
    entry.BoundAndAge = static_cast<std::uint8_t>((FAge << 2) | bound);
}
