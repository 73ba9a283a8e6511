#include "win/start_delay.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "core/command_line.h"
#include "core/locale.h"
#include "core/own_task_name.h"
#include "core/start_delay.h"
#include "core/startup_approved.h"
#include "core/startup_file.h"
#include "core/text.h"
#include "win/registry.h"
#include "win/folders.h"
#include "win/run_keys.h"
#include "win/scheduled_tasks.h"
#include "win/services.h"
#include "win/shortcut.h"
#include "win/sign_in_record.h"
#include "win/startup_folders.h"
#include "win/user_lock.h"
#include "win/win32_error.h"
#include "win/windows_version.h"

namespace vornetta {
namespace {

// The window and the console companion may set a delay, or mend one on load, at the same moment:
// each order of their steps must leave the entry started once.
constexpr wchar_t kDelayLock[] = L"Vornetta.Delay";
constexpr DWORD kDelayLockWaitMs = 5000;

bool HasOwnTaskPlace(const TAutorunInfo& entry)
{
    return entry.Place == AutorunPlace::StartupFolder || (entry.Place == AutorunPlace::Run && !entry.KeyPath.empty());
}

ApprovalPlace ApprovalOf(const TAutorunInfo& entry, std::wstring_view commonFolder)
{
    if (entry.Place == AutorunPlace::StartupFolder) return StartupFileApproval(entry.Target, commonFolder);
    return RunValueApproval(StrToRootKey(entry.From), entry.KeyPath, entry.ValueName);
}

// An entry whose approval record lives under the machine starts at every user's sign-in.
bool ForEveryUser(const ApprovalPlace& place)
{
    return place.Root == HKEY_LOCAL_MACHINE;
}

bool ApprovedOn(const ApprovalPlace& place)
{
    return IsApprovedRecord(TReg::ReadBinary(place.Root, place.Key, place.Name));
}

// The bytes SetAutorunEnabled writes, with the registry's refusal as an error.
void WriteApproval(const ApprovalPlace& place, bool on)
{
    if (const LSTATUS status = TReg::WriteBinary(place.Root, place.Key, place.Name, MakeStartupApproved(on));
        status != ERROR_SUCCESS)
        throw Win32Error(static_cast<DWORD>(status));
}

// One user's HKCU Run value has the same Target for every user: the user tells their tasks apart.
std::wstring OwnTaskNameOf(const TAutorunInfo& entry, const ApprovalPlace& place, const std::wstring& userSid)
{
    std::wstring key = AutorunIdentity(entry.From, entry.Target);
    if (!ForEveryUser(place)) key += L'\n' + userSid;
    return OwnTaskName(entry.Caption, key);
}

// What our task starts for the entry: a Run value's command as Windows splits it, a shortcut's
// target, a program or script file itself; none for a file that is opened, not run (an internet
// shortcut, a shortcut to no file).
std::optional<TaskExecAction> CommandOf(const TAutorunInfo& entry)
{
    if (entry.Place == AutorunPlace::Run) {
        CommandLine split = SplitCommandLine(entry.RawData);
        if (split.Program.empty()) return std::nullopt;
        return TaskExecAction{std::move(split.Program), std::move(split.Arguments)};
    }
    const std::wstring_view extension = FileExtension(FileNamePart(entry.Target));
    if (EqualsIgnoringAsciiCase(extension, L".lnk")) {
        auto target = ReadShortcut(entry.Target);
        if (!target || target->Path.empty()) return std::nullopt;
        return TaskExecAction{std::move(target->Path), std::move(target->Arguments)};
    }
    for (const std::wstring_view runs : {L".exe", L".bat", L".cmd", L".com"})
        if (EqualsIgnoringAsciiCase(extension, runs)) return TaskExecAction{entry.Target, {}};
    return std::nullopt;
}

// Shown in the Task Scheduler: which entry the task starts.
std::wstring DescriptionOf(const TAutorunInfo& entry)
{
    return L"Vornetta: " + entry.Caption + L" (" + std::wstring(PlaceName(entry.Place)) + L", " + entry.Target + L")";
}

OwnTaskPlan PlanFor(const TAutorunInfo& entry, const ApprovalPlace& place, const std::wstring& userSid,
                    TaskExecAction command, std::uint32_t seconds)
{
    return {OwnTaskNameOf(entry, place, userSid), DescriptionOf(entry), std::move(command), seconds,
            ForEveryUser(place) ? std::wstring() : userSid};
}

void SetOwnTaskDelay(const TAutorunInfo& entry, std::uint32_t seconds)
{
    const UserLock lock(kDelayLock, kDelayLockWaitMs);
    if (!lock.Held()) throw Win32Error(ERROR_BUSY);
    const ApprovalPlace place = ApprovalOf(entry, GetKnownFolder(kCsidlCommonStartup));
    const std::wstring userSid = CurrentUserSid();
    if (userSid.empty() && !ForEveryUser(place)) throw Win32Error(ERROR_NO_TOKEN);
    if (seconds == 0) {
        // On first: between the two steps it would start twice, never not at all.
        if (!ApprovedOn(place)) WriteApproval(place, true);
        DeleteOwnTask(OwnTaskNameOf(entry, place, userSid));
        return;
    }
    auto command = CommandOf(entry);
    if (!command) throw Win32Error(ERROR_NOT_SUPPORTED);
    const OwnTaskPlan plan = PlanFor(entry, place, userSid, std::move(*command), seconds);
    // The task first: between the two steps it would start twice, never not at all.
    RegisterOwnTask(plan);
    if (!ApprovedOn(place)) return;
    try {
        WriteApproval(place, false);
    } catch (const Win32Error&) {
        // Still on at sign-in: our task would start it a second time.
        try {
            DeleteOwnTask(plan.Name);
        } catch (const Win32Error&) {
            // The refusal of the switch is the error to tell; a load shows the task it left.
        }
        throw;
    }
}

bool SameCommand(const TaskExecAction& a, const TaskExecAction& b)
{
    return a.Path == b.Path && a.Arguments == b.Arguments;
}

bool OfThisUserOrEveryUser(const OwnTask& task, const std::wstring& userSid)
{
    if (!task.Read) return false;
    if (!task.GroupId.empty()) return true;
    return !userSid.empty() && EqualsIgnoringAsciiCase(task.UserId, userSid);
}

// The names, upper-cased, of the tasks of ours that the Run values and startup files would have.
std::unordered_set<std::wstring> ClaimedNames(const TAutorunList& list, const std::wstring& userSid,
                                              std::wstring_view commonFolder)
{
    std::unordered_set<std::wstring> names;
    for (const auto& entry : list)
        if (HasOwnTaskPlace(*entry))
            names.insert(UpperCaseText(OwnTaskNameOf(*entry, ApprovalOf(*entry, commonFolder), userSid)));
    return names;
}

}  // namespace

void SetAutorunDelay(const TAutorunInfo& entry, std::uint32_t seconds)
{
    switch (DelayWayOf(entry, IsWindows10OrLater()).Place) {
    case DelayPlace::None: return;
    // Windows keeps no number for a delayed service: any delay is its delayed automatic start.
    case DelayPlace::ServiceFlag: return SetServiceDelayedStart(entry.Target, seconds != 0);
    case DelayPlace::TaskTrigger: return SetTaskDelay(entry.Target, seconds);
    case DelayPlace::OwnTask: return SetOwnTaskDelay(entry, seconds);
    }
}

void KeepOwnTasksTrue(TAutorunList& list, const std::vector<OwnTask>& tasks)
{
    if (tasks.empty()) return;
    const std::wstring userSid = CurrentUserSid();
    const std::wstring commonFolder = GetKnownFolder(kCsidlCommonStartup);
    std::unordered_map<std::wstring, const OwnTask*> byName;
    for (const auto& task : tasks) byName.emplace(UpperCaseText(task.Name), &task);
    std::unordered_set<const OwnTask*> claimed;
    std::vector<OwnTaskPlan> follow;
    for (auto& entry : list) {
        if (!HasOwnTaskPlace(*entry)) continue;
        const ApprovalPlace place = ApprovalOf(*entry, commonFolder);
        const auto found = byName.find(UpperCaseText(OwnTaskNameOf(*entry, place, userSid)));
        // Without our task the entry is what Windows keeps.
        if (found == byName.end()) continue;
        const OwnTask& task = *found->second;
        claimed.insert(&task);
        auto command = CommandOf(*entry);
        // A task whose definition could not be read is left as it is.
        const bool same = !task.Read || (command && SameCommand(*command, task.Action));
        const OwnTaskState state = ReconcileOwnTask({entry->Enabled, true, same});
        entry->Enabled = state.Enabled;
        entry->DelaySeconds = task.DelaySeconds;
        entry->DelayTask = OwnTaskPath(task.Name);
        entry->StartsTwice = state.StartsTwice;
        if (state.FollowCommand && command)
            follow.push_back(PlanFor(*entry, place, userSid, std::move(*command), task.DelaySeconds));
    }
    std::vector<std::wstring> orphans;
    for (const auto& task : tasks)
        if (!claimed.contains(&task) && OfThisUserOrEveryUser(task, userSid)) orphans.push_back(task.Name);
    if (follow.empty() && orphans.empty()) return;
    // A load does not wait for a delay being set: the next load mends what this one leaves.
    const UserLock lock(kDelayLock, 0);
    if (!lock.Held()) return;
    // Refused (a task of every user, by a program that is not elevated): left for a load that may.
    const auto attempt = [](const auto& write) {
        try {
            write();
        } catch (const Win32Error&) {
        }
    };
    for (const auto& plan : follow) attempt([&] { RegisterOwnTask(plan); });
    if (orphans.empty()) return;
    // The load may have read the Run values and startup files before another program added one
    // and delayed it; a delay holds this lock until it is set, so they are read again under it.
    TAutorunList now;
    ReadStartupFolders(now);
    ReadRunKeys(now);
    const auto claimedNow = ClaimedNames(now, userSid, commonFolder);
    for (const auto& name : orphans)
        if (!claimedNow.contains(UpperCaseText(name))) attempt([&] { DeleteOwnTask(name); });
}

void DeleteDelayTask(const TAutorunInfo& entry)
{
    if (entry.DelayTask.empty()) return;
    const UserLock lock(kDelayLock, kDelayLockWaitMs);
    if (!lock.Held()) throw Win32Error(ERROR_BUSY);
    DeleteOwnTask(FileNamePart(entry.DelayTask));
}

}  // namespace vornetta
