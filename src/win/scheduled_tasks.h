#pragma once
// The scheduled-task source: one entry per task of the scheduler's root folder, with the task's
// own enabled flag; and the switch of that flag.

#include <string>
#include <string_view>
#include <unordered_map>

#include "core/autorun_info.h"
#include "win/task_sched_api.h"

namespace vornetta {

// The tasks of the root folder "\"; a failure part-way keeps the tasks read before it.
void ReadScheduledTasks(TAutorunList& list);

// Appends the tasks of one folder (not hidden, not in subfolders) in the scheduler's order;
// stops at the first failing call and answers its result.
[[nodiscard]] HRESULT ReadTaskFolder(ITaskService* service, std::wstring_view folder, TAutorunList& list);

// The program a task runs: its first exec action as the task holds it.
struct TaskExecAction {
    std::wstring Path;  // as written, environment variables unexpanded
    std::wstring Arguments;
};

// The first exec action of each task of the root folder that has one, by the task's path
// upper-cased; a task whose definition cannot be read is left out.
std::unordered_map<std::wstring, TaskExecAction> ReadRootTaskExecActions();

// Sets the enabled flag of a task of the root folder; a task that is gone, or any other failure,
// changes nothing.
void SetTaskEnabled(std::wstring_view taskPath, bool enabled);

}  // namespace vornetta
