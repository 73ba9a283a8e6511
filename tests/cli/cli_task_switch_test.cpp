// The console companion's commands run in process on scheduled tasks: Wine's scheduler cannot
// list its tasks, so the fake task service stands where the real one would be created, and the
// commands go through the catalogue, the switch and the history as vornetta-cli does.
#include <windows.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_commands.h"
#include "core/text.h"
#include "core/text_lines.h"
#include "win/autorun_fixture.h"
#include "win/fake_task_service.h"
#include "win/history_file.h"
#include "win/own_history.h"
#include "win/services.h"
#include "win/task_service.h"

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

}  // namespace
}  // namespace vornetta::cli
