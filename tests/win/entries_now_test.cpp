#include "win/entries_now.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "autorun_fixture.h"
#include "child_process.h"
#include "core/text_lines.h"
#include "fake_task_service.h"
#include "scoped_service.h"
#include "test_program_folder.h"
#include "win/autorun.h"
#include "win/history_file.h"
#include "win/process_snapshot.h"
#include "win/task_service.h"

namespace vornetta {
namespace {

using namespace test;

std::wstring TempFolder()
{
    wchar_t temp[MAX_PATH]{};
    GetTempPathW(MAX_PATH, temp);
    return temp;
}

// A copy of the plain fixture program in a folder of the test's own, removed with the folder.
class ProgramCopy {
public:
    explicit ProgramCopy(const std::wstring& folderName) : folder_(TempFolder() + folderName)
    {
        CreateDirectoryW(folder_.c_str(), nullptr);
        copied_ = CopyFileW((TestProgramFolder() + L"\\plain_program.exe").c_str(), Path().c_str(), FALSE) != FALSE;
    }
    ~ProgramCopy()
    {
        DeleteFileW(Path().c_str());
        RemoveDirectoryW(folder_.c_str());
    }
    ProgramCopy(const ProgramCopy&) = delete;
    ProgramCopy& operator=(const ProgramCopy&) = delete;

    bool Copied() const { return copied_; }
    const std::wstring& Folder() const { return folder_; }
    std::wstring Path() const { return folder_ + L"\\plain_program.exe"; }

private:
    std::wstring folder_;
    bool copied_ = false;
};

// The programs run suspended, so they are there until the test ends them; the copies are two
// files of one name in two folders.
TEST(ProcessSnapshotTest, AProgramIsFoundByItsFullPathOncePerProcess)
{
    const ProgramCopy here(TestTag() + L"Here");
    const ProgramCopy there(TestTag() + L"There");
    ASSERT_TRUE(here.Copied() && there.Copied());
    std::vector<std::unique_ptr<ChildProcess>> started;
    const auto start = [&](const ProgramCopy& copy) {
        started.push_back(std::make_unique<ChildProcess>(copy.Path(), L"", CREATE_SUSPENDED));
        ASSERT_TRUE(started.back()->Started()) << started.back()->StartError();
    };
    EXPECT_EQ(TakeProcessSnapshot().Count(here.Path()), 0u);
    start(here);
    start(here);
    const RunningProcesses twice = TakeProcessSnapshot();
    EXPECT_EQ(twice.Count(here.Path()), 2u);
    EXPECT_EQ(twice.Count(there.Path()), 0u) << "another path with the same file name";
    // However the path is written, it names the same file.
    EXPECT_EQ(twice.Count(there.Folder() + L"\\..\\" + TestTag() + L"Here\\PLAIN_PROGRAM.EXE"), 2u);

    start(there);
    const RunningProcesses after = TakeProcessSnapshot();
    EXPECT_EQ(after.Count(here.Path()), 2u);
    EXPECT_EQ(after.Count(there.Path()), 1u);

    // An ended process is no longer counted.
    started.resize(1);
    const RunningProcesses ended = TakeProcessSnapshot();
    EXPECT_EQ(ended.Count(here.Path()), 1u);
    EXPECT_EQ(ended.Count(there.Path()), 0u);
}

// A history file of the test's own, removed at the end.
class TestHistory {
public:
    TestHistory() : path_(TempFolder() + TestTag() + L".jsonl") { DeleteFileW(path_.c_str()); }
    ~TestHistory()
    {
        DeleteFileW(path_.c_str());
        RemoveDirectoryW(path_.c_str());
    }
    TestHistory(const TestHistory&) = delete;
    TestHistory& operator=(const TestHistory&) = delete;

    const std::wstring& Path() const { return path_; }
    void Append(UtcTime time, const wchar_t* from, const std::wstring& target, bool before, bool after) const
    {
        ASSERT_TRUE(AppendHistory(path_, {time, L"cli", from, target, L"Caption", before, after, after}));
    }

private:
    std::wstring path_;
};

// Tasks and services keep no time of their switch: the history of the switches made here tells it,
// as long as no later record saw the entry on. Wine's scheduler lists no tasks: the fake stands in.
TEST(EntriesNowTest, ServicesAndTasksAreOffSinceTheHistorysSwitchOff)
{
    const test::ScopedService off(TestTag() + L"Off", SERVICE_DISABLED);
    const test::ScopedService backOn(TestTag() + L"BackOn", SERVICE_DEMAND_START);
    ASSERT_TRUE(off.Created() && backOn.Created());
    FakeScheduler scheduler;
    scheduler.Tasks = {{L"Beta", VARIANT_FALSE}, {L"Delta", VARIANT_FALSE}, {L"Alpha", VARIANT_TRUE}};
    SetTaskSchedulerFactory([&](ITaskService** service) {
        *service = NewFakeTaskService(scheduler);
        return S_OK;
    });
    struct Restore {
        ~Restore() { SetTaskSchedulerFactory({}); }
    } restore;

    const UtcTime first{2026, 3, 1, 9, 30, 0}, second{2026, 3, 2, 9, 30, 0}, third{2026, 3, 3, 9, 30, 0};
    const TestHistory history;
    history.Append(first, L"SERV", off.Name(), true, false);
    history.Append(first, L"SERV", backOn.Name(), true, false);
    history.Append(second, L"SERV", backOn.Name(), false, true);  // switched on again; off since by another hand
    history.Append(second, L"SCHE", L"\\beta", true, false);      // the task's path in another case
    history.Append(third, L"SCHE", L"\\Beta", false, false);      // found off already
    history.Append(third, L"SCHE", L"\\Alpha", true, false);      // on again by another hand since

    TAutorunList catalogue;
    ReadAutorun(catalogue);
    const EntriesNow now = ReadEntriesNow(history.Path());
    EXPECT_EQ(now.HistoryError, L"");
    struct Case {
        const wchar_t* from;
        std::wstring target;
        std::optional<UtcTime> since;
    };
    const Case cases[] = {
        {L"SERV", off.Name(), first},
        {L"SERV", backOn.Name(), std::nullopt},
        {L"SCHE", L"\\Beta", second},
        {L"SCHE", L"\\Delta", std::nullopt},
        {L"SCHE", L"\\Alpha", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(EncodeUtf8(c.target));
        const TAutorunInfo* entry = Find(catalogue, c.from, c.target);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->DisabledTime, std::nullopt) << "Windows keeps none";
        EXPECT_EQ(OffSince(*entry, now.SwitchedOff), c.since);
    }
}

// A history that cannot be read costs its times only, and says why; what runs is still known.
TEST(EntriesNowTest, AHistoryThatCannotBeReadStillGivesWhatRuns)
{
    const ProgramCopy program(TestTag());
    ASSERT_TRUE(program.Copied());
    const ChildProcess running(program.Path(), L"", CREATE_SUSPENDED);
    ASSERT_TRUE(running.Started()) << running.StartError();
    const TestHistory history;
    ASSERT_TRUE(CreateDirectoryW(history.Path().c_str(), nullptr));
    const EntriesNow now = ReadEntriesNow(history.Path());
    EXPECT_NE(now.HistoryError, L"");
    EXPECT_TRUE(now.SwitchedOff.empty());
    EXPECT_EQ(now.Running.Count(program.Path()), 1u);

    // No history at all is no error.
    const EntriesNow none = ReadEntriesNow(L"");
    EXPECT_EQ(none.HistoryError, L"");
    EXPECT_EQ(none.Running.Count(program.Path()), 1u);
}

}  // namespace
}  // namespace vornetta
