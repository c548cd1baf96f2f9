#include "PortMappingKey.h"

#include "SettingsFile.h"

namespace
{
const QByteArray PortMappingKey = "Main\\PortMapping";
}

// Read as text: a value that is no number must not stop the window from being built.
bool TPortMappingKey::Read(const TSettingsFile &settings)
{
    return settings.ReadString(PortMappingKey, "1").trimmed() != "0";
}

void TPortMappingKey::Write(TSettingsFile &settings, bool enabled)
{
    settings.WriteInteger(PortMappingKey, enabled ? 1 : 0);
}
