#pragma once
// Starting an entry some time after sign-in: Windows' own delay where it keeps one (a service's
// delayed automatic start, a task's logon or boot trigger), else a task of ours that starts the
// entry later while the entry itself is switched off; and what a load makes of our tasks.

#include <cstdint>
#include <vector>

#include "core/autorun_info.h"
#include "win/own_tasks.h"

namespace vornetta {

// Sets how long after sign-in the entry starts; 0 starts it at sign-in again. Only where
// DelayWayOf(entry, IsWindows10OrLater()) names a place; elsewhere nothing changes. Throws
// Win32Error when Windows refuses a write, so callers can say why; the caller reads the catalogue
// back (ReadAutorun) to see what Windows kept.
void SetAutorunDelay(const TAutorunInfo& entry, std::uint32_t seconds);

// A load's step once the Run values and startup files are read: each of them that a task of ours
// starts shows that task (Enabled, DelaySeconds, DelayTask, StartsTwice), and a task whose entry
// now holds another command is registered again with it; a task of ours whose entry is gone (its
// program or uninstaller deleted the value or file) is deleted, so nothing starts that its own
// program removed. Only tasks of this user or of every user are deleted. Write failures are left
// for the next load.
void KeepOwnTasksTrue(TAutorunList& list, const std::vector<OwnTask>& tasks);

// Deletes the task of ours that delays the entry (its DelayTask), when it has one. Throws
// Win32Error.
void DeleteDelayTask(const TAutorunInfo& entry);

}  // namespace vornetta
