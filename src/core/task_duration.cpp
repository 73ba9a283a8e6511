/*
 * Converts between a count of seconds and ISO 8601 duration text. Writing takes off whole days
 * first, then hours, minutes and seconds. Reading checks the leading "P" and runs one shared part
 * reader over the rest, once for the date units and once more, after a "T", for the time units.
 * Both passes add to the same total, so the 32-bit limit holds for the sum.
 */
#include "core/task_duration.h"

#include <array>
#include <limits>

namespace vornetta {
namespace {

struct Unit {
    wchar_t Designator;
    std::uint64_t Seconds;
};

constexpr std::array<Unit, 2> kDateUnits{{{L'W', 7 * 86400}, {L'D', 86400}}};
constexpr std::array<Unit, 3> kTimeUnits{{{L'H', 3600}, {L'M', 60}, {L'S', 1}}};

// Reads "nX" parts whose designators come in the units' order, each once, adding to total; stops
// at the first character that starts no such part. False on a number without a designator, one
// out of order, or a total past what fits.
template <std::size_t N>
bool ReadParts(std::wstring_view& text, const std::array<Unit, N>& units, std::uint64_t& total, bool& any)
{
    // Only moves forward, which enforces order and single use: after "1M" it points at S, so an
    // "H" or a second "M" finds no unit.
    std::size_t next = 0;
    while (!text.empty() && text.front() >= L'0' && text.front() <= L'9') {
        std::uint64_t number = 0;
        while (!text.empty() && text.front() >= L'0' && text.front() <= L'9') {
            number = number * 10 + static_cast<std::uint64_t>(text.front() - L'0');
            // Checked after each digit, so a long run of digits cannot wrap the 64-bit number and
            // the product below stays in range too.
            if (number > std::numeric_limits<std::uint32_t>::max()) return false;
            text.remove_prefix(1);
        }
        if (text.empty()) return false;
        while (next < N && units[next].Designator != text.front()) ++next;
        if (next == N) return false;
        total += number * units[next].Seconds;
        if (total > std::numeric_limits<std::uint32_t>::max()) return false;
        ++next;
        text.remove_prefix(1);
        any = true;
    }
    return true;
}

}  // namespace

std::wstring WriteTaskDuration(std::uint32_t seconds)
{
    if (seconds == 0) return {};
    std::wstring text = L"P";
    if (const std::uint32_t days = seconds / 86400; days != 0) text += std::to_wstring(days) + L'D';
    seconds %= 86400;
    // Whole days end here, because ReadTaskDuration refuses a "T" with nothing after it; 90000
    // goes on to give "P1DT1H".
    if (seconds == 0) return text;
    text += L'T';
    for (const Unit& unit : kTimeUnits) {
        const auto count = seconds / static_cast<std::uint32_t>(unit.Seconds);
        if (count != 0) text += std::to_wstring(count) + unit.Designator;
        seconds %= static_cast<std::uint32_t>(unit.Seconds);
    }
    return text;
}

std::optional<std::uint32_t> ReadTaskDuration(std::wstring_view text)
{
    if (text.empty() || text.front() != L'P') return std::nullopt;
    text.remove_prefix(1);
    std::uint64_t total = 0;
    bool any = false;
    if (!ReadParts(text, kDateUnits, total, any)) return std::nullopt;
    if (!text.empty() && text.front() == L'T') {
        text.remove_prefix(1);
        bool anyTime = false;
        if (!ReadParts(text, kTimeUnits, total, anyTime) || !anyTime) return std::nullopt;
        any = true;
    }
    // Leftover characters fail, and so does a bare "P".
    if (!text.empty() || !any) return std::nullopt;
    return static_cast<std::uint32_t>(total);
}

}  // namespace vornetta
