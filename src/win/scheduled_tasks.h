#pragma once
// The scheduled-task source: one entry per task of the scheduler's root folder, and per task of
// the folders below it that starts at sign-in or at boot, with the task's own enabled flag; and
// the switch of that flag.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/autorun_info.h"

namespace vornetta {

// The tasks of the root folder "\" that are not hidden, then depth first the tasks of every folder
// below it (hidden ones too) with a logon or boot trigger. A failure part-way through a folder
// keeps the tasks read before it; a folder that refuses is skipped, the others still read.
void ReadScheduledTasks(TAutorunList& list);

// The program a task runs: its first exec action as the task holds it.
struct TaskExecAction {
    std::wstring Path;  // as written, environment variables unexpanded
    std::wstring Arguments;
};

// The first exec action of each task the source lists that has one, by the task's path
// upper-cased; a task whose definition cannot be read is left out.
std::unordered_map<std::wstring, TaskExecAction> ReadTaskExecActions();

// Sets the enabled flag of a task found by its full path; a task that is gone, or any other
// failure, changes nothing.
void SetTaskEnabled(std::wstring_view taskPath, bool enabled);

// Sets the delay of each logon and boot trigger of the task at this full path (0: none) and
// registers the task again in its place, as its own principal and logon type. Throws Win32Error
// with the scheduler's answer when it refuses, as it does for a task whose registration needs a
// password; the task is then as it was.
void SetTaskDelay(std::wstring_view taskPath, std::uint32_t seconds);

}  // namespace vornetta
