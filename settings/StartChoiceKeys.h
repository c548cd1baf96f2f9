#pragma once

#include <QByteArray>

class TSettingsFile;

// The start panel's choice kept for the next start, in the section "Main" after the older keys: GameOption
// (0 create, 1 join, 2 the computer), Level (0 to 2, the computer's) and ServerName (the last host joined,
// Windows-1251 as typed). A missing key or a value out of range gives the panel's own default.
struct TStartChoice {
    int GameOption = 0;
    int Level = 1;
    QByteArray ServerName = "localhost";
};

class TStartChoiceKeys
{
public:
    static constexpr int GameOptions = 3;
    static constexpr int Levels = 3;

    static TStartChoice Read(const TSettingsFile &settings);
    static void Write(TSettingsFile &settings, const TStartChoice &choice);
};
