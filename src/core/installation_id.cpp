/*
 * Formats the identifier's parts into one fixed-width text and draws random numbers from a single
 * unlocked generator.
 */
#include "core/installation_id.h"

#include <chrono>
#include <cstdio>
#include <iterator>
#include <random>

namespace vornetta {
namespace {

std::mt19937& Generator()
{
    static std::mt19937 generator(
        static_cast<std::mt19937::result_type>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    return generator;
}

// Seeded at process start, not at the first draw.
[[maybe_unused]] const bool kSeeded = (Generator(), true);

}  // namespace

std::wstring FormatInstallationId(std::uint32_t first, IdentifierDate date, std::uint16_t second,
                                  IdentifierTime time, std::uint32_t third)
{
    // 8 + 6 + 4 + 6 + 8 characters and the terminator; month, day and time parts must not exceed
    // two digits.
    wchar_t text[33]{};
    std::swprintf(text, std::size(text), L"%08X%02d%02d%02d%04X%02d%02d%02d%08X", static_cast<unsigned>(first),
                  date.year % 100, date.month, date.day, static_cast<unsigned>(second), time.hour, time.minute,
                  time.second, static_cast<unsigned>(third));
    return text;
}

std::uint32_t RandomBelow(std::uint32_t bound)
{
    // The distribution includes its upper end, hence the minus one. bound must not be 0, which
    // would wrap to the full 32-bit range.
    return std::uniform_int_distribution<std::uint32_t>(0, bound - 1)(Generator());
}

}  // namespace vornetta
