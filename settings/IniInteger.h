#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <optional>
#include <stdexcept>

// A stored value that should be an integer and is not. what() is "'<value>' is not a valid integer value"
// in UTF-8, the value converted from Windows-1251, ready for the application's error box.
class TConvertError : public std::runtime_error
{
public:
    explicit TConvertError(const QByteArray &value);
};

// Decimal with an optional sign, within 32 bits; an empty value is 0. Anything else throws TConvertError.
std::int32_t ParseIniInteger(const QByteArray &value);

// The number of a list such as "273,218,1007,806" at position `index` (from 0). Numbers may be
// separated by commas, blanks or both; a missing or non-numeric number gives no value.
std::optional<std::int32_t> IniListNumber(const QByteArray &list, int index);

// Four numbers as "%d,%d,%d,%d".
QByteArray FormatIniList(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);
