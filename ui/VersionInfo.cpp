#include "VersionInfo.h"

#include <QList>

#ifdef Q_OS_WIN
#include <windows.h>
#include <winver.h>

#include <cwchar>
#include <string>
#include <vector>
#endif

QString QueryVersionString(const TVersionBlock *block, QStringView path)
{
    if (block == nullptr)
        return {};
    if (path.startsWith(u'\\'))
        path = path.mid(1);
    const auto parts = path.split(u'\\');
    if (parts.size() != 3 || parts[0].compare(u"StringFileInfo", Qt::CaseInsensitive) != 0)
        return {};
    for (const TVersionString &entry : block->Strings) {
        if (parts[1].compare(QLatin1StringView(entry.Table), Qt::CaseInsensitive) == 0 &&
            parts[2].compare(QLatin1StringView(entry.Key), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(entry.Value);
    }
    return {};
}

#ifdef Q_OS_WIN
// The wide functions give the text exactly as the resource stores it (UTF-16), whatever the system's code
// page; the narrow ones would turn the author line into question marks on a non-Cyrillic system.
QString ReadExecutableVersionString(QStringView path)
{
    std::vector<wchar_t> exe(32768);
    const DWORD length = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
    if (length == 0 || length >= exe.size())
        return {};
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(exe.data(), &handle);
    if (size == 0)
        return {};
    std::vector<char> info(size, 0);
    // A failed read leaves the block zeroed, and the query below then fails: no separate check needed.
    GetFileVersionInfoW(exe.data(), 0, size, info.data());
    const QString prefix = path.startsWith(u'\\') ? QString() : QStringLiteral("\\");
    const std::wstring query = (prefix + path.toString()).toStdWString();
    void *value = nullptr;
    UINT valueLength = 0;
    if (!VerQueryValueW(info.data(), query.c_str(), &value, &valueLength) || value == nullptr)
        return {};
    const auto *text = static_cast<const wchar_t *>(value);
    return QString::fromWCharArray(text, static_cast<qsizetype>(wcsnlen(text, valueLength)));
}
#else
QString ReadExecutableVersionString(QStringView path)
{
    return QueryVersionString(AppVersionBlock(), path);
}
#endif
