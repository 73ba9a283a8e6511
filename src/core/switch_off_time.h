#pragma once
// Since when an entry has been off: the moment Windows writes with a switch (a FILETIME in an
// approval record, a packaged app's LastDisabledTime), and the switches of the user's history,
// the only record there is for tasks and services.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/autorun_info.h"
#include "core/history_record.h"
#include "core/utc_time.h"

namespace vornetta {

// The moment a FILETIME (100 ns since 1601 UTC) stands for, to the second; none for zero, for a
// moment before 2000 (what a program that writes no real time leaves) and for one past the year
// 9999, which no such text can hold.
std::optional<UtcTime> SwitchOffTime(std::uint64_t fileTime);

// By AutorunIdentity: when the history's newest switch that took the entry from on to off was
// made, for the entries its records leave off. A later record that read the entry back on drops
// it; a switch that found the entry off already keeps the time before it.
using SwitchOffTimes = std::unordered_map<std::wstring, UtcTime>;
SwitchOffTimes HistorySwitchOffs(const std::vector<HistoryRecord>& records);

// Since when the entry has been off; none for an entry that is on, or when nothing tells. A Run
// value's or startup file's approval record tells alone: every switch, ours too, writes its
// time there. Elsewhere it is the newer of what Windows keeps (a packaged app's time, which our
// switch does not write) and the history's, since a later switch off by anyone starts it again.
std::optional<UtcTime> OffSince(const TAutorunInfo& entry, const SwitchOffTimes& history);

}  // namespace vornetta
