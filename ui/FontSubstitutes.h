#pragma once

// The window's fonts are named as the program always named them; where they are not installed,
// metric-close families with Cyrillic take their place.
void InstallFontSubstitutes();
