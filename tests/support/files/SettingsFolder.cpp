/*
 * Builds the path of the settings file without creating the file.
 */
#include "SettingsFolder.h"

QString TSettingsFolder::FilePath() const
{
    return FDir.filePath(QStringLiteral("tavolk.ini"));
}
