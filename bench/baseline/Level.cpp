#include "Level.h"

// The levels differ the way players do: how far ahead they look, whether they see slow attacks built
// from threes, and how carelessly they choose among moves that look alike.
TLevelSettings TLevelSettings::For(TLevel level)
{
    switch (level) {
    case lvEasy:
        // Sees its own short runs of fours and the next reply, and plays loosely among good-looking moves.
        return {150, 2, 8, 2, 0, 0, 120, false};
    case lvMedium:
        // A club player: three plies, runs of fours it can count on its fingers, no attack by threes,
        // and now and then the second-best of two similar moves. It weighs shapes one by one and so
        // misjudges a double threat beyond its horizon. The depth cap, not the clock, keeps it below
        // the strong level, so the gap holds on a busy machine too.
        return {200, 3, 8, 4, 0, 0, 50, false};
    case lvStrong:
    default:
        return {1 << 30, 64, 14, 20, 8, 60000, 0, true};
    }
}
