#include "win/scheduled_tasks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "autorun_fixture.h"
#include "core/text_lines.h"
#include "fake_task_service.h"
#include "win/autorun.h"
#include "win/start_delay.h"
#include "win/task_service.h"
#include "win/unique_handle.h"
#include "win/win32_error.h"

namespace vornetta {
namespace {

using namespace test;

void OnNewThread(const std::function<void()>& work)
{
    std::thread(work).join();
}

// The fake scheduler stands where CoCreateInstance would create the real one; COM itself, its
// apartments and security are the real ones.
class ScheduledTaskTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetTaskSchedulerFactory([this](ITaskService** service) {
            if (FAILED(createResult_)) return createResult_;
            *service = NewFakeTaskService(scheduler_);
            return S_OK;
        });
        scheduler_.Tasks = {{L"Alpha", VARIANT_TRUE},
                            {L"Beta", VARIANT_FALSE},
                            {L"Hidden", VARIANT_TRUE, true},
                            {L"Gamma", 1},
                            {L"Delta", VARIANT_FALSE},
                            {L"Epsilon", VARIANT_TRUE}};
    }

    void TearDown() override
    {
        SetTaskSchedulerFactory({});
        // Every connection closed, every object released, the lock free for anyone.
        EXPECT_EQ(TaskService(), nullptr);
        EXPECT_FALSE(ComInitialized());
        EXPECT_EQ(scheduler_.LiveObjects, 0);
        bool lockFree = false;
        OnNewThread([&] {
            lockFree = TaskServiceLock().try_lock();
            if (lockFree) TaskServiceLock().unlock();
        });
        EXPECT_TRUE(lockFree);
    }

    // Reads on a thread of its own and answers whether COM was left uninitialised there.
    TAutorunList ReadOnFreshThread(bool& comLeftClean)
    {
        TAutorunList list;
        OnNewThread([&] {
            ReadScheduledTasks(list);
            const HRESULT again = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
            comLeftClean = again == S_OK;
            if (SUCCEEDED(again)) CoUninitialize();
        });
        return list;
    }

    static std::vector<std::wstring> Targets(const TAutorunList& list)
    {
        std::vector<std::wstring> targets;
        for (const auto& entry : list) targets.push_back(entry->Target);
        return targets;
    }

    FakeScheduler scheduler_;
    HRESULT createResult_ = S_OK;
};

TEST_F(ScheduledTaskTest, ListsTheRootFolderInTheSchedulersOrder)
{
    bool comLeftClean = false;
    const auto list = ReadOnFreshThread(comLeftClean);
    EXPECT_TRUE(comLeftClean);
    EXPECT_EQ(Targets(list), (std::vector<std::wstring>{L"\\Alpha", L"\\Beta", L"\\Gamma", L"\\Delta", L"\\Epsilon"}));
    ASSERT_EQ(list.size(), 5u);
    const std::vector<bool> enabled{true, false, true, false, true};
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i]->Caption, list[i]->Target.substr(1));
        EXPECT_EQ(list[i]->From, L"SCHE");
        EXPECT_EQ(list[i]->FileName, L"");
        EXPECT_EQ(list[i]->RawData, L"");
        EXPECT_EQ(list[i]->Enabled, enabled[i]) << i;
    }
    EXPECT_EQ(scheduler_.Connects, 1);
    EXPECT_TRUE(scheduler_.ConnectArgumentsEmpty);
    EXPECT_EQ(scheduler_.FoldersAsked, std::vector<std::wstring>{L"\\"});
    EXPECT_EQ(scheduler_.TaskFlagsAsked, std::vector<LONG>{0});
    EXPECT_TRUE(scheduler_.ItemIndexWasI4);
}

// Below the root only tasks that start at sign-in or at boot count, hidden or not; the walk goes
// depth first in the scheduler's order and lists each folder once.
TEST_F(ScheduledTaskTest, FoldersBelowTheRootGiveTheirLogonAndBootTasks)
{
    scheduler_.Folders = {L"\\Vendor", L"\\Vendor\\Sub", L"\\Other", L"\\Microsoft", L"\\Microsoft\\Windows"};
    const FakeTask kFolderTasks[] = {
        {L"Logon", VARIANT_TRUE, false, {}, L"\\Vendor", {TASK_TRIGGER_LOGON}},
        {L"Daily", VARIANT_TRUE, false, {}, L"\\Vendor", {TASK_TRIGGER_DAILY}},
        {L"Boot", VARIANT_FALSE, true, {}, L"\\Vendor\\Sub", {TASK_TRIGGER_BOOT}},
        {L"Mixed", VARIANT_TRUE, false, {}, L"\\Vendor\\Sub", {TASK_TRIGGER_IDLE, TASK_TRIGGER_LOGON}},
        {L"Untriggered", VARIANT_TRUE, false, {}, L"\\Other"},
        {L"Own", VARIANT_TRUE, false, {}, L"\\Microsoft\\Windows", {TASK_TRIGGER_BOOT}},
    };
    scheduler_.Tasks.insert(scheduler_.Tasks.end(), std::begin(kFolderTasks), std::end(kFolderTasks));
    bool comLeftClean = false;
    const auto list = ReadOnFreshThread(comLeftClean);
    EXPECT_TRUE(comLeftClean);
    EXPECT_EQ(Targets(list), (std::vector<std::wstring>{L"\\Alpha", L"\\Beta", L"\\Gamma", L"\\Delta", L"\\Epsilon",
                                                        L"\\Vendor\\Logon", L"\\Vendor\\Sub\\Boot",
                                                        L"\\Vendor\\Sub\\Mixed", L"\\Microsoft\\Windows\\Own"}));
    ASSERT_EQ(list.size(), 9u);
    EXPECT_EQ(list[6]->Caption, L"Boot");
    EXPECT_EQ(list[6]->From, L"SCHE");
    EXPECT_FALSE(list[6]->Enabled);
    EXPECT_TRUE(list[7]->Enabled);
    EXPECT_EQ(scheduler_.FoldersListed, (std::vector<std::wstring>{L"\\", L"\\Vendor", L"\\Vendor\\Sub", L"\\Other",
                                                                   L"\\Microsoft", L"\\Microsoft\\Windows"}));
    EXPECT_EQ(scheduler_.TaskFlagsAsked, (std::vector<LONG>{0, TASK_ENUM_HIDDEN, TASK_ENUM_HIDDEN, TASK_ENUM_HIDDEN,
                                                            TASK_ENUM_HIDDEN, TASK_ENUM_HIDDEN}));
    EXPECT_EQ(scheduler_.FoldersAsked, std::vector<std::wstring>{L"\\"}) << "one connection, one walk";
    EXPECT_EQ(scheduler_.Connects, 1);

    // A folder that refuses is skipped with what it holds; the folders beside and above it are
    // still read.
    struct Refusal {
        const wchar_t* folder;
        std::vector<std::wstring> targets;
    };
    const Refusal refusals[] = {
        {L"\\Vendor", {L"\\Microsoft\\Windows\\Own"}},
        {L"\\Vendor\\Sub", {L"\\Vendor\\Logon", L"\\Microsoft\\Windows\\Own"}},
    };
    for (const auto& [folder, targets] : refusals) {
        scheduler_.RefusedFolders = {folder};
        const auto partial = Targets(ReadOnFreshThread(comLeftClean));
        ASSERT_GE(partial.size(), 5u);
        EXPECT_EQ(std::vector<std::wstring>(partial.begin() + 5, partial.end()), targets) << EncodeUtf8(folder);
    }
}

// Each task's definition is read once a load, in the root folder and below: it holds both
// whether a task below the root is listed and its delay.
TEST_F(ScheduledTaskTest, EachTasksDefinitionIsReadOnce)
{
    scheduler_.Folders = {L"\\Vendor", L"\\Vendor\\Sub"};
    scheduler_.Tasks.push_back({L"Logon", VARIANT_TRUE, false, {}, L"\\Vendor", {TASK_TRIGGER_LOGON}, {L"PT1M"}});
    scheduler_.Tasks.push_back({L"Daily", VARIANT_TRUE, false, {}, L"\\Vendor", {TASK_TRIGGER_DAILY}});
    scheduler_.Tasks.push_back({L"Boot", VARIANT_TRUE, true, {}, L"\\Vendor\\Sub", {TASK_TRIGGER_BOOT}});
    int read = 0;
    scheduler_.OnDefinition = [&] { ++read; };
    TAutorunList list;
    ReadScheduledTasks(list);
    // Five tasks of the root that are not hidden, three below it.
    EXPECT_EQ(list.size(), 7u);
    EXPECT_EQ(read, 8);
    const auto* logon = Find(list, L"SCHE", L"\\Vendor\\Logon");
    ASSERT_NE(logon, nullptr);
    EXPECT_EQ(logon->DelaySeconds, 60u);
}

// A task's delay is its logon or boot trigger's, the least of several (the soonest it starts),
// read in the root folder and below; other triggers' delays, none and what is no duration give 0.
TEST_F(ScheduledTaskTest, ATaskCarriesTheDelayOfItsLogonOrBootTrigger)
{
    scheduler_.Folders = {L"\\Vendor"};
    const struct {
        FakeTask Task;
        std::uint32_t Seconds;
    } cases[] = {
        {{L"Logon", VARIANT_TRUE, false, {}, L"\\", {TASK_TRIGGER_LOGON}, {L"PT2M"}}, 120},
        {{L"Boot", VARIANT_TRUE, false, {}, L"\\", {TASK_TRIGGER_BOOT}, {L"P1D"}}, 86400},
        {{L"Least", VARIANT_TRUE, false, {}, L"\\", {TASK_TRIGGER_LOGON, TASK_TRIGGER_BOOT}, {L"PT5M", L"PT30S"}}, 30},
        {{L"OneAtOnce", VARIANT_TRUE, false, {}, L"\\", {TASK_TRIGGER_LOGON, TASK_TRIGGER_LOGON}, {L"PT5M", L""}}, 0},
        {{L"Daily", VARIANT_TRUE, false, {}, L"\\", {TASK_TRIGGER_DAILY}, {L"PT5M"}}, 0},
        {{L"AfterIdle", VARIANT_TRUE, false, {}, L"\\", {TASK_TRIGGER_IDLE, TASK_TRIGGER_LOGON}, {L"PT1H", L"PT1H30M"}},
         5400},
        {{L"None", VARIANT_TRUE, false, {}, L"\\", {TASK_TRIGGER_LOGON}}, 0},
        {{L"Zero", VARIANT_TRUE, false, {}, L"\\", {TASK_TRIGGER_LOGON}, {L"PT0S"}}, 0},
        {{L"Garbage", VARIANT_TRUE, false, {}, L"\\", {TASK_TRIGGER_LOGON}, {L"two minutes"}}, 0},
        {{L"InFolder", VARIANT_FALSE, true, {}, L"\\Vendor", {TASK_TRIGGER_LOGON}, {L"PT1M"}}, 60},
    };
    scheduler_.Tasks.clear();
    for (const auto& c : cases) scheduler_.Tasks.push_back(c.Task);
    bool comLeftClean = false;
    const auto list = ReadOnFreshThread(comLeftClean);
    ASSERT_EQ(list.size(), std::size(cases));
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i]->Caption, cases[i].Task.Name);
        EXPECT_EQ(list[i]->DelaySeconds, cases[i].Seconds) << EncodeUtf8(cases[i].Task.Name);
        EXPECT_FALSE(list[i]->DelayedStart);
        // Only a task that starts at sign-in or at boot has a delay to set.
        EXPECT_EQ(list[i]->StartsAtSignIn, cases[i].Task.Name != std::wstring(L"Daily")) << EncodeUtf8(cases[i].Task.Name);
    }
}

// A task in a folder is switched by its full path; the root's task of the same name stays.
TEST_F(ScheduledTaskTest, ATaskInAFolderIsSwitchedByItsPath)
{
    scheduler_.Folders = {L"\\Vendor"};
    scheduler_.Tasks.push_back({L"Alpha", VARIANT_TRUE, true, {}, L"\\Vendor", {TASK_TRIGGER_LOGON}});
    SetAutorunEnabled(Entry(L"SCHE", L"\\Vendor\\Alpha"), false);
    EXPECT_EQ(scheduler_.Tasks.back().Enabled, VARIANT_FALSE);
    EXPECT_EQ(scheduler_.Tasks.front().Enabled, VARIANT_TRUE);
    SetAutorunEnabled(Entry(L"SCHE", L"\\Vendor\\Alpha"), true);
    EXPECT_EQ(scheduler_.Tasks.back().Enabled, VARIANT_TRUE);
    SetAutorunEnabled(Entry(L"SCHE", L"\\Elsewhere\\Alpha"), false);
    EXPECT_EQ(scheduler_.Tasks.back().Enabled, VARIANT_TRUE);
    EXPECT_EQ(scheduler_.Tasks.front().Enabled, VARIANT_TRUE);
}

TEST_F(ScheduledTaskTest, AFailurePartWayKeepsWhatWasRead)
{
    scheduler_.Tasks.erase(scheduler_.Tasks.begin() + 2);  // five visible tasks
    scheduler_.FailItem = 3;
    bool comLeftClean = false;
    const auto list = ReadOnFreshThread(comLeftClean);
    EXPECT_TRUE(comLeftClean);
    EXPECT_EQ(Targets(list), (std::vector<std::wstring>{L"\\Alpha", L"\\Beta"}));
}

TEST_F(ScheduledTaskTest, NoConnectionGivesNothingAndLeavesComAsItWas)
{
    for (const auto failure : {0, 1, 2}) {
        scheduler_ = FakeScheduler{};
        scheduler_.Tasks = {{L"Alpha"}};
        createResult_ = failure == 0 ? REGDB_E_CLASSNOTREG : S_OK;
        if (failure == 1) scheduler_.ConnectResult = HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
        if (failure == 2) scheduler_.GetFolderResult = E_ACCESSDENIED;
        bool comLeftClean = false;
        EXPECT_TRUE(ReadOnFreshThread(comLeftClean).empty()) << failure;
        EXPECT_TRUE(comLeftClean) << failure;
        EXPECT_EQ(scheduler_.LiveObjects, 0) << failure;
    }
}

TEST_F(ScheduledTaskTest, WorksInASingleThreadedApartmentAndLeavesItsComAlone)
{
    OnNewThread([&] {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        {
            const TaskServiceSession session;
            EXPECT_NE(session.Service(), nullptr);
            EXPECT_FALSE(ComInitialized());  // COM answered RPC_E_CHANGED_MODE: not ours to uninitialise
        }
        TAutorunList list;
        ReadScheduledTasks(list);
        EXPECT_EQ(list.size(), 5u);
        SetTaskEnabled(L"\\Beta", true);
        EXPECT_EQ(scheduler_.Tasks[1].Enabled, VARIANT_TRUE);
        // Still initialised as this thread made it: the catalogue did not uninitialise it.
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
        CoUninitialize();
        CoUninitialize();
    });
}

// A thread already in the multithreaded apartment: the connection's own initialisation (S_FALSE)
// is undone with it, so the thread's one uninitialisation ends COM there.
TEST_F(ScheduledTaskTest, AThreadAlreadyInItsApartmentIsLeftAsItWas)
{
    OnNewThread([&] {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        {
            const TaskServiceSession session;
            EXPECT_NE(session.Service(), nullptr);
        }
        CoUninitialize();
        const HRESULT again = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        EXPECT_EQ(again, S_OK) << "COM is still initialised on the thread";
        if (SUCCEEDED(again)) CoUninitialize();
    });
}

TEST_F(ScheduledTaskTest, ConnectAndDisconnectAreIdempotent)
{
    OnNewThread([&] {
        const std::lock_guard lock(TaskServiceLock());
        DisconnectTaskService();
        ConnectTaskService();
        ITaskService* first = TaskService();
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(ComInitialized());
        ConnectTaskService();
        EXPECT_EQ(TaskService(), first);
        EXPECT_EQ(scheduler_.Connects, 1);
        // The lock admits its holder again.
        TAutorunList list;
        ReadScheduledTasks(list);
        EXPECT_EQ(list.size(), 5u);
        DisconnectTaskService();
        DisconnectTaskService();
    });
}

TEST_F(ScheduledTaskTest, SwitchingWritesTheTasksEnabledFlag)
{
    SetAutorunEnabled(Entry(L"sche", L"\\Beta"), true);
    EXPECT_EQ(scheduler_.Tasks[1].Enabled, VARIANT_TRUE);
    EXPECT_EQ(scheduler_.Tasks[1].Enabled, -1);
    SetAutorunEnabled(Entry(L"SCHE", L"\\Alpha"), false);
    EXPECT_EQ(scheduler_.Tasks[0].Enabled, 0);
    EXPECT_EQ(scheduler_.TasksAsked, (std::vector<std::wstring>{L"\\Beta", L"\\Alpha"}));
    EXPECT_EQ(scheduler_.FoldersAsked, (std::vector<std::wstring>{L"\\", L"\\"}));

    // A task deleted since the load, a write that is refused, no connection: nothing changes.
    const auto before = scheduler_.Tasks;
    SetAutorunEnabled(Entry(L"SCHE", L"\\Gone"), false);
    scheduler_.PutEnabledResult = E_ACCESSDENIED;
    SetAutorunEnabled(Entry(L"SCHE", L"\\Epsilon"), false);
    scheduler_.PutEnabledResult = S_OK;
    scheduler_.ConnectResult = E_FAIL;
    SetAutorunEnabled(Entry(L"SCHE", L"\\Epsilon"), false);
    SetAutorunEnabled(Entry(L"SCHE", L""), false);
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(scheduler_.Tasks[i].Enabled, before[i].Enabled) << i;
}

// The delay goes onto each logon and boot trigger and the task is registered again in its place,
// as its own principal; other triggers keep theirs. Wine keeps no trigger a task is registered
// with, so the fake scheduler stands in and records each registration.
TEST_F(ScheduledTaskTest, ADelayIsWrittenOnTheLogonAndBootTriggersAndRegisteredInPlace)
{
    scheduler_.Folders = {L"\\Vendor"};
    FakeTask mixed{L"Mixed", VARIANT_TRUE, false, {{TASK_ACTION_EXEC, L"C:\\Vendor\\tool.exe"}}, L"\\Vendor",
                   {TASK_TRIGGER_LOGON, TASK_TRIGGER_DAILY, TASK_TRIGGER_BOOT}, {L"PT30S", L"PT9M", L""}};
    mixed.Principal = {L"S-1-5-18", L"", TASK_LOGON_SERVICE_ACCOUNT, TASK_RUNLEVEL_HIGHEST};
    scheduler_.Tasks.push_back(mixed);
    scheduler_.Tasks.push_back({L"Daily", VARIANT_TRUE, false, {}, L"\\Vendor", {TASK_TRIGGER_DAILY}, {L"PT1M"}});
    const auto read = [&] {
        TAutorunList list;
        ReadScheduledTasks(list);
        return list;
    };

    for (const auto& [seconds, written, shown] :
         {std::tuple{120u, L"PT2M", 120u}, std::tuple{30u, L"PT30S", 30u}, std::tuple{0u, L"", 0u}}) {
        const auto before = read();
        const auto* entry = Find(before, L"SCHE", L"\\Vendor\\Mixed");
        ASSERT_NE(entry, nullptr);
        scheduler_.Registrations.clear();
        SetAutorunDelay(*entry, seconds);
        ASSERT_EQ(scheduler_.Registrations.size(), 1u) << seconds;
        const auto& registration = scheduler_.Registrations.front();
        EXPECT_EQ(registration.Path, L"\\Vendor\\Mixed");
        EXPECT_EQ(registration.Flags, TASK_UPDATE);
        EXPECT_EQ(registration.LogonType, TASK_LOGON_SERVICE_ACCOUNT);
        EXPECT_FALSE(registration.CredentialsGiven);
        const auto* task = FindFakeTask(scheduler_, L"\\Vendor\\Mixed");
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->TriggerDelays, (std::vector<std::wstring>{written, L"PT9M", written})) << seconds;
        EXPECT_EQ(task->Principal, mixed.Principal);
        EXPECT_EQ(task->Actions.size(), 1u);
        const auto after = read();
        const auto* again = Find(after, L"SCHE", L"\\Vendor\\Mixed");
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->DelaySeconds, shown);
    }

    // A task that starts neither at sign-in nor at boot has no delay to set.
    scheduler_.Registrations.clear();
    TAutorunInfo daily = Entry(L"SCHE", L"\\Vendor\\Daily");
    daily.Place = AutorunPlace::Task;
    SetAutorunDelay(daily, 60);
    EXPECT_TRUE(scheduler_.Registrations.empty());
    EXPECT_EQ(FindFakeTask(scheduler_, L"\\Vendor\\Daily")->TriggerDelays, std::vector<std::wstring>{L"PT1M"});
}

// A task stored with a password cannot be registered again without it: the scheduler's refusal
// reaches the caller with its message, and the task keeps its delay.
TEST_F(ScheduledTaskTest, ARefusedRegistrationThrowsAndLeavesTheTask)
{
    FakeTask stored{L"Stored", VARIANT_TRUE, false, {}, L"\\", {TASK_TRIGGER_LOGON}, {L"PT1M"}};
    stored.Principal = {L"VORNETTA\\someone", L"", TASK_LOGON_PASSWORD, TASK_RUNLEVEL_LUA};
    scheduler_.Tasks = {stored};
    scheduler_.RegisterResult = HRESULT_FROM_WIN32(ERROR_LOGON_FAILURE);
    TAutorunList list;
    ReadScheduledTasks(list);
    ASSERT_EQ(list.size(), 1u);
    try {
        SetAutorunDelay(*list.front(), 300);
        ADD_FAILURE() << "no error";
    } catch (const Win32Error& error) {
        EXPECT_EQ(error.Code(), static_cast<DWORD>(ERROR_LOGON_FAILURE));
        EXPECT_EQ(error.Message(), SystemErrorMessage(ERROR_LOGON_FAILURE));
    }
    ASSERT_EQ(scheduler_.Registrations.size(), 1u);
    EXPECT_EQ(scheduler_.Registrations.front().LogonType, TASK_LOGON_PASSWORD);
    EXPECT_EQ(scheduler_.Tasks.front().TriggerDelays, std::vector<std::wstring>{L"PT1M"});

    // A task gone meanwhile is the scheduler's "not found".
    scheduler_.Tasks.clear();
    EXPECT_THROW(SetAutorunDelay(*list.front(), 300), Win32Error);
}


// A task registered with the real scheduler in a folder of the test's own, removed again with
// the folder however the test ends.
class RegisteredTask {
public:
    explicit RegisteredTask(std::wstring folder) : folder_(std::move(folder)) {}

    // Registers the task, through the scheduler's own interfaces.
    void Register() const
    {
        const TaskServiceSession session;
        ITaskService* service = session.Service();
        ASSERT_NE(service, nullptr);
        ITaskFolder* raw = nullptr;
        const UniqueBstr rootPath(SysAllocString(L"\\"));
        ASSERT_EQ(service->GetFolder(rootPath.get(), &raw), S_OK);
        const ComPtr<ITaskFolder> root(raw);
        VARIANT none;
        VariantInit(&none);
        const UniqueBstr folderPath(SysAllocString(folder_.c_str()));
        raw = nullptr;
        ASSERT_EQ(root.get()->CreateFolder(folderPath.get(), none, &raw), S_OK);
        const ComPtr<ITaskFolder> folder(raw);

        ITaskDefinition* rawDefinition = nullptr;
        ASSERT_EQ(service->NewTask(0, &rawDefinition), S_OK);
        const ComPtr<ITaskDefinition> definition(rawDefinition);
        IActionCollection* rawActions = nullptr;
        ASSERT_EQ(definition.get()->get_Actions(&rawActions), S_OK);
        const ComPtr<IActionCollection> actions(rawActions);
        IAction* rawAction = nullptr;
        ASSERT_EQ(actions.get()->Create(TASK_ACTION_EXEC, &rawAction), S_OK);
        const ComPtr<IAction> action(rawAction);
        IExecAction* rawExec = nullptr;
        ASSERT_EQ(action.get()->QueryInterface(IID_IExecAction, reinterpret_cast<void**>(&rawExec)), S_OK);
        const ComPtr<IExecAction> exec(rawExec);
        const UniqueBstr program(SysAllocString(L"C:\\Tools\\tray.exe"));
        ASSERT_EQ(exec.get()->put_Path(program.get()), S_OK);

        const UniqueBstr name(SysAllocString(L"Task"));
        IRegisteredTask* rawTask = nullptr;
        ASSERT_EQ(folder.get()->RegisterTaskDefinition(name.get(), definition.get(), TASK_CREATE_OR_UPDATE, none, none,
                                                       TASK_LOGON_INTERACTIVE_TOKEN, none, &rawTask),
                  S_OK);
        const ComPtr<IRegisteredTask> task(rawTask);
        ASSERT_NE(task.get(), nullptr);
    }
    ~RegisteredTask()
    {
        const TaskServiceSession session;
        ITaskFolder* raw = nullptr;
        const UniqueBstr rootPath(SysAllocString(L"\\")), folderPath(SysAllocString(folder_.c_str()));
        const UniqueBstr name(SysAllocString(L"Task"));
        if (!session.Service() || FAILED(session.Service()->GetFolder(folderPath.get(), &raw))) return;
        ComPtr<ITaskFolder> folder(raw);
        folder.get()->DeleteTask(name.get(), 0);
        folder.reset();
        raw = nullptr;
        if (FAILED(session.Service()->GetFolder(rootPath.get(), &raw))) return;
        const ComPtr<ITaskFolder> root(raw);
        root.get()->DeleteFolder(folderPath.get(), 0);
    }
    RegisteredTask(const RegisteredTask&) = delete;
    RegisteredTask& operator=(const RegisteredTask&) = delete;

    std::wstring Path() const { return folder_ + L"\\Task"; }

private:
    std::wstring folder_;
};

// The real scheduler of the Wine prefix, around a task registered in it: each use connects and
// disconnects again and leaves COM as it found it, whether it lists, switches the task or asks for
// one that is not there. What the listing holds is not checked here: Wine's scheduler answers
// E_NOTIMPL to the count of a folder's tasks and to creating a logon trigger, and keeps no
// switched state, so its listing is empty whatever the code does; listing and switching are
// tested through the fake scheduler above.
TEST(RealTaskServiceTest, EachUseConnectsAndDisconnects)
{
    OnNewThread([] {
        const RegisteredTask task(L"\\" + TestTag());
        ASSERT_NO_FATAL_FAILURE(task.Register());
        {
            const TaskServiceSession session;
            EXPECT_NE(session.Service(), nullptr);
        }
        EXPECT_EQ(TaskService(), nullptr);
        TAutorunList list;
        ReadScheduledTasks(list);
        EXPECT_EQ(TaskService(), nullptr);
        for (const std::wstring& path : {task.Path(), L"\\" + TestTag() + L"\\No Such Task"}) {
            SetTaskEnabled(path, false);
            EXPECT_EQ(TaskService(), nullptr);
            EXPECT_FALSE(ComInitialized());
        }
        // The task the switch found is still there to be removed.
        const TaskServiceSession session;
        ITaskFolder* raw = nullptr;
        const UniqueBstr rootPath(SysAllocString(L"\\")), path(SysAllocString(task.Path().c_str()));
        ASSERT_EQ(session.Service()->GetFolder(rootPath.get(), &raw), S_OK);
        const ComPtr<ITaskFolder> root(raw);
        IRegisteredTask* found = nullptr;
        EXPECT_EQ(root.get()->GetTask(path.get(), &found), S_OK);
        const ComPtr<IRegisteredTask> kept(found);
    });
}

}  // namespace
}  // namespace vornetta
