#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// A signed decimal 32-bit integer as the peer's lines and the settings file write it: an optional "-" or
// "+" and at least one decimal digit, nothing else (no blanks, no base prefix), within range. Leading
// zeros are allowed, however many. What an empty text or a failure means is the caller's rule.
std::optional<std::int32_t> ParseDecimalInt32(std::string_view text);
