#pragma once
// A moment in UTC to the second, as the program's files write it: "2024-05-01T10:20:30Z".

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace vornetta {

struct UtcTime {
    int Year = 0;
    int Month = 0;
    int Day = 0;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;

    bool operator==(const UtcTime&) const = default;
    // Earlier moments first.
    auto operator<=>(const UtcTime&) const = default;
};

std::string FormatUtcTime(const UtcTime& time);
// None for any text but such a moment (years from 1601, the days each month has).
std::optional<UtcTime> ParseUtcTime(std::string_view text);
// The same with the fractions of a second Windows' event log writes, "2026-12-14T05:20:07.1234567Z",
// to the second below.
std::optional<UtcTime> ParseSystemTime(std::string_view text);

}  // namespace vornetta
