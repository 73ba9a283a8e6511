/*
 * Converts between UtcTime and its fixed 20-character text. Parsing checks the shape first, then
 * reads the digits, then tests the ranges, so each step can rely on the one before.
 * ParseSystemTime strips a fraction and leaves the rest to ParseUtcTime.
 */
#include "core/utc_time.h"

#include <cstdio>

namespace vornetta {
namespace {

constexpr std::size_t kTimeLength = 20;  // 2024-05-01T10:20:30Z

// The month must be 1 to 12, as it indexes the table. February has 28 days in 1900 and 29 in 2000.
int DaysIn(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

std::string FormatUtcTime(const UtcTime& time)
{
    char text[32]{};
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", time.Year, time.Month, time.Day, time.Hour,
                  time.Minute, time.Second);
    return text;
}

std::optional<UtcTime> ParseUtcTime(std::string_view text)
{
    if (text.size() != kTimeLength) return std::nullopt;
    static constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:ddZ";
    for (std::size_t i = 0; i < kTimeLength; ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        // A d in the shape stands for a digit; the other characters must match exactly.
        if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return std::nullopt;
    }
    const auto number = [&](std::size_t at, std::size_t digits) {
        int value = 0;
        for (std::size_t i = at; i < at + digits; ++i) value = value * 10 + (text[i] - '0');
        return value;
    };
    const UtcTime time{number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2), number(17, 2)};
    // The years Windows can turn into a local date.
    if (time.Year < 1601 || time.Month < 1 || time.Month > 12 || time.Day < 1 ||
        time.Day > DaysIn(time.Year, time.Month) || time.Hour > 23 || time.Minute > 59 || time.Second > 59)
        return std::nullopt;
    return time;
}

std::optional<UtcTime> ParseSystemTime(std::string_view text)
{
    constexpr std::size_t kPoint = kTimeLength - 1;
    // The shortest text with a fraction has 22 characters; anything else must pass as the plain
    // form.
    if (text.size() < kTimeLength + 2 || text[kPoint] != '.' || text.back() != 'Z') return ParseUtcTime(text);
    for (std::size_t i = kPoint + 1; i + 1 < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    // Cuts rather than rounds: 05:20:07.9Z gives 05:20:07Z.
    return ParseUtcTime(std::string(text.substr(0, kPoint)) + "Z");
}

}  // namespace vornetta
