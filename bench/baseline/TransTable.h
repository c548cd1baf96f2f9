// The frozen engine's copy (see BaselineEngine.h). This line keeps its text apart from the current
// engine's header of the same name: g++ takes two #pragma once files with the same text and time for one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

enum TBound : std::uint8_t {
    bdNone,
    bdExact,
    bdLower,
    bdUpper,
};

// Results of searched positions by Zobrist key, one entry per slot, the deeper or newer result kept.
// Entries of an older search stay usable but yield their slot first.
//
// The slots come zeroed from the system (an all-zero entry is empty), so that making or clearing even
// the largest table costs no time: pages are only touched as the search writes them. A search thread
// that must stop at once is never stuck filling 32 MB.
class TTransTable
{
public:
    struct TEntry {
        std::uint64_t Key = 0;
        std::int32_t Score = 0;
        std::int16_t Move = -1;
        std::int8_t Depth = 0;
        std::uint8_t BoundAndAge = 0; // bound in the low two bits; bdNone marks an empty slot
    };

    // The largest power of two of entries that fits in `bytes`; at least a few.
    void Resize(std::size_t bytes);
    void Clear();
    void NewSearch() { FAge = static_cast<std::uint8_t>((FAge + 1) & 0x3f); }

    const TEntry *Probe(std::uint64_t key) const;
    void Store(std::uint64_t key, int depth, std::int32_t score, TBound bound, int move);

    std::size_t Bytes() const { return FCount * sizeof(TEntry); }

private:
    struct TFree {
        void operator()(TEntry *entries) const { std::free(entries); }
    };

    void Allocate(std::size_t count);

    std::unique_ptr<TEntry[], TFree> FEntries;
    std::size_t FCount = 0;
    std::size_t FMask = 0;
    std::uint8_t FAge = 0;
};
