#pragma once

#include "IniImage.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// The program's settings file, "tavolk.ini" beside the executable: read once into an image at start-up,
// read and changed in memory during the run, written back whole at the end.
//
// Values are addressed by a path "Section\Key": the last backslash separates the section from the key,
// and a path without one goes to the section "Options". A file that is read-only when it is loaded is
// still read, but neither the image nor the file is ever changed.
class TSettingsFile
{
public:
    static constexpr const char *FileName = "tavolk.ini";
    static constexpr const char *DefaultSection = "Options";
    // No settings file of this program comes near this size. A bigger one is not ours to parse: reading it
    // whole would stall the start and fill memory, and writing it back would keep whatever bloated it.
    static constexpr qint64 MaxFileSize = 1 << 20;

    // The file in the executable's folder.
    TSettingsFile();
    explicit TSettingsFile(const QString &filePath);

    const QString &FilePath() const { return FFilePath; }

    // Reads the file into the image (an empty image when there is no file) and notes the read-only
    // attribute. A file that exists but cannot be read counts as read-only, so it is not overwritten.
    // A file over MaxFileSize is not read and is left as it is: the image stays empty and read-only.
    void LoadSettings();
    // The last load met a file over MaxFileSize.
    bool WasTooLarge() const { return FTooLarge; }
    // Replaces the file with the image in one step: the bytes go to a temporary file in the same folder,
    // which then takes the file's place, so a failure part-way leaves the old file whole. Returns false
    // when nothing was written (read-only at load, or the write failed).
    bool WriteSettingsFile() const;

    // A stored value that is not an integer throws TConvertError.
    std::int32_t ReadInteger(const QByteArray &path, std::int32_t defaultValue) const;
    void WriteInteger(const QByteArray &path, std::int32_t value);
    QByteArray ReadString(const QByteArray &path, const QByteArray &defaultValue) const;
    void WriteString(const QByteArray &path, const QByteArray &value);
    bool ValueExists(const QByteArray &path) const;

private:
    struct TPath {
        QByteArray Section;
        QByteArray Key;
    };
    static TPath SplitPath(const QByteArray &path);

    QString FFilePath;
    bool FReadOnly = false;
    bool FTooLarge = false;
    TIniImage FImage;
};
