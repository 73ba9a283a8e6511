// The console companion's commands run in process on scheduled tasks: Wine's scheduler cannot
// list its tasks, so the fake task service stands where the real one would be created, and the
// commands go through the catalogue, the switch and the history as vornetta-cli does. Delays of
// services too, whose flag Wine's service manager refuses.
#include <windows.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_commands.h"
#include "core/text.h"
#include "core/text_lines.h"
#include "win/autorun_fixture.h"
#include "win/fake_task_service.h"
#include "win/files.h"
#include "win/folders.h"
#include "win/history_file.h"
#include "win/own_history.h"
#include "win/scoped_service.h"
#include "win/services.h"
#include "win/startup_folders.h"
#include "win/task_service.h"
#include "win/win32_error.h"

namespace vornetta::cli {
namespace {

using namespace vornetta::test;

// Standard output or standard error of this process sent to a file for one scope, as the
// program's are when redirected; what was written is read back.
class CapturedStream {
public:
    explicit CapturedStream(DWORD which) : which_(which), previous_(GetStdHandle(which))
    {
        wchar_t folder[MAX_PATH]{};
        GetTempPathW(MAX_PATH, folder);
        path_ = std::wstring(folder) + TestTag() + std::to_wstring(which) + L".txt";
        file_ = CreateFileW(path_.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        SetStdHandle(which_, file_);
    }
    ~CapturedStream()
    {
        SetStdHandle(which_, previous_);
        CloseHandle(file_);
    }
    CapturedStream(const CapturedStream&) = delete;
    CapturedStream& operator=(const CapturedStream&) = delete;

    bool Open() const { return file_ != INVALID_HANDLE_VALUE; }

    // Everything written so far, and the file emptied for the next command.
    std::string Take()
    {
        std::string text;
        char buffer[4096];
        DWORD read = 0;
        SetFilePointer(file_, 0, nullptr, FILE_BEGIN);
        while (ReadFile(file_, buffer, sizeof buffer, &read, nullptr) && read > 0) text.append(buffer, read);
        SetFilePointer(file_, 0, nullptr, FILE_BEGIN);
        SetEndOfFile(file_);
        return text;
    }

private:
    DWORD which_;
    HANDLE previous_;
    std::wstring path_;
    HANDLE file_ = INVALID_HANDLE_VALUE;
};

struct CommandRun {
    int Exit;
    std::string Out;
    std::string Err;
};

class CliTaskSwitchTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(out_.Open());
        ASSERT_TRUE(err_.Open());
        SetTaskSchedulerFactory([this](ITaskService** service) {
            *service = NewFakeTaskService(scheduler_);
            return S_OK;
        });
        tray_ = L"\\" + TestTag() + L"Tray";
        logon_ = L"\\Vendor\\" + TestTag() + L"Logon";
        scheduler_.Folders = {L"\\Vendor"};
        scheduler_.Tasks = {
            {TestTag() + L"Tray", VARIANT_TRUE, false, {{TASK_ACTION_EXEC, L"C:\\Tools\\tray.exe"}}},
            {TestTag() + L"Logon", VARIANT_FALSE, false, {{TASK_ACTION_EXEC, L"C:\\Vendor\\logon.exe"}}, L"\\Vendor",
             {TASK_TRIGGER_LOGON}},
        };
    }

    void TearDown() override
    {
        SetTaskSchedulerFactory({});
        EXPECT_EQ(scheduler_.LiveObjects, 0);
    }

    // The command as vornetta-cli runs it after reading its command line.
    CommandRun Execute(Command action, const std::wstring& from = L"", const std::wstring& target = L"")
    {
        Arguments args;
        args.Action = action;
        args.From = from;
        args.Target = target;
        return Execute(args);
    }
    CommandRun Execute(const Arguments& args)
    {
        ConsoleStream out(STD_OUTPUT_HANDLE), err(STD_ERROR_HANDLE);
        const int exit = RunCommand(args, out, err);
        return {exit, out_.Take(), err_.Take()};
    }

    // `delay SCHE TARGET SECONDS` as the command line gives it.
    static Arguments DelayArguments(const std::wstring& target, std::uint32_t seconds)
    {
        Arguments args;
        args.Action = Command::Delay;
        args.From = L"SCHE";
        args.Target = target;
        args.Seconds = seconds;
        return args;
    }

    std::string Utf8(const std::wstring& text) const { return EncodeUtf8(text); }

    OwnHistory history_;
    CapturedStream out_{STD_OUTPUT_HANDLE};
    CapturedStream err_{STD_ERROR_HANDLE};
    FakeScheduler scheduler_;
    std::wstring tray_, logon_;
};

// Each task switched off and on by its path, as typed in any ASCII case, and the switch is in the
// history; undo switches the last one back.
TEST_F(CliTaskSwitchTest, DisableAndEnableSwitchATaskAndRecordIt)
{
    const CommandRun off = Execute(Command::Disable, L"sche", AsciiUpper(tray_));
    EXPECT_EQ(off.Exit, kExitDone) << off.Err;
    EXPECT_EQ(off.Out, "SCHE\t" + Utf8(tray_) + "\toff\r\n");
    EXPECT_EQ(off.Err, "");
    EXPECT_EQ(scheduler_.Tasks[0].Enabled, VARIANT_FALSE);

    const CommandRun on = Execute(Command::Enable, L"SCHE", logon_);
    EXPECT_EQ(on.Exit, kExitDone) << on.Err;
    EXPECT_EQ(on.Out, "SCHE\t" + Utf8(logon_) + "\ton\r\n");
    EXPECT_EQ(scheduler_.Tasks[1].Enabled, VARIANT_TRUE);
    EXPECT_EQ(scheduler_.Tasks[0].Enabled, VARIANT_FALSE) << "the other task stays as it was";

    const auto records = ReadHistory(history_.Path());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Program, L"cli");
    EXPECT_EQ(records[0].From, L"SCHE");
    EXPECT_EQ(records[0].Target, tray_);
    EXPECT_TRUE(records[0].Before);
    EXPECT_FALSE(records[0].Asked);
    EXPECT_FALSE(records[0].After);
    EXPECT_EQ(records[1].Target, logon_);
    EXPECT_FALSE(records[1].Before);
    EXPECT_TRUE(records[1].Asked);
    EXPECT_TRUE(records[1].After);

    const CommandRun undo = Execute(Command::Undo);
    EXPECT_EQ(undo.Exit, kExitDone) << undo.Err;
    EXPECT_EQ(undo.Out, "SCHE\t" + Utf8(logon_) + "\toff\r\n");
    EXPECT_EQ(scheduler_.Tasks[1].Enabled, VARIANT_FALSE);
    EXPECT_EQ(ReadHistory(history_.Path()).size(), 3u);
}

// list --json shows a delay only where Windows keeps one: a task's trigger delay in seconds, and
// a service in delayed automatic start (stood in for: Wine's service manager keeps no such flag)
// as a flag; every other object has neither member.
TEST_F(CliTaskSwitchTest, ListJsonShowsATasksDelayAndADelayedService)
{
    scheduler_.Tasks[1].TriggerDelays = {L"PT2M"};
    SetDelayedStartAnswer([](std::wstring_view) { return true; });
    Arguments args;
    args.Action = Command::List;
    args.All = true;
    args.Json = true;
    const CommandRun list = Execute(args);
    SetDelayedStartAnswer({});
    ASSERT_EQ(list.Exit, kExitDone) << list.Err;
    const auto parsed = nlohmann::json::parse(list.Out);
    int tasks = 0;
    int delayedServices = 0;
    for (const auto& object : parsed) {
        const std::string target = object.at("Target");
        const bool service = object.at("From") == "SERV";
        const bool automatic = object.at("Enabled") == true;
        if (target == Utf8(logon_)) {
            EXPECT_EQ(object.at("DelaySeconds"), 120);
            ++tasks;
        } else {
            EXPECT_FALSE(object.contains("DelaySeconds")) << target;
            if (target == Utf8(tray_)) ++tasks;
        }
        if (service && automatic) {
            EXPECT_EQ(object.value("DelayedStart", false), true) << target;
            ++delayedServices;
        } else {
            EXPECT_FALSE(object.contains("DelayedStart")) << target;
        }
    }
    EXPECT_EQ(tasks, 2);
    EXPECT_GT(delayedServices, 0) << "the prefix has automatic services";
}

// A task's delay goes onto its logon trigger and is read back; the history holds the change with
// the task's state unchanged and shows it, and undo sets the delay back, naming the change.
TEST_F(CliTaskSwitchTest, DelaySetsATasksTriggerDelayAndUndoSetsItBack)
{
    scheduler_.Tasks[1].Enabled = VARIANT_TRUE;
    const CommandRun delayed = Execute(DelayArguments(logon_, 120));
    EXPECT_EQ(delayed.Exit, kExitDone) << delayed.Err;
    EXPECT_EQ(delayed.Out, "SCHE\t" + Utf8(logon_) + "\t120\r\n");
    EXPECT_EQ(delayed.Err, "");
    EXPECT_EQ(scheduler_.Tasks[1].TriggerDelays, std::vector<std::wstring>{L"PT2M"});
    EXPECT_EQ(scheduler_.Tasks[1].Enabled, VARIANT_TRUE);

    auto records = ReadHistory(history_.Path());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Program, L"cli");
    EXPECT_EQ(records[0].Target, logon_);
    EXPECT_TRUE(records[0].Before && records[0].Asked && records[0].After);
    EXPECT_EQ(records[0].Delay, (DelayChange{0, 120, 120}));
    EXPECT_FALSE(records[0].Undo);
    Arguments lines;
    lines.Action = Command::History;
    const CommandRun history = Execute(lines);
    EXPECT_TRUE(history.Out.ends_with("\tcli\tSCHE\t" + Utf8(logon_) + "\ton\ton\ton\tdelay 0->120->120\r\n"))
        << history.Out;

    const CommandRun undo = Execute(Command::Undo);
    EXPECT_EQ(undo.Exit, kExitDone) << undo.Err;
    EXPECT_EQ(undo.Out, "SCHE\t" + Utf8(logon_) + "\t0\r\n");
    EXPECT_EQ(scheduler_.Tasks[1].TriggerDelays, std::vector<std::wstring>{L""});
    records = ReadHistory(history_.Path());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[1].Undo);
    EXPECT_EQ(records[1].Undoes, ReferenceTo(records[0]));
    EXPECT_EQ(records[1].Delay, (DelayChange{120, 0, 0}));
    const std::string newest = Execute(lines).Out;
    EXPECT_TRUE(newest.substr(0, newest.find('\n') + 1).ends_with("\ton\ton\ton\tdelay 120->0->0\tundo\r\n")) << newest;
    EXPECT_EQ(Execute(Command::Undo).Exit, kExitUsage) << "the one change is undone";
}

// A task that starts neither at sign-in nor at boot, and one that is off, can have no delay: 2,
// the reason, nothing asked of the scheduler and nothing recorded. One whose registration the
// scheduler refuses ends with 1 and its reason, and is recorded with the delay read back.
TEST_F(CliTaskSwitchTest, ADelayThatCannotBeOrIsRefusedIsReported)
{
    const CommandRun noTrigger = Execute(DelayArguments(tray_, 60));
    EXPECT_EQ(noTrigger.Exit, kExitUsage);
    EXPECT_EQ(noTrigger.Out, "");
    EXPECT_EQ(noTrigger.Err, "vornetta-cli: cannot delay SCHE " + Utf8(tray_) +
                                 " by 60 seconds: The task starts neither at sign-in nor at boot, so there is no start "
                                 "to delay.\r\n");
    const CommandRun off = Execute(DelayArguments(logon_, 60));
    EXPECT_EQ(off.Exit, kExitUsage);
    EXPECT_EQ(off.Err, "vornetta-cli: cannot delay SCHE " + Utf8(logon_) +
                           " by 60 seconds: It is switched off and starts at no time; switch it on first.\r\n");
    EXPECT_EQ(Execute(DelayArguments(L"\\" + TestTag() + L"Gone", 60)).Exit, kExitUsage);
    EXPECT_TRUE(scheduler_.Registrations.empty());
    EXPECT_TRUE(ReadHistory(history_.Path()).empty());

    scheduler_.Tasks[1].Enabled = VARIANT_TRUE;
    scheduler_.RegisterResult = E_ACCESSDENIED;
    const CommandRun refused = Execute(DelayArguments(logon_, 300));
    EXPECT_EQ(refused.Exit, kExitFailed);
    EXPECT_EQ(refused.Out, "");
    EXPECT_TRUE(refused.Err.starts_with("vornetta-cli: cannot delay SCHE " + Utf8(logon_) + " by 300 seconds: " +
                                        Utf8(SystemErrorMessage(ERROR_ACCESS_DENIED))))
        << refused.Err;
    EXPECT_EQ(refused.Err.find('\n'), refused.Err.size() - 1) << "one line: " << refused.Err;
    const auto records = ReadHistory(history_.Path());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Delay, (DelayChange{0, 300, 0}));
    EXPECT_EQ(Execute(Command::Undo).Exit, kExitUsage) << "a refused delay changed nothing to undo";
}

// A service's delay is Windows' delayed automatic start: any number sets it and reads back as the
// two minutes Windows waits, 0 clears it. Wine's service manager refuses the flag, so it is kept
// in a map in Windows' place; the service itself is real.
TEST_F(CliTaskSwitchTest, DelayPutsAnAutomaticServiceIntoDelayedStartAndZeroTakesItOut)
{
    const std::wstring name = TestTag() + L"Auto";
    const ScopedService service(name, SERVICE_AUTO_START);
    const ScopedService demand(TestTag() + L"Demand", SERVICE_DEMAND_START);
    ASSERT_TRUE(service.Created() && demand.Created());
    std::map<std::wstring, bool, std::less<>> flags;
    SetDelayedStartAnswer([&](std::wstring_view asked) { return flags.contains(asked) && flags.find(asked)->second; });
    SetDelayedStartWriter([&](std::wstring_view written, bool delayed) { flags[std::wstring(written)] = delayed; });
    const struct Restore {
        ~Restore()
        {
            SetDelayedStartAnswer({});
            SetDelayedStartWriter({});
        }
    } restore;

    const auto delay = [&](const std::wstring& target, std::uint32_t seconds) {
        Arguments args = DelayArguments(target, seconds);
        args.From = L"SERV";
        return Execute(args);
    };
    const CommandRun delayed = delay(name, 30);
    EXPECT_EQ(delayed.Exit, kExitDone) << delayed.Err;
    EXPECT_EQ(delayed.Out, "SERV\t" + Utf8(name) + "\t120\r\n");
    EXPECT_TRUE(flags[name]);
    const CommandRun atOnce = delay(name, 0);
    EXPECT_EQ(atOnce.Exit, kExitDone) << atOnce.Err;
    EXPECT_EQ(atOnce.Out, "SERV\t" + Utf8(name) + "\t0\r\n");
    EXPECT_FALSE(flags[name]);
    const auto records = ReadHistory(history_.Path());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Delay, (DelayChange{0, 30, 120}));
    EXPECT_EQ(records[1].Delay, (DelayChange{120, 0, 0}));

    const CommandRun notAutomatic = delay(TestTag() + L"Demand", 60);
    EXPECT_EQ(notAutomatic.Exit, kExitUsage);
    EXPECT_NE(notAutomatic.Err.find("The service does not start automatically, so there is no start to delay."),
              std::string::npos)
        << notAutomatic.Err;
    EXPECT_FALSE(flags.contains(TestTag() + L"Demand"));

    // Windows keeps no number: what Wine's own service manager answers is a refusal, said as such.
    SetDelayedStartWriter({});
    const CommandRun refused = delay(name, 60);
    EXPECT_EQ(refused.Exit, kExitFailed);
    EXPECT_TRUE(refused.Err.starts_with("vornetta-cli: cannot delay SERV " + Utf8(name) + " by 60 seconds: "))
        << refused.Err;
    EXPECT_EQ(ReadHistory(history_.Path()).size(), 3u);
}

// A Run value and a startup file start later from a task of ours with a delayed logon trigger,
// while Explorer's record keeps the entry itself off; list --json shows the delay on the entry.
// 0 switches the record back on, as it was but for the time of the switch that Windows' own
// switch writes too, and deletes the task; undo sets the delay back. The registry and the startup
// folder are real; Wine's scheduler keeps no trigger or action of a task registered with it and
// lists no folder's tasks, so the delay could not be read back from it: the fake scheduler stands
// in.
TEST_F(CliTaskSwitchTest, ARunValueOrStartupFileStartsLaterFromATaskOfOurs)
{
    const std::wstring name = TestTag() + L"Later";
    const std::wstring file = GetKnownFolder(kCsidlStartup) + L"\\" + name + L".cmd";
    const struct Remove {
        std::wstring name, file;
        ~Remove()
        {
            DeleteValue(HKEY_CURRENT_USER, kRunPath, name);
            DeleteValue(HKEY_CURRENT_USER, kApprovedRunPath, name);
            DeleteValue(HKEY_CURRENT_USER, kApprovedFolderPath, name + L".cmd");
            DeleteFileW(file.c_str());
        }
    } remove{name, file};
    SetString(HKEY_CURRENT_USER, kRunPath, name, L"\"C:\\Tools\\later.exe\" /tray");
    WriteFileBytes(file, "@echo off\r\n");
    // As Windows' switch left them on, long ago.
    Bytes seeded = Record(2);
    for (std::size_t i = 4; i < seeded.size(); ++i) seeded[i] = static_cast<std::uint8_t>(0x10 + i);
    SetBinary(HKEY_CURRENT_USER, kApprovedRunPath, name, seeded);
    SetBinary(HKEY_CURRENT_USER, kApprovedFolderPath, name + L".cmd", seeded);

    const struct {
        std::wstring from, target;
        const wchar_t* approvedKey;
        std::wstring approvedName;
        FakeAction started;
    } cases[] = {
        {L"HKCU", L"HKCU\\" + std::wstring(kRunPath) + L"\\" + name, kApprovedRunPath, name,
         {TASK_ACTION_EXEC, L"C:\\Tools\\later.exe", L"/tray"}},
        {L"FILE", file, kApprovedFolderPath, name + L".cmd", {TASK_ACTION_EXEC, file, L""}},
    };
    const auto ours = [&] {
        std::vector<const FakeTask*> tasks;
        for (const auto& task : scheduler_.Tasks)
            if (task.Folder == L"\\Vornetta") tasks.push_back(&task);
        return tasks;
    };
    const auto listed = [&](const std::wstring& target) {
        Arguments list;
        list.Action = Command::List;
        list.All = list.Json = true;
        for (const auto& object : nlohmann::json::parse(Execute(list).Out))
            if (object.at("Target") == Utf8(target)) return object;
        return nlohmann::json();
    };
    for (const auto& [from, target, approvedKey, approvedName, started] : cases) {
        SCOPED_TRACE(Utf8(target));
        Arguments args = DelayArguments(target, 120);
        args.From = from;
        const std::uint64_t start = UtcNow();
        const CommandRun later = Execute(args);
        EXPECT_EQ(later.Exit, kExitDone) << later.Err;
        EXPECT_EQ(later.Out, Utf8(from + L"\t" + target) + "\t120\r\n");
        Bytes record;
        ASSERT_TRUE(GetValue(HKEY_CURRENT_USER, approvedKey, approvedName, record));
        ASSERT_EQ(record.size(), 12u);
        EXPECT_EQ(Bytes(record.begin(), record.begin() + 4), (Bytes{3, 0, 0, 0})) << "off where Windows keeps it";
        EXPECT_GE(RecordTime(record), start);
        ASSERT_EQ(ours().size(), 1u);
        const FakeTask& task = *ours().front();
        EXPECT_EQ(task.Triggers, std::vector<TASK_TRIGGER_TYPE2>{TASK_TRIGGER_LOGON});
        EXPECT_EQ(task.TriggerDelays, std::vector<std::wstring>{L"PT2M"});
        ASSERT_EQ(task.Actions.size(), 1u);
        EXPECT_EQ(task.Actions[0].Path, started.Path);
        EXPECT_EQ(task.Actions[0].Arguments, started.Arguments);
        const auto object = listed(target);
        EXPECT_EQ(object.value("Enabled", false), true) << object.dump();
        EXPECT_EQ(object.value("DelaySeconds", 0), 120) << object.dump();

        args.Seconds = 0;
        const CommandRun atSignIn = Execute(args);
        EXPECT_EQ(atSignIn.Exit, kExitDone) << atSignIn.Err;
        EXPECT_EQ(atSignIn.Out, Utf8(from + L"\t" + target) + "\t0\r\n");
        ASSERT_TRUE(GetValue(HKEY_CURRENT_USER, approvedKey, approvedName, record));
        ASSERT_EQ(record.size(), 12u);
        EXPECT_EQ(Bytes(record.begin(), record.begin() + 4), Bytes(seeded.begin(), seeded.begin() + 4));
        EXPECT_GE(RecordTime(record), start) << "the time of the switch, as Windows' own switch writes it";
        EXPECT_LE(RecordTime(record), UtcNow());
        EXPECT_TRUE(ours().empty());
        EXPECT_FALSE(listed(target).contains("DelaySeconds"));

        // Undo takes back the 0, then the delay itself.
        const CommandRun undo = Execute(Command::Undo);
        EXPECT_EQ(undo.Exit, kExitDone) << undo.Err;
        EXPECT_EQ(undo.Out, Utf8(from + L"\t" + target) + "\t120\r\n");
        EXPECT_EQ(ours().size(), 1u);
        const CommandRun undoDelay = Execute(Command::Undo);
        EXPECT_EQ(undoDelay.Exit, kExitDone) << undoDelay.Err;
        EXPECT_EQ(undoDelay.Out, Utf8(from + L"\t" + target) + "\t0\r\n");
        EXPECT_TRUE(ours().empty());
        ASSERT_TRUE(GetValue(HKEY_CURRENT_USER, approvedKey, approvedName, record));
        EXPECT_EQ(record.at(0), 2);
    }
    const auto records = ReadHistory(history_.Path());
    ASSERT_EQ(records.size(), 8u);
    std::vector<DelayChange> changes;
    for (const auto& record : records) changes.push_back(record.Delay.value_or(DelayChange{9, 9, 9}));
    const std::vector<DelayChange> each{{0, 120, 120}, {120, 0, 0}, {0, 120, 120}, {120, 0, 0}};
    EXPECT_EQ(std::vector<DelayChange>(changes.begin(), changes.begin() + 4), each);
    EXPECT_EQ(std::vector<DelayChange>(changes.begin() + 4, changes.end()), each);
    EXPECT_EQ(Execute(Command::Undo).Exit, kExitUsage);
}

// Apply puts a baseline's delays back after its states, as `list --all --json` wrote them; a dry
// run says the same and sets nothing, and a baseline that names no delay changes none. A delay
// the entry cannot have is refused in both runs alike.
TEST_F(CliTaskSwitchTest, ApplyPutsTheBaselinesDelaysBack)
{
    scheduler_.Tasks[1].Enabled = VARIANT_TRUE;
    scheduler_.Tasks[1].TriggerDelays = {L"PT1M"};
    Arguments list;
    list.Action = Command::List;
    list.All = list.Json = true;
    const CommandRun listed = Execute(list);
    ASSERT_EQ(listed.Exit, kExitDone) << listed.Err;
    nlohmann::ordered_json mine = nlohmann::ordered_json::array();
    for (const auto& object : nlohmann::ordered_json::parse(listed.Out))
        if (object.at("Target").get<std::string>().find(Utf8(TestTag())) != std::string::npos) mine.push_back(object);
    ASSERT_EQ(mine.size(), 2u);
    const auto logon = std::find_if(mine.begin(), mine.end(), [&](const auto& o) { return o.at("Target") == Utf8(logon_); });
    ASSERT_NE(logon, mine.end());
    EXPECT_EQ(logon->at("DelaySeconds"), 60);
    (*logon)["DelaySeconds"] = 300;

    wchar_t folder[MAX_PATH]{};
    GetTempPathW(MAX_PATH, folder);
    const std::wstring file = std::wstring(folder) + TestTag() + L"Baseline.json";
    const struct Remove {
        std::wstring path;
        ~Remove() { DeleteFileW(path.c_str()); }
    } remove{file};
    Arguments apply;
    apply.Action = Command::Apply;
    apply.BaselineFile = file;
    const auto run = [&](const nlohmann::ordered_json& baseline, bool dryRun) {
        WriteFileBytes(file, baseline.dump(2));
        Arguments args = apply;
        args.DryRun = dryRun;
        return Execute(args);
    };
    const auto delayLines = [](const std::string& out) {
        std::vector<std::string> lines;
        for (std::size_t start = 0, end; (end = out.find("\r\n", start)) != std::string::npos; start = end + 2)
            if (out.compare(start, 6, "delay ") == 0) lines.push_back(out.substr(start, end - start));
        return lines;
    };
    const std::string line = "delay 300\tSCHE\t" + Utf8(logon_) + "\t";

    const CommandRun dry = run(mine, true);
    EXPECT_EQ(dry.Exit, kExitDone) << dry.Err;
    EXPECT_EQ(delayLines(dry.Out), std::vector<std::string>{line + "would set"});
    EXPECT_TRUE(scheduler_.Registrations.empty());
    EXPECT_TRUE(ReadHistory(history_.Path()).empty());
    const CommandRun applied = run(mine, false);
    EXPECT_EQ(applied.Exit, kExitDone) << applied.Err;
    EXPECT_EQ(delayLines(applied.Out), std::vector<std::string>{line + "set"});
    EXPECT_EQ(scheduler_.Tasks[1].TriggerDelays, std::vector<std::wstring>{L"PT5M"});
    const auto records = ReadHistory(history_.Path());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Delay, (DelayChange{60, 300, 300}));
    EXPECT_TRUE(delayLines(run(mine, false).Out).empty()) << "put back, nothing is left to set";

    // Written before delays were kept: no delay changes, though the task's differs.
    scheduler_.Tasks[1].TriggerDelays = {L"PT30S"};
    nlohmann::ordered_json old = mine;
    for (auto& object : old) object.erase("DelaySeconds");
    const CommandRun unchanged = run(old, false);
    EXPECT_EQ(unchanged.Exit, kExitDone) << unchanged.Err;
    EXPECT_TRUE(delayLines(unchanged.Out).empty()) << unchanged.Out;
    EXPECT_EQ(scheduler_.Tasks[1].TriggerDelays, std::vector<std::wstring>{L"PT30S"});

    // A task that starts at no sign-in has no delay to put back.
    nlohmann::ordered_json impossible = mine;
    for (auto& object : impossible)
        if (object.at("Target") == Utf8(tray_)) object["DelaySeconds"] = 30;
    const std::string reason = "The task starts neither at sign-in nor at boot, so there is no start to delay.";
    for (const bool dryRun : {true, false}) {
        const CommandRun refused = run(impossible, dryRun);
        EXPECT_EQ(refused.Exit, kExitFailed) << dryRun;
        // In the catalogue's order: the root folder's tasks first.
        EXPECT_EQ(delayLines(refused.Out), (std::vector<std::string>{"delay 30\tSCHE\t" + Utf8(tray_) + "\trefused\t" + reason,
                                                                     line + (dryRun ? "would set" : "set")}));
        EXPECT_NE(refused.Err.find(reason), std::string::npos) << refused.Err;
    }
    EXPECT_EQ(ReadHistory(history_.Path()).size(), 2u);
}

// A task that is off here and on with a delay in the baseline is switched on and then delayed, in
// the dry run as in the real run; when the scheduler keeps it off, the delay is refused for it,
// never asked for.
TEST_F(CliTaskSwitchTest, ApplyDelaysAnEntryItSwitchesOnButNotOneThatStayedOff)
{
    nlohmann::ordered_json baseline = nlohmann::ordered_json::array(
        {{{"FileName", ""}, {"Caption", ""}, {"RawData", "C:\\Vendor\\logon.exe"}, {"Target", Utf8(logon_)},
          {"From", "SCHE"}, {"Enabled", true}, {"Name", ""}, {"DelaySeconds", 300}}});
    wchar_t folder[MAX_PATH]{};
    GetTempPathW(MAX_PATH, folder);
    const std::wstring file = std::wstring(folder) + TestTag() + L"Baseline.json";
    const struct Remove {
        std::wstring path;
        ~Remove() { DeleteFileW(path.c_str()); }
    } remove{file};
    WriteFileBytes(file, baseline.dump());
    Arguments apply;
    apply.Action = Command::Apply;
    apply.BaselineFile = file;
    const std::string target = Utf8(logon_);
    const auto mine = [&](const std::string& out) {
        std::vector<std::string> lines;
        for (std::size_t start = 0, end; (end = out.find("\r\n", start)) != std::string::npos; start = end + 2) {
            const std::string line = out.substr(start, end - start);
            if (line.find(target) != std::string::npos) lines.push_back(line);
        }
        return lines;
    };

    scheduler_.PutEnabledResult = E_ACCESSDENIED;
    const CommandRun kept = Execute(apply);
    EXPECT_EQ(kept.Exit, kExitFailed);
    const std::string off = "It is switched off and starts at no time; switch it on first.";
    EXPECT_EQ(mine(kept.Out), (std::vector<std::string>{"on\tSCHE\t" + target + "\tfailed",
                                                        "delay 300\tSCHE\t" + target + "\trefused\t" + off}));
    EXPECT_TRUE(scheduler_.Registrations.empty());
    ASSERT_EQ(ReadHistory(history_.Path()).size(), 1u) << "the switch only";

    scheduler_.PutEnabledResult = S_OK;
    apply.DryRun = true;
    const CommandRun dry = Execute(apply);
    EXPECT_EQ(dry.Exit, kExitDone) << dry.Err;
    EXPECT_EQ(mine(dry.Out), (std::vector<std::string>{"on\tSCHE\t" + target + "\twould switch",
                                                       "delay 300\tSCHE\t" + target + "\twould set"}));
    apply.DryRun = false;
    const CommandRun applied = Execute(apply);
    EXPECT_EQ(applied.Exit, kExitDone) << applied.Err;
    EXPECT_EQ(mine(applied.Out), (std::vector<std::string>{"on\tSCHE\t" + target + "\tswitched",
                                                           "delay 300\tSCHE\t" + target + "\tset"}));
    EXPECT_EQ(scheduler_.Tasks[1].Enabled, VARIANT_TRUE);
    EXPECT_EQ(scheduler_.Tasks[1].TriggerDelays, std::vector<std::wstring>{L"PT5M"});
    const auto records = ReadHistory(history_.Path());
    ASSERT_EQ(records.size(), 3u);
    EXPECT_FALSE(records[1].Delay.has_value());
    EXPECT_EQ(records[2].Delay, (DelayChange{0, 300, 300}));
}

// A task the scheduler does not hold is no entry; one whose state the scheduler keeps ends with 1,
// says so, and is recorded with the state read back.
TEST_F(CliTaskSwitchTest, ATaskThatIsNotThereOrKeepsItsStateIsReported)
{
    const CommandRun missing = Execute(Command::Disable, L"SCHE", L"\\" + TestTag() + L"Gone");
    EXPECT_EQ(missing.Exit, kExitUsage);
    EXPECT_EQ(missing.Out, "");
    EXPECT_EQ(missing.Err, "vornetta-cli: no entry SCHE " + Utf8(L"\\" + TestTag()) + "Gone\r\n");
    // A task below the root that does not start at sign-in is not in the catalogue either.
    scheduler_.Tasks[1].Triggers.clear();
    EXPECT_EQ(Execute(Command::Enable, L"SCHE", logon_).Exit, kExitUsage);
    EXPECT_EQ(scheduler_.Tasks[1].Enabled, VARIANT_FALSE);

    scheduler_.PutEnabledResult = E_ACCESSDENIED;
    const CommandRun kept = Execute(Command::Disable, L"SCHE", tray_);
    EXPECT_EQ(kept.Exit, kExitFailed);
    EXPECT_EQ(kept.Out, "");
    EXPECT_TRUE(kept.Err.starts_with("vornetta-cli: Windows kept SCHE " + Utf8(tray_) + " on")) << kept.Err;
    EXPECT_EQ(scheduler_.Tasks[0].Enabled, VARIANT_TRUE);
    const auto records = ReadHistory(history_.Path());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_FALSE(records[0].Asked);
    EXPECT_TRUE(records[0].After);
}

// A task whose program is gone (neither task's program is in this prefix) removed, with the
// definition the fake scheduler gives as its XML, and put back by undo as it was listed; a removal
// the scheduler refuses ends with 1, says why and is remembered as not made.
TEST_F(CliTaskSwitchTest, ATaskWhoseProgramIsGoneIsRemovedAndPutBackByUndo)
{
    scheduler_.Tasks[1].Xml = L"<Task><Exec>C:\\Vendor\\logon.exe</Exec></Task>";
    Arguments list;
    list.Action = Command::List;
    list.All = list.Json = true;
    const auto tagged = [&](const std::string& out) {
        std::vector<nlohmann::json> mine;
        for (const auto& object : nlohmann::json::parse(out))
            if (object.at("Target").get<std::string>().find(Utf8(TestTag())) != std::string::npos) mine.push_back(object);
        return mine;
    };
    const auto before = tagged(Execute(list).Out);
    ASSERT_EQ(before.size(), 2u);
    Arguments missing;
    missing.Action = Command::List;
    missing.Missing = true;
    EXPECT_EQ(Execute(missing).Out.find(Utf8(logon_) + "\toff\r\n") != std::string::npos, true);

    const CommandRun removed = Execute(Command::Remove, L"SCHE", logon_);
    EXPECT_EQ(removed.Exit, kExitDone) << removed.Err;
    EXPECT_EQ(removed.Out, "SCHE\t" + Utf8(logon_) + "\tremoved\r\n");
    EXPECT_EQ(FindFakeTask(scheduler_, logon_), nullptr);
    const CommandRun undo = Execute(Command::Undo);
    EXPECT_EQ(undo.Exit, kExitDone) << undo.Err;
    EXPECT_EQ(undo.Out, "SCHE\t" + Utf8(logon_) + "\tput back\r\n");
    ASSERT_FALSE(scheduler_.Registrations.empty());
    EXPECT_TRUE(scheduler_.Registrations.back().FromXml);
    EXPECT_EQ(scheduler_.Registrations.back().Definition.Xml, scheduler_.Tasks.back().Xml);
    EXPECT_EQ(tagged(Execute(list).Out), before);

    scheduler_.DeleteTaskResult = E_ACCESSDENIED;
    const CommandRun refused = Execute(Command::Remove, L"SCHE", logon_);
    EXPECT_EQ(refused.Exit, kExitFailed);
    EXPECT_TRUE(refused.Err.starts_with("vornetta-cli: cannot remove SCHE " + Utf8(logon_) + ": ")) << refused.Err;
    EXPECT_NE(FindFakeTask(scheduler_, logon_), nullptr);
    const auto records = ReadHistory(history_.Path());
    ASSERT_EQ(records.size(), 3u);
    ASSERT_TRUE(records.back().Removal.has_value());
    EXPECT_FALSE(records.back().Removal->Gone);
    EXPECT_FALSE(records.back().Removal->Kept.has_value());
    EXPECT_EQ(NextUndo(records), std::nullopt);
}

}  // namespace
}  // namespace vornetta::cli
