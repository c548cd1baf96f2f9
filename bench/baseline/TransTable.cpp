#include "TransTable.h"

#include <algorithm>
#include <new>
#include <type_traits>

static_assert(std::is_trivially_copyable_v<TTransTable::TEntry>, "slots come from calloc");

void TTransTable::Allocate(std::size_t count)
{
    FEntries.reset();
    // Large blocks come as fresh zero pages: no time is spent here whatever the size.
    FEntries.reset(static_cast<TEntry *>(std::calloc(count, sizeof(TEntry))));
    if (!FEntries)
        throw std::bad_alloc();
    FCount = count;
    FMask = count - 1;
}

void TTransTable::Resize(std::size_t bytes)
{
    std::size_t count = 16;
    while (count * 2 * sizeof(TEntry) <= bytes)
        count *= 2;
    if (count != FCount)
        Allocate(count);
}

void TTransTable::Clear()
{
    if (FCount > 0)
        Allocate(FCount);
}

const TTransTable::TEntry *TTransTable::Probe(std::uint64_t key) const
{
    if (FCount == 0)
        return nullptr;
    const TEntry &entry = FEntries[key & FMask];
    return entry.Key == key && (entry.BoundAndAge & 3) != bdNone ? &entry : nullptr;
}

void TTransTable::Store(std::uint64_t key, int depth, std::int32_t score, TBound bound, int move)
{
    if (FCount == 0)
        return;
    TEntry &entry = FEntries[key & FMask];
    const bool stale = (entry.BoundAndAge >> 2) != FAge;
    if (!stale && entry.Key == key && entry.Depth > depth && bound != bdExact)
        return;
    if (!stale && entry.Key != key && entry.Depth > depth + 2)
        return;
    entry.Key = key;
    entry.Score = score;
    entry.Move = static_cast<std::int16_t>(move);
    entry.Depth = static_cast<std::int8_t>(std::clamp(depth, -100, 100));
    entry.BoundAndAge = static_cast<std::uint8_t>((FAge << 2) | bound);
}
