#pragma once

#include <cstdint>
#include <vector>

// What the threat search has proven about positions it met, by position, attacker and kind of search:
// a win (with its first move) holds at any depth from the one that found it, a failure at any depth up
// to the one that looked. Attacks transpose often (the same threats played in another order) and the
// checks of many defences walk the same lines again, so most nodes are answered here. A failure is
// only kept when the search that found it had not run out of budget.
class TThreatTable
{
public:
    enum TKind : std::uint8_t { tkVcf, tkVct };

    struct TEntry {
        std::uint64_t Key = 0;
        std::int16_t Move = -1;
        std::int8_t Depth = 0;
        std::uint8_t Win = 0; // 0 empty, 1 failed, 2 won
    };

    explicit TThreatTable(int bits = 16);

    // The key of a node: the board's key told apart by attacker, kind and the fours a search for threes
    // follows at its nodes.
    static std::uint64_t KeyOf(std::uint64_t boardKey, int attacker, TKind kind, int vcfFours);

    // 1 a win is known at this depth (with its move), -1 a failure, 0 nothing known.
    int Probe(std::uint64_t key, int depth, int &move) const;
    void StoreWin(std::uint64_t key, int depth, int move);
    void StoreFailure(std::uint64_t key, int depth);

private:
    std::vector<TEntry> FEntries;
    std::uint64_t FMask;
};
