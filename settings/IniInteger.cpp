#include "IniInteger.h"

#include "WindowText.h"

#include <limits>

namespace
{
std::string ConvertMessage(const QByteArray &value)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(toWindowText(value)).toStdString();
}

std::optional<std::int32_t> ToInteger(const QByteArray &text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    if (i == text.size())
        return std::nullopt;
    // Accumulate as a negative number: its range holds the lowest 32-bit value too.
    constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    std::int64_t sum = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        sum = sum * 10 - (c - '0');
        if (sum < lowest)
            return std::nullopt;
    }
    if (!negative && sum == lowest)
        return std::nullopt;
    return static_cast<std::int32_t>(negative ? sum : -sum);
}
} // namespace

TConvertError::TConvertError(const QByteArray &value) : std::runtime_error(ConvertMessage(value))
{
}

std::int32_t ParseIniInteger(const QByteArray &value)
{
    if (value.isEmpty())
        return 0;
    if (const auto number = ToInteger(value))
        return *number;
    throw TConvertError(value);
}

std::optional<std::int32_t> IniListNumber(const QByteArray &list, int index)
{
    int found = 0;
    qsizetype i = 0;
    const qsizetype size = list.size();
    while (i < size) {
        while (i < size && (list[i] == ',' || list[i] == ' '))
            ++i;
        const qsizetype start = i;
        while (i < size && list[i] != ',' && list[i] != ' ')
            ++i;
        if (i == start)
            break;
        if (found++ == index)
            return ToInteger(list.mid(start, i - start));
    }
    return std::nullopt;
}

QByteArray FormatIniList(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d)
{
    return QByteArray::number(a) + ',' + QByteArray::number(b) + ',' + QByteArray::number(c) + ',' +
           QByteArray::number(d);
}
