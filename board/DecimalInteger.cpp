#include "DecimalInteger.h"

#include <limits>

std::optional<std::int32_t> ParseDecimalInt32(std::string_view text)
{
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
        negative = text[pos++] == '-';
    if (pos == text.size())
        return std::nullopt;
    // Accumulate as a negative number: its range holds the lowest 32-bit value too. Checking at every
    // digit keeps a text of any length from overflowing the sum.
    constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    std::int64_t sum = 0;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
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
