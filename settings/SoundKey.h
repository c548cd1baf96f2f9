#pragma once

class TSettingsFile;

// The key Sound of the section "Main", after PortMapping: 1 lets the window beep when it asks for the
// player's attention from the background, 0 keeps it silent. Missing, it takes the default the window
// gives (on only where the desktop has a beep of its own); anything but 0 counts as 1.
class TSoundKey
{
public:
    static bool Read(const TSettingsFile &settings, bool byDefault);
    static void Write(TSettingsFile &settings, bool enabled);
};
