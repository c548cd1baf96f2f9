// The frozen engine's copy (see BaselineEngine.h). This line keeps its text apart from the current
// engine's header of the same name: g++ takes two #pragma once files with the same text and time for one.
#pragma once

#include <array>
#include <cstdint>

// A set of board cells with constant-time insert, erase and membership, and a dense list to walk: what
// the board keeps up to date on every move so that a search node never scans the area for its moves.
// The list's order depends on the moves made and taken back; callers that need a fixed order sort.
template <int Capacity> class TCellSet
{
public:
    TCellSet() { FAt.fill(-1); }

    bool Contains(int cell) const { return FAt[cell] >= 0; }
    void Insert(int cell)
    {
        if (FAt[cell] >= 0)
            return;
        FAt[cell] = static_cast<TIndex>(FSize);
        FCells[FSize++] = static_cast<TIndex>(cell);
    }
    void Erase(int cell)
    {
        const int at = FAt[cell];
        if (at < 0)
            return;
        const TIndex last = FCells[--FSize];
        FCells[at] = last;
        FAt[last] = static_cast<TIndex>(at);
        FAt[cell] = -1;
    }

    int Size() const { return FSize; }
    int operator[](int i) const { return FCells[i]; }

private:
    using TIndex = std::int16_t;
    static_assert(Capacity <= 1 << 15, "cells and places must fit in the index type");

    std::array<TIndex, Capacity> FCells{};
    std::array<TIndex, Capacity> FAt{};
    int FSize = 0;
};
