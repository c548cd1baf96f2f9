#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh temporary folder for one test's settings file, removed with everything in it at the end, so
// that no test sees another's file.
class TSettingsFolder
{
public:
    bool IsValid() const { return FDir.isValid(); }
    QString Path() const { return FDir.path(); }
    // "tavolk.ini" in the folder; it does not exist until the test or the program writes it.
    QString FilePath() const;

private:
    QTemporaryDir FDir;
};
