/*
 * Stores the start panel's choice in the settings and reads it back, checking both numbers on the
 * way in. Each field falls back on its own, so one bad value leaves the others as stored.
 */
#include "StartChoiceKeys.h"

#include "SettingsFile.h"

namespace
{
const QByteArray GameOptionKey = "Main\\GameOption";
const QByteArray LevelKey = "Main\\Level";
const QByteArray ServerNameKey = "Main\\ServerName";

// Read as text: a hand-edited value that is no number, or out of range, must not stop the window.
int ReadIndex(const TSettingsFile &settings, const QByteArray &key, int count, int defaultValue)
{
    bool ok = false;
    const int value = settings.ReadString(key, QByteArray()).trimmed().toInt(&ok);
    // The upper bound is exclusive: with 3 levels, a stored "3" or "-1" gives the default 1.
    return ok && value >= 0 && value < count ? value : defaultValue;
}
} // namespace

TStartChoice TStartChoiceKeys::Read(const TSettingsFile &settings)
{
    TStartChoice choice;
    choice.GameOption = ReadIndex(settings, GameOptionKey, GameOptions, choice.GameOption);
    choice.Level = ReadIndex(settings, LevelKey, Levels, choice.Level);
    // A stored empty name stays empty; only a missing key gives the default host.
    choice.ServerName = settings.ReadString(ServerNameKey, choice.ServerName);
    return choice;
}

void TStartChoiceKeys::Write(TSettingsFile &settings, const TStartChoice &choice)
{
    settings.WriteInteger(GameOptionKey, choice.GameOption);
    settings.WriteInteger(LevelKey, choice.Level);
    settings.WriteString(ServerNameKey, choice.ServerName);
}
