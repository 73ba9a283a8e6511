#pragma once
// The tasks of ours, in the scheduler's folder \Vornetta: each starts one Run value or startup
// file some time after sign-in while Windows keeps the entry itself switched off. They are never
// rows of their own: their entries stand for them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "win/scheduled_tasks.h"

namespace vornetta {

inline constexpr std::wstring_view kOwnTaskFolder = L"\\Vornetta";
// Builtin\Users: a task of this group's runs at every user's sign-in, as that user.
inline constexpr std::wstring_view kUsersGroupSid = L"S-1-5-32-545";
// 7, the scheduler's default, starts a program below normal (CPU, I/O and memory); 4 to 6 are
// the normal class a program of a Run key gets from Explorer, 4 the one of them that leaves its
// memory priority normal too.
inline constexpr int kOwnTaskPriority = 4;

// A task of our folder as a load reads it.
struct OwnTask {
    std::wstring Name;
    bool Read = false;  // its definition could be read: the fields below hold it
    TaskExecAction Action;
    std::uint32_t DelaySeconds = 0;  // its logon trigger's
    std::wstring UserId;   // the one user it starts for; empty for a task of every user
    std::wstring GroupId;  // the group whose users it starts for
};

// The folder's tasks, hidden ones too, in the scheduler's order: one listing, each definition
// read once. None when the folder is missing or cannot be listed (Wine lists no folder's tasks);
// a failure part-way keeps the tasks read before it.
std::vector<OwnTask> ReadOwnTasks();

// What a task of ours is registered with.
struct OwnTaskPlan {
    std::wstring Name;
    std::wstring Description;
    TaskExecAction Action;  // environment variables left for the scheduler to expand
    std::uint32_t DelaySeconds = 0;
    std::wstring UserSid;  // the one user whose sign-in starts it; empty: every user's, as that user
};

// Registers the task in our folder, made first when it is missing, in the place of one of the
// same name: a logon trigger with the delay, the least run level, no time limit, a normal
// priority, on battery too, a second start ignored while one runs. Throws Win32Error with the
// scheduler's answer.
void RegisterOwnTask(const OwnTaskPlan& plan);

// Deletes our task of that name; one that is not there is no error. Throws Win32Error.
void DeleteOwnTask(std::wstring_view name);

// The full path of our task of that name.
std::wstring OwnTaskPath(std::wstring_view name);

}  // namespace vornetta
