#include "Level.h"

// The levels differ the way players do: how far ahead they look, whether they see slow attacks built
// from threes, and how carelessly they choose among moves that look alike.
TLevelSettings TLevelSettings::For(TLevel level)
{
    switch (level) {
    case lvEasy:
        // A beginner: grows its own lines one mark at a time, looks no further, blocks the opponent's
        // open three about half of the time and never plans a double threat.
        return {150, 1, 8, 0, 0, 0, 12, false, true, 45};
    case lvMedium:
        // A club player: three plies, so it blocks every three and sees a four-three coming, but of
        // runs of fours only a four and the next one, no attack by threes, and now and then the
        // second-best of two similar moves. It weighs shapes one by one and so misjudges a double threat
        // beyond its horizon. The depth caps, not the clock, keep it below the strong level, so the gap
        // holds on a busy machine too.
        return {200, 3, 8, 2, 0, 0, 50, false};
    case lvStrong:
    default:
        return {1 << 30, 64, 14, 20, 12, 150000, 0, true};
    }
}
