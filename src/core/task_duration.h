#pragma once
// The ISO 8601 durations a task's trigger keeps its delay in ("PT30S", "PT2M", "P1D").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vornetta {

// The duration as the scheduler writes it, in the largest whole units: 30 gives "PT30S", 120
// "PT2M", 5400 "PT1H30M". Zero gives an empty text: no delay.
std::wstring WriteTaskDuration(std::uint32_t seconds);

// The seconds a duration holds: days (and weeks of seven) before "T", hours, minutes and seconds
// after it, each at most once and in that order, in whole numbers. None for an empty or malformed
// text, for years and months (they have no fixed length), and for more seconds than fit.
std::optional<std::uint32_t> ReadTaskDuration(std::wstring_view text);

}  // namespace vornetta
