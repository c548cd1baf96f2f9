/*
 * Converts between settings text and 32-bit integers, for single values and for lists. A single
 * value that is no number throws, with the offending text in the message, while a bad or missing
 * list entry just gives no value, so the caller can put a default in its place.
 */
#include "IniInteger.h"

#include "DecimalInteger.h"
#include "WindowText.h"

#include <string_view>

namespace
{
std::string ConvertMessage(const QByteArray &value)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(ToWindowText(value)).toStdString();
}

// The bytes of a QByteArray, or of part of one, as the shared parser reads them.
std::string_view View(const QByteArray &text, qsizetype start, qsizetype length)
{
    return std::string_view(text.constData() + start, std::size_t(length));
}
} // namespace

TConvertError::TConvertError(const QByteArray &value) : std::runtime_error(ConvertMessage(value))
{
}

std::int32_t ParseIniInteger(const QByteArray &value)
{
    if (value.isEmpty())
        return 0;
    if (const auto number = ParseDecimalInt32(View(value, 0, value.size())))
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
        // Only separators were left, so the list has ended.
        if (i == start)
            break;
        // Entries are counted, not separators: in "5,,7" index 1 is 7. A bad entry at the index
        // ends the search instead of passing on to the next.
        if (found++ == index)
            return ParseDecimalInt32(View(list, start, i - start));
    }
    return std::nullopt;
}

QByteArray FormatIniList(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d)
{
    return QByteArray::number(a) + ',' + QByteArray::number(b) + ',' + QByteArray::number(c) + ',' +
           QByteArray::number(d);
}
