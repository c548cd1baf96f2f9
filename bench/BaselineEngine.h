#pragma once

// The engine as it stood before the strong level's threat work (commit 57db82c), copied once into
// baseline/ and never edited: the yardstick a match measures the current engine against. Its names live
// in namespace baseline, so both engines link into one program.
#include "BaselineStd.h"

namespace baseline
{
#include "baseline/Engine.h"
} // namespace baseline
