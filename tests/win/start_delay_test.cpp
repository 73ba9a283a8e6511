#include "win/start_delay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "autorun_fixture.h"
#include "core/startup_approved.h"
#include "core/text_lines.h"
#include "fake_task_service.h"
#include "shortcut_fixture.h"
#include "win/autorun.h"
#include "win/folders.h"
#include "win/own_tasks.h"
#include "win/run_keys.h"
#include "win/scheduled_tasks.h"
#include "win/sign_in_record.h"
#include "win/startup_folders.h"
#include "win/task_service.h"
#include "win/win32_error.h"

namespace vornetta {
namespace {

using namespace test;

// Real Run values and startup files of the prefix, Windows 10 as the program sees it. Wine keeps
// neither the triggers nor the actions of a registered task and lists no folder's tasks, so the
// fake scheduler stands in for it and records every task registered, created and deleted.
class OwnTaskDelayTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetTaskSchedulerFactory([this](ITaskService** service) {
            *service = NewFakeTaskService(scheduler_);
            return S_OK;
        });
        sid_ = CurrentUserSid();
        ASSERT_FALSE(sid_.empty());
        common_ = GetKnownFolder(kCsidlCommonStartup);
        user_ = GetKnownFolder(kCsidlStartup);
        ASSERT_FALSE(common_.empty());
        ASSERT_FALSE(user_.empty());
    }

    void TearDown() override
    {
        SetTaskSchedulerFactory({});
        EXPECT_EQ(scheduler_.LiveObjects, 0);
        for (const auto& [root, key, name] : values_) DeleteValue(root, key, name);
        for (const auto& path : files_) DeleteFileW(path.c_str());
    }

    // A Run value; it and its approval record are removed at the end.
    std::wstring AddRun(HKEY root, const wchar_t* runKey, const std::wstring& name, const std::wstring& command)
    {
        values_.push_back({root, runKey, name});
        values_.push_back({root, ApprovedKey(runKey), name});
        SetString(root, runKey, name, command);
        return RunValueTarget(root == HKEY_LOCAL_MACHINE ? L"HKLM" : L"HKCU", std::wstring(L"\\") + runKey, name);
    }

    // A startup file (a shortcut when target is given); it and its approval record go at the end.
    std::wstring AddFile(const std::wstring& folder, const std::wstring& name, const std::wstring& target = {},
                         const std::wstring& arguments = {})
    {
        const std::wstring path = folder + L"\\" + name;
        files_.push_back(path);
        values_.push_back({folder == common_ ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, kApprovedFolderPath, name});
        if (!target.empty()) {
            EXPECT_TRUE(SaveShortcut(path, target, arguments));
        } else {
            const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            EXPECT_NE(file, INVALID_HANDLE_VALUE);
            if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
        }
        return path;
    }

    static const wchar_t* ApprovedKey(const wchar_t* runKey)
    {
        return std::wstring_view(runKey) == kRun32Path ? kApprovedRun32Path : kApprovedRunPath;
    }

    static TAutorunList Load()
    {
        TAutorunList list;
        ReadAutorun(list);
        return list;
    }

    // The entry as a load gives it; a failed check when it is not listed.
    static TAutorunInfo Loaded(std::wstring_view from, std::wstring_view target)
    {
        const auto list = Load();
        const auto* entry = Find(list, from, target);
        EXPECT_NE(entry, nullptr) << EncodeUtf8(target);
        return entry ? *entry : TAutorunInfo{};
    }

    // The approval record Explorer reads for the entry; empty when there is none.
    static Bytes Approval(const TAutorunInfo& entry)
    {
        const ApprovalPlace place = entry.Place == AutorunPlace::StartupFolder
                                        ? StartupFileApproval(entry.Target)
                                        : RunValueApproval(entry.From == L"HKLM" ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER,
                                                           entry.KeyPath, entry.ValueName);
        Bytes record;
        GetValue(place.Root, std::wstring(place.Key.substr(1)), place.Name, record);
        return record;
    }

    std::vector<std::wstring> OwnTaskPaths()
    {
        std::vector<std::wstring> paths;
        for (const auto& task : scheduler_.Tasks)
            if (task.Folder == kOwnTaskFolder) paths.push_back(task.Folder + L"\\" + task.Name);
        return paths;
    }

    FakeScheduler scheduler_;
    std::wstring sid_;
    std::wstring common_;
    std::wstring user_;

private:
    ScopedWindowsVersion windows10_{10};
    struct Value {
        HKEY root;
        std::wstring key;
        std::wstring name;
    };
    std::vector<Value> values_;
    std::vector<std::wstring> files_;
};

// One user's entry starts at that user's sign-in as that user; an entry of every user at each
// user's sign-in as that user, through the Users group. Both never elevated, never stopped, on
// battery too, at a normal priority, once at a time; the program is the entry's own command.
TEST_F(OwnTaskDelayTest, ATaskOfOursStartsTheEntryLaterAsWindowsWouldHave)
{
    const std::wstring tag = TestTag();
    const struct {
        std::wstring From;
        std::wstring Target;
        std::wstring Program;
        std::wstring Arguments;
        bool EveryUser;
    } cases[] = {
        {L"HKCU", AddRun(HKEY_CURRENT_USER, kRunPath, tag + L"User", L"\"%ProgramFiles%\\Vendor\\tool.exe\" --tray"),
         L"%ProgramFiles%\\Vendor\\tool.exe", L"--tray", false},
        {L"HKLM", AddRun(HKEY_LOCAL_MACHINE, kRunPath, tag + L"Machine", L"C:\\Vendor\\agent.exe /background"),
         L"C:\\Vendor\\agent.exe", L"/background", true},
        {L"HKLM", AddRun(HKEY_LOCAL_MACHINE, kRun32Path, tag + L"Machine32", L"C:\\Vendor32\\helper.exe"),
         L"C:\\Vendor32\\helper.exe", L"", true},
        {L"FILE", AddFile(user_, tag + L"Link.lnk", L"C:\\Vendor\\app.exe", L"/min"), L"C:\\Vendor\\app.exe", L"/min",
         false},
        {L"FILE", AddFile(common_, tag + L"Script.cmd"), common_ + L"\\" + tag + L"Script.cmd", L"", true},
    };
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(EncodeUtf8(c.Target));
        const TAutorunInfo entry = Loaded(c.From, c.Target);
        ASSERT_TRUE(entry.Enabled);
        scheduler_.Registrations.clear();
        SetAutorunDelay(entry, 120);

        // The folder is made by the first delay, then found.
        EXPECT_EQ(scheduler_.FoldersCreated, std::vector<std::wstring>{L"\\Vornetta"});
        if (first) {
            EXPECT_EQ(scheduler_.Folders, std::vector<std::wstring>{L"\\Vornetta"});
        }
        first = false;
        ASSERT_EQ(scheduler_.Registrations.size(), 1u);
        const FakeRegistration& registration = scheduler_.Registrations.front();
        const FakeTask& task = registration.Definition;
        EXPECT_EQ(task.Folder, L"\\Vornetta");
        EXPECT_EQ(registration.Flags, TASK_CREATE_OR_UPDATE);
        EXPECT_FALSE(registration.CredentialsGiven);
        EXPECT_FALSE(registration.SddlGiven);
        EXPECT_EQ(task.Triggers, std::vector<TASK_TRIGGER_TYPE2>{TASK_TRIGGER_LOGON});
        EXPECT_EQ(task.TriggerDelays, std::vector<std::wstring>{L"PT2M"});
        const FakePrincipal principal = c.EveryUser
                                            ? FakePrincipal{L"", L"S-1-5-32-545", TASK_LOGON_GROUP, TASK_RUNLEVEL_LUA}
                                            : FakePrincipal{sid_, L"", TASK_LOGON_INTERACTIVE_TOKEN, TASK_RUNLEVEL_LUA};
        EXPECT_EQ(task.Principal, principal);
        EXPECT_EQ(registration.LogonType, principal.LogonType);
        EXPECT_EQ(task.TriggerUserIds, c.EveryUser ? std::vector<std::wstring>{} : std::vector<std::wstring>{sid_});
        EXPECT_EQ(task.Settings.ExecutionTimeLimit, L"PT0S");
        EXPECT_EQ(task.Settings.Priority, 4);
        EXPECT_EQ(task.Settings.DisallowStartIfOnBatteries, VARIANT_FALSE);
        EXPECT_EQ(task.Settings.StopIfGoingOnBatteries, VARIANT_FALSE);
        EXPECT_EQ(task.Settings.MultipleInstances, TASK_INSTANCES_IGNORE_NEW);
        ASSERT_EQ(task.Actions.size(), 1u);
        EXPECT_EQ(task.Actions.front().Type, TASK_ACTION_EXEC);
        EXPECT_EQ(task.Actions.front().Path, c.Program);
        EXPECT_EQ(task.Actions.front().Arguments, c.Arguments);
        for (const std::wstring_view named : {std::wstring_view(entry.Caption), PlaceName(entry.Place),
                                              std::wstring_view(entry.Target)})
            EXPECT_NE(task.Description.find(named), std::wstring::npos) << EncodeUtf8(task.Description);

        // Switched off where Windows keeps it, as the switch writes it; our task starts it.
        const Bytes record = Approval(entry);
        ASSERT_EQ(record.size(), kStartupApprovedSize);
        EXPECT_EQ(record[0], kStartupApprovedOff);
        EXPECT_GT(RecordTime(record), UtcNow() - 600'000'000ull);
        const TAutorunInfo delayed = Loaded(c.From, c.Target);
        EXPECT_TRUE(delayed.Enabled);
        EXPECT_EQ(delayed.DelaySeconds, 120u);
        EXPECT_EQ(delayed.DelayTask, L"\\Vornetta\\" + task.Name);
        EXPECT_FALSE(delayed.StartsTwice);
        EXPECT_NE(FindFakeTask(scheduler_, delayed.DelayTask), nullptr);
    }
    // Five entries, five tasks: none shares another's.
    EXPECT_EQ(OwnTaskPaths().size(), std::size(cases));
}

// 0 switches the entry on again, as the switch does (state and three zeros, the time of the
// switch), then deletes our task; the entry is as it was before the delay.
TEST_F(OwnTaskDelayTest, ZeroSwitchesTheEntryOnAndDeletesOurTask)
{
    const std::wstring target = AddRun(HKEY_CURRENT_USER, kRunPath, TestTag(), L"C:\\Vendor\\tool.exe");
    const TAutorunInfo entry = Loaded(L"HKCU", target);
    SetAutorunEnabled(entry, true);
    const Bytes before = Approval(entry);
    ASSERT_EQ(before.size(), kStartupApprovedSize);
    SetAutorunDelay(entry, 60);
    const TAutorunInfo delayed = Loaded(L"HKCU", target);
    ASSERT_FALSE(delayed.DelayTask.empty());
    EXPECT_EQ(Approval(delayed)[0], kStartupApprovedOff);

    const std::uint64_t asked = UtcNow();
    SetAutorunDelay(delayed, 0);
    const Bytes after = Approval(entry);
    ASSERT_EQ(after.size(), kStartupApprovedSize);
    EXPECT_EQ(Bytes(after.begin(), after.begin() + 4), Bytes(before.begin(), before.begin() + 4));
    EXPECT_GE(RecordTime(after) + 10'000'000ull, asked);
    EXPECT_EQ(FindFakeTask(scheduler_, delayed.DelayTask), nullptr);
    EXPECT_EQ(scheduler_.TasksDeleted, std::vector<std::wstring>{delayed.DelayTask});
    const TAutorunInfo again = Loaded(L"HKCU", target);
    EXPECT_TRUE(again.Enabled);
    EXPECT_EQ(again.DelaySeconds, 0u);
    EXPECT_EQ(again.DelayTask, L"");
}

// Off means off: our task goes with the switch. On leaves it, and the entry would start twice
// until the user chooses.
TEST_F(OwnTaskDelayTest, SwitchingOffDeletesOurTaskAndOnLeavesIt)
{
    const std::wstring target = AddFile(user_, TestTag() + L".lnk", L"C:\\Vendor\\app.exe", L"");
    SetAutorunDelay(Loaded(L"FILE", target), 300);
    const TAutorunInfo delayed = Loaded(L"FILE", target);
    ASSERT_FALSE(delayed.DelayTask.empty());

    SetAutorunEnabled(delayed, true);
    EXPECT_NE(FindFakeTask(scheduler_, delayed.DelayTask), nullptr);
    const TAutorunInfo twice = Loaded(L"FILE", target);
    EXPECT_TRUE(twice.Enabled);
    EXPECT_TRUE(twice.StartsTwice);
    EXPECT_EQ(twice.DelaySeconds, 300u);

    SetAutorunEnabled(twice, false);
    EXPECT_EQ(FindFakeTask(scheduler_, delayed.DelayTask), nullptr);
    const TAutorunInfo off = Loaded(L"FILE", target);
    EXPECT_FALSE(off.Enabled);
    EXPECT_EQ(off.DelayTask, L"");
    EXPECT_EQ(Approval(off)[0], kStartupApprovedOff);
}

// A refused registration leaves the entry as it was. A refused switch takes our task away again:
// the entry starts once, at sign-in, and the refusal is told.
TEST_F(OwnTaskDelayTest, NeitherTwiceNorNotAtAllWhenAStepIsRefused)
{
    const std::wstring target = AddRun(HKEY_CURRENT_USER, kRunPath, TestTag(), L"C:\\Vendor\\tool.exe");
    const TAutorunInfo entry = Loaded(L"HKCU", target);
    scheduler_.RegisterResult = HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
    try {
        SetAutorunDelay(entry, 120);
        ADD_FAILURE() << "no error";
    } catch (const Win32Error& error) {
        EXPECT_EQ(error.Code(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    }
    EXPECT_TRUE(Approval(entry).empty());
    EXPECT_TRUE(OwnTaskPaths().empty());

    // A value name the registry cannot address stands for a record it refuses to write.
    scheduler_.RegisterResult = S_OK;
    TAutorunInfo refused = entry;
    refused.ValueName += std::wstring(1, L'\0');
    try {
        SetAutorunDelay(refused, 120);
        ADD_FAILURE() << "no error";
    } catch (const Win32Error& error) {
        EXPECT_EQ(error.Code(), static_cast<DWORD>(ERROR_INVALID_NAME));
    }
    EXPECT_EQ(scheduler_.Registrations.size(), 2u);
    EXPECT_EQ(scheduler_.TasksDeleted.size(), 1u);
    EXPECT_TRUE(OwnTaskPaths().empty());
    EXPECT_TRUE(Loaded(L"HKCU", target).Enabled);
}

// Where a task of ours cannot start the entry as Windows would, or Windows keeps no off state for
// it (before Windows 10), nothing is written.
TEST_F(OwnTaskDelayTest, NothingIsWrittenWhereNoTaskOfOursCanStandIn)
{
    const std::wstring page = AddFile(user_, TestTag() + L".url");
    const TAutorunInfo entry = Loaded(L"FILE", page);
    try {
        SetAutorunDelay(entry, 60);
        ADD_FAILURE() << "no error";
    } catch (const Win32Error& error) {
        EXPECT_EQ(error.Code(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    }
    const std::wstring run = AddRun(HKEY_CURRENT_USER, kRunPath, TestTag(), L"C:\\Vendor\\tool.exe");
    const TAutorunInfo value = Loaded(L"HKCU", run);
    {
        const ScopedWindowsVersion windows7(6);
        SetAutorunDelay(value, 60);
    }
    EXPECT_TRUE(scheduler_.Registrations.empty());
    EXPECT_TRUE(Approval(entry).empty());
    EXPECT_TRUE(Approval(value).empty());
}

// Every load keeps our tasks true to their entries: an updated command is followed, an entry
// switched on again shows that it starts twice, a task deleted by hand leaves the entry off, and
// a task whose entry its program removed is deleted, if it is this user's or every user's.
TEST_F(OwnTaskDelayTest, ALoadKeepsOurTasksTrue)
{
    const std::wstring tag = TestTag();
    const std::wstring updated = AddRun(HKEY_CURRENT_USER, kRunPath, tag + L"Updated", L"C:\\Vendor\\v1\\tool.exe -a");
    const std::wstring again = AddRun(HKEY_CURRENT_USER, kRunPath, tag + L"Again", L"C:\\Vendor\\again.exe");
    const std::wstring byHand = AddRun(HKEY_CURRENT_USER, kRunPath, tag + L"ByHand", L"C:\\Vendor\\hand.exe");
    const std::wstring removed = AddRun(HKEY_LOCAL_MACHINE, kRunPath, tag + L"Removed", L"C:\\Vendor\\gone.exe");
    for (const auto& [from, target] : {std::pair{L"HKCU", updated}, std::pair{L"HKCU", again},
                                       std::pair{L"HKCU", byHand}, std::pair{L"HKLM", removed}})
        SetAutorunDelay(Loaded(from, target), 30);
    const TAutorunList delayed = Load();
    const auto taskOf = [&](std::wstring_view from, const std::wstring& target) {
        const auto* entry = Find(delayed, from, target);
        return entry ? entry->DelayTask : std::wstring();
    };
    const std::wstring updatedTask = taskOf(L"HKCU", updated), byHandTask = taskOf(L"HKCU", byHand),
                       removedTask = taskOf(L"HKLM", removed);
    ASSERT_EQ(OwnTaskPaths().size(), 4u);
    // Another user's task of ours: that user's entry is not in this user's registry.
    FakeTask otherUser{L"Other 0123456789abcdef", VARIANT_TRUE, false, {{TASK_ACTION_EXEC, L"C:\\other.exe"}},
                       L"\\Vornetta", {TASK_TRIGGER_LOGON}, {L"PT1M"}};
    otherUser.Principal = {L"S-1-5-21-1-2-3-4242", L"", TASK_LOGON_INTERACTIVE_TOKEN, TASK_RUNLEVEL_LUA};
    scheduler_.Tasks.push_back(otherUser);

    SetString(HKEY_CURRENT_USER, kRunPath, tag + L"Updated", L"\"C:\\Vendor\\v2\\tool.exe\" -b");
    const StartupApprovedRecord on = MakeApprovedRecord(true, 0);
    SetBinary(HKEY_CURRENT_USER, kApprovedRunPath, tag + L"Again", Bytes(on.begin(), on.end()));
    std::erase_if(scheduler_.Tasks, [&](const FakeTask& task) { return L"\\Vornetta\\" + task.Name == byHandTask; });
    DeleteValue(HKEY_LOCAL_MACHINE, kRunPath, tag + L"Removed");
    scheduler_.Registrations.clear();
    scheduler_.TasksDeleted.clear();

    const TAutorunList list = Load();
    ASSERT_EQ(scheduler_.Registrations.size(), 1u);
    EXPECT_EQ(scheduler_.Registrations.front().Path, updatedTask);
    const auto* follows = FindFakeTask(scheduler_, updatedTask);
    ASSERT_NE(follows, nullptr);
    ASSERT_EQ(follows->Actions.size(), 1u);
    EXPECT_EQ(follows->Actions.front().Path, L"C:\\Vendor\\v2\\tool.exe");
    EXPECT_EQ(follows->Actions.front().Arguments, L"-b");
    EXPECT_EQ(follows->TriggerDelays, std::vector<std::wstring>{L"PT30S"});
    const auto* updatedEntry = Find(list, L"HKCU", updated);
    ASSERT_NE(updatedEntry, nullptr);
    EXPECT_TRUE(updatedEntry->Enabled);
    EXPECT_EQ(updatedEntry->DelaySeconds, 30u);

    const auto* againEntry = Find(list, L"HKCU", again);
    ASSERT_NE(againEntry, nullptr);
    EXPECT_TRUE(againEntry->StartsTwice);
    EXPECT_TRUE(againEntry->Enabled);

    const auto* byHandEntry = Find(list, L"HKCU", byHand);
    ASSERT_NE(byHandEntry, nullptr);
    EXPECT_FALSE(byHandEntry->Enabled);
    EXPECT_EQ(byHandEntry->DelaySeconds, 0u);
    EXPECT_EQ(byHandEntry->DelayTask, L"");

    EXPECT_EQ(scheduler_.TasksDeleted, std::vector<std::wstring>{removedTask});
    EXPECT_NE(FindFakeTask(scheduler_, L"\\Vornetta\\Other 0123456789abcdef"), nullptr);

    // A load that changes nothing writes nothing.
    scheduler_.Registrations.clear();
    scheduler_.TasksDeleted.clear();
    (void)Load();
    EXPECT_TRUE(scheduler_.Registrations.empty());
    EXPECT_TRUE(scheduler_.TasksDeleted.empty());
}

// A load that read the Run values before another program added one and delayed it sees that task
// without its entry: it is no orphan, for the entry is there when the load looks again before
// deleting; a task whose entry is still gone then goes.
TEST_F(OwnTaskDelayTest, ATaskDelayedAfterTheLoadReadTheRunValuesIsNoOrphan)
{
    const std::wstring tag = TestTag();
    const std::wstring late = AddRun(HKEY_CURRENT_USER, kRunPath, tag + L"Late", L"C:\\Vendor\\late.exe");
    const std::wstring gone = AddRun(HKEY_CURRENT_USER, kRunPath, tag + L"Gone", L"C:\\Vendor\\gone.exe");
    SetAutorunDelay(Loaded(L"HKCU", late), 60);
    SetAutorunDelay(Loaded(L"HKCU", gone), 60);
    const std::wstring goneTask = Loaded(L"HKCU", gone).DelayTask;
    ASSERT_EQ(OwnTaskPaths().size(), 2u);
    DeleteValue(HKEY_CURRENT_USER, kRunPath, tag + L"Gone");
    scheduler_.TasksDeleted.clear();

    TAutorunList readBeforeEither;
    KeepOwnTasksTrue(readBeforeEither, ReadOwnTasks());
    EXPECT_EQ(scheduler_.TasksDeleted, std::vector<std::wstring>{goneTask});
    EXPECT_EQ(OwnTaskPaths().size(), 1u);
    EXPECT_EQ(Loaded(L"HKCU", late).DelaySeconds, 60u) << "the late entry still starts later";
}

// Our tasks start at sign-in, yet they are never rows of their own, not even among every task
// the scheduler holds; their folder is listed once per load, by our own read alone.
TEST_F(OwnTaskDelayTest, OurTasksAreNeverRows)
{
    const std::wstring target = AddRun(HKEY_CURRENT_USER, kRunPath, TestTag(), L"C:\\Vendor\\tool.exe");
    SetAutorunDelay(Loaded(L"HKCU", target), 120);
    ASSERT_EQ(OwnTaskPaths().size(), 1u);
    scheduler_.FoldersListed.clear();
    const TAutorunList list = Load();
    for (const auto& entry : list) EXPECT_FALSE(entry->Target.starts_with(L"\\Vornetta\\")) << EncodeUtf8(entry->Target);
    TAutorunList tasks;
    ReadScheduledTasks(tasks);
    EXPECT_TRUE(tasks.empty());
    EXPECT_EQ(std::count(scheduler_.FoldersListed.begin(), scheduler_.FoldersListed.end(), L"\\Vornetta"), 1);
}

// Measured: Wine's scheduler cannot name a task's user or group (IPrincipal::put_UserId and
// put_GroupId answer E_NOTIMPL), so no task of ours can be registered there. The refusal reaches
// the caller and the entry stays on, at sign-in.
TEST(RealOwnTaskTest, WineRefusingOurTaskIsAnErrorAndTheEntryStaysOn)
{
    const ScopedWindowsVersion windows10(10);
    const std::wstring name = TestTag();
    const struct Cleanup {
        std::wstring name;
        ~Cleanup()
        {
            DeleteValue(HKEY_CURRENT_USER, kRunPath, name);
            DeleteValue(HKEY_CURRENT_USER, kApprovedRunPath, name);
        }
    } cleanup{name};
    SetString(HKEY_CURRENT_USER, kRunPath, name, L"C:\\Vendor\\tool.exe");
    const std::wstring target = RunValueTarget(L"HKCU", std::wstring(L"\\") + kRunPath, name);
    TAutorunList list;
    ReadAutorun(list);
    const auto* entry = Find(list, L"HKCU", target);
    ASSERT_NE(entry, nullptr);
    try {
        SetAutorunDelay(*entry, 120);
        ADD_FAILURE() << "no error";
    } catch (const Win32Error& error) {
        EXPECT_EQ(error.Code(), static_cast<DWORD>(E_NOTIMPL));
        EXPECT_FALSE(error.Message().empty());
    }
    Bytes record;
    EXPECT_FALSE(GetValue(HKEY_CURRENT_USER, kApprovedRunPath, name, record));
    ReadAutorun(list);
    entry = Find(list, L"HKCU", target);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->Enabled);
    EXPECT_EQ(entry->DelayTask, L"");
    // Nothing of ours is left in the scheduler either.
    wchar_t system[MAX_PATH]{};
    ASSERT_NE(GetSystemDirectoryW(system, MAX_PATH), 0u);
    EXPECT_EQ(GetFileAttributesW((std::wstring(system) + L"\\Tasks\\Vornetta").c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
}  // namespace vornetta
