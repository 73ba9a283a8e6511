#pragma once
// The installation identifier: 32 characters made once per user account, from three random
// numbers and the local date and time of its making.

#include <cstdint>
#include <string>

namespace vornetta {

struct IdentifierDate {
    int year = 0;  // written with its last two digits
    int month = 0;
    int day = 0;
};

struct IdentifierTime {
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// first and third below 2147483647, second below 65535, each as upper-case hexadecimal digits
// (8, 4, 8); the date as "yymmdd" and the time as "hhnnss":
// first | date | second | time | third.
std::wstring FormatInstallationId(std::uint32_t first, IdentifierDate date, std::uint16_t second,
                                  IdentifierTime time, std::uint32_t third);

// Draws a number below bound from the process's one generator, seeded once from a
// high-resolution clock.
std::uint32_t RandomBelow(std::uint32_t bound);

}  // namespace vornetta
