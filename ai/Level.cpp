#include "Level.h"

// The levels differ the way players do: how far ahead they look, whether they see slow attacks built
// from threes, and how carelessly they choose among moves that look alike.
TLevelSettings TLevelSettings::For(TLevel level)
{
    switch (level) {
    case lvEasy:
        // Sees its own short runs of fours and the next reply, and plays loosely among good-looking moves.
        return {150, 2, 8, 2, 0, 0, 120};
    case lvMedium:
        // A club player: a few plies, runs of fours it can count on its fingers, no attack by threes,
        // and now and then the second-best of two similar moves.
        return {200, 4, 10, 4, 0, 0, 30};
    case lvStrong:
    default:
        return {1 << 30, 64, 14, 20, 8, 60000, 0};
    }
}
