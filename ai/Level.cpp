#include "Level.h"

TLevelSettings TLevelSettings::For(TLevel level)
{
    switch (level) {
    case lvEasy:
        // Sees its own short runs of fours and the next reply, and plays loosely among good-looking moves.
        return {150, 2, 8, 3, 0, 0, 60};
    case lvMedium:
        return {400, 4, 10, 8, 3, 5000, 12};
    case lvStrong:
    default:
        return {1 << 30, 64, 14, 20, 8, 60000, 0};
    }
}
