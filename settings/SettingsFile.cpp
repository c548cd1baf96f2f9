/*
 * Carries settings between a file on disk and an image in memory, and addresses values in that
 * image by path. LoadSettings comes first; reads and writes then touch only the image, and nothing
 * reaches the disk until WriteSettingsFile is called. The read-only flag set while loading blocks
 * both changes to the image and the final write.
 */
#include "SettingsFile.h"

#include "IniInteger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

TSettingsFile::TSettingsFile()
    : TSettingsFile(QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(FileName)))
{
}

TSettingsFile::TSettingsFile(const QString &filePath) : FFilePath(filePath)
{
}

void TSettingsFile::LoadSettings()
{
    // Starting afresh keeps values and flags of an earlier load from surviving when this one
    // returns early.
    FImage = TIniImage();
    FTooLarge = false;
    const QFileInfo info(FFilePath);
    // The owner's write permission plays the part of the read-only attribute: it is a mark on the file
    // itself, whoever runs the program.
    FReadOnly = info.exists() && !info.permission(QFileDevice::WriteOwner);
    if (!info.exists())
        return;
    QFile file(FFilePath);
    if (!file.open(QIODevice::ReadOnly)) {
        FReadOnly = true;
        return;
    }
    // One byte past the limit tells a file at the limit from a bigger one, even one that grows while read.
    const QByteArray bytes = file.read(MaxFileSize + 1);
    if (bytes.size() > MaxFileSize) {
        FTooLarge = true;
        FReadOnly = true;
        return;
    }
    FImage = TIniImage::Parse(bytes);
}

bool TSettingsFile::WriteSettingsFile() const
{
    if (FFilePath.isEmpty() || FReadOnly)
        return false;
    QSaveFile file(FFilePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = FImage.ToBytes();
    // A short write must not be committed, or a truncated file would replace the old settings.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

TSettingsFile::TPath TSettingsFile::SplitPath(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('\\');
    if (slash < 0)
        return {DefaultSection, path};
    // "Main\NormPos" gives section "Main" and key "NormPos"; with more backslashes, "A\B\C" gives
    // section "A\B" and key "C".
    return {path.left(slash), path.mid(slash + 1)};
}

std::int32_t TSettingsFile::ReadInteger(const QByteArray &path, std::int32_t defaultValue) const
{
    const TPath p = SplitPath(path);
    const auto value = FImage.Value(p.Section, p.Key);
    // The default stands in for a missing key only: a key stored with an empty value reads as 0,
    // and text that is no integer throws.
    return value ? ParseIniInteger(*value) : defaultValue;
}

void TSettingsFile::WriteInteger(const QByteArray &path, std::int32_t value)
{
    WriteString(path, QByteArray::number(value));
}

QByteArray TSettingsFile::ReadString(const QByteArray &path, const QByteArray &defaultValue) const
{
    const TPath p = SplitPath(path);
    return FImage.Value(p.Section, p.Key).value_or(defaultValue);
}

void TSettingsFile::WriteString(const QByteArray &path, const QByteArray &value)
{
    // The change is dropped without a sign to the caller, so a later read still gives the loaded
    // value.
    if (FReadOnly)
        return;
    const TPath p = SplitPath(path);
    FImage.SetValue(p.Section, p.Key, value);
}

bool TSettingsFile::ValueExists(const QByteArray &path) const
{
    const TPath p = SplitPath(path);
    return FImage.ValueExists(p.Section, p.Key);
}
