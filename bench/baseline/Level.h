// The frozen engine's copy (see BaselineEngine.h). This line keeps its text apart from the current
// engine's header of the same name: g++ takes two #pragma once files with the same text and time for one.
#pragma once

#include <cstdint>

enum TLevel : std::int32_t {
    lvEasy,
    lvMedium,
    lvStrong,
};

// What a level is allowed to see. Weaker levels get less time and depth and pick among near-equal moves
// at random, but the root always takes a five and blocks a four whatever the level.
struct TLevelSettings {
    std::int32_t MaxTimeMs;   // cap on the caller's time budget
    std::int32_t MaxDepth;    // iterative deepening stops here
    std::int32_t Width;       // moves tried at an inner node of the alpha-beta search
    std::int32_t VcfDepth;    // attacker fours in a row the threat search follows
    std::int32_t VctDepth;    // attacker threes and fours; 0 turns the search for threes off
    std::int64_t VctNodes;    // budget of the threat search for threes
    std::int32_t NoiseMargin; // root moves this close to the best are taken at random
    bool Combinations = true; // the evaluation sees a four-three or an unanswered open three coming

    static TLevelSettings For(TLevel level);
};
