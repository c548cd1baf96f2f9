#include "SoundKey.h"

#include "SettingsFile.h"

namespace
{
const QByteArray SoundKey = "Main\\Sound";
}

// Read as text, as PortMapping is: a value that is no number must not stop the window from being built.
bool TSoundKey::Read(const TSettingsFile &settings, bool byDefault)
{
    const QByteArray value = settings.ReadString(SoundKey, byDefault ? "1" : "0").trimmed();
    return value != "0";
}

void TSoundKey::Write(TSettingsFile &settings, bool enabled)
{
    settings.WriteInteger(SoundKey, enabled ? 1 : 0);
}
