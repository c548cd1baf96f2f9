#pragma once

class TSettingsFile;

// The key PortMapping of the section "Main": 1, the default, lets the program ask the home router to forward
// the game port while a game is created; 0 keeps it from asking (a router that misbehaves, or a player who
// forwards the port by hand). Anything but 0 counts as 1.
class TPortMappingKey
{
public:
    static bool Read(const TSettingsFile &settings);
    static void Write(TSettingsFile &settings, bool enabled);
};
