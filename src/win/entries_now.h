#pragma once
// What a load finds of the moment beside the catalogue, for all its entries at once: the processes
// running now and the switch-offs of the user's history. Both are read afresh for each load, off
// the window's thread: a process starts and ends at any time, and either program may switch.

#include <string>

#include "core/running_processes.h"
#include "core/switch_off_time.h"

namespace vornetta {

struct EntriesNow {
    RunningProcesses Running;
    SwitchOffTimes SwitchedOff;  // by AutorunIdentity
    // Why the history could not be read; "" when it was, or there is none.
    std::wstring HistoryError;
};

// One process snapshot and one read of the history at this path ("" for none).
EntriesNow ReadEntriesNow(const std::wstring& historyPath);

}  // namespace vornetta
