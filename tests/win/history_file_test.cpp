#include "win/history_file.h"

#include <windows.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "autorun_fixture.h"
#include "child_process.h"
#include "test_program_folder.h"
#include "win/files.h"
#include "win/unique_handle.h"
#include "win/user_lock.h"

namespace vornetta {
namespace {

class HistoryFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH]{};
        GetTempPathW(MAX_PATH, temp);
        path_ = std::wstring(temp) + test::TestTag() + L".jsonl";
        DeleteFileW(path_.c_str());
    }
    void TearDown() override
    {
        DeleteFileW(path_.c_str());
        RemoveDirectoryW(path_.c_str());
    }

    static HistoryRecord Record(const std::wstring& target, bool before = true)
    {
        return {{2026, 12, 14, 5, 30, 0}, L"window", L"HKCU", target, L"Caption", before, !before, !before};
    }

    // Records "old0", "old1", ... until the file holds more than `size` bytes; the newest one.
    HistoryRecord Fill(std::size_t size) const
    {
        std::string filled;
        HistoryRecord newest;
        for (int i = 0; filled.size() <= size; ++i) {
            newest = Record(L"old" + std::to_wstring(i));
            filled += FormatHistoryLine(newest);
        }
        WriteFileBytes(path_, filled);
        return newest;
    }

    std::wstring path_;
};

// Each record one line at the end; a damaged line in between costs only itself.
TEST_F(HistoryFileTest, RecordsAreAppendedAndReadBackPastADamagedLine)
{
    ASSERT_TRUE(AppendHistory(path_, Record(L"first")));
    const std::string once = ReadFileBytes(path_, 1 << 20);
    // A power loss cut the next write short.
    WriteFileBytes(path_, once + "{\"time\":\"2026-12-14T05:31:00Z\",\"progr");
    ASSERT_TRUE(AppendHistory(path_, Record(L"second", false)));
    const std::string bytes = ReadFileBytes(path_, 1 << 20);
    EXPECT_TRUE(bytes.starts_with(once)) << "earlier lines are never rewritten";
    const auto records = ReadHistory(path_);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], Record(L"first"));
    EXPECT_EQ(records[1], Record(L"second", false));

    EXPECT_TRUE(ReadHistory(path_ + L".missing").empty());
    EXPECT_TRUE(ReadHistory(path_ + L".missing\\no folder\\history.jsonl").empty());
    EXPECT_FALSE(AppendHistory(path_ + L".missing\\no folder\\history.jsonl", Record(L"x")));
    EXPECT_FALSE(AppendHistory(L"", Record(L"x")));
}

// Past 1 MiB the oldest records go, in whole lines, and the newest stays; a file that grew past
// what is read (its cuts failed for a while) is read from its end and cut all the same.
TEST_F(HistoryFileTest, ALongHistoryLosesItsOldestRecords)
{
    for (const std::size_t size : {std::size_t{1024 * 1024}, std::size_t{5 * 1024 * 1024}}) {
        SCOPED_TRACE(size);
        const HistoryRecord newestOld = Fill(size);
        const auto before = ReadHistory(path_);
        ASSERT_FALSE(before.empty());
        EXPECT_EQ(before.back(), newestOld);
        EXPECT_EQ(before.front().Target == L"old0", size < 4 * 1024 * 1024) << "only the end of a large file is read";

        ASSERT_TRUE(AppendHistory(path_, Record(L"newest")));
        const std::string bytes = ReadFileBytes(path_, 8 << 20);
        EXPECT_LE(bytes.size(), 1024u * 1024u);
        EXPECT_GT(bytes.size(), 512u * 1024u);
        EXPECT_EQ(bytes.front(), '{');
        const auto records = ReadHistory(path_);
        ASSERT_GE(records.size(), 2u);
        EXPECT_EQ(records.back().Target, L"newest");
        EXPECT_EQ(records[records.size() - 2], before.back());
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), static_cast<long>(records.size())) << "whole lines only";
    }
}

// A history that is there but cannot be read is an error saying what failed, never an empty one.
TEST_F(HistoryFileTest, AHistoryThatCannotBeReadSaysWhy)
{
    ASSERT_TRUE(AppendHistory(path_, Record(L"first")));
    {
        // Held open by a program that shares it with no one.
        const HANDLE opened = CreateFileW(path_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(opened, INVALID_HANDLE_VALUE);
        const UniqueFileHandle locked(opened);
        try {
            (void)ReadHistory(path_);
            ADD_FAILURE() << "a locked history read as records";
        } catch (const Win32Error& error) {
            EXPECT_EQ(error.Code(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        }
    }
    ASSERT_TRUE(DeleteFileW(path_.c_str()));
    ASSERT_TRUE(CreateDirectoryW(path_.c_str(), nullptr));
    try {
        (void)ReadHistory(path_);
        ADD_FAILURE() << "a folder read as a history";
    } catch (const Win32Error& error) {
        EXPECT_EQ(error.Message(), L"A folder is in the file's place.");
    }
    EXPECT_FALSE(AppendHistory(path_, Record(L"x")));
}

// Another writer holds the history's lock past the wait: the record is not written, the caller
// learns why, and the long file is not cut without the lock.
TEST_F(HistoryFileTest, AWriterThatCannotTakeTheLockSaysSoAndWritesNothing)
{
    Fill(1024 * 1024);
    const std::string before = ReadFileBytes(path_, 4 << 20);
    const UniqueFileHandle taken(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const UniqueFileHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::thread holder([&] {
        const UserLock lock(L"Vornetta.History", 5000);
        EXPECT_TRUE(lock.Held());
        SetEvent(taken.get());
        WaitForSingleObject(done.get(), INFINITE);
    });
    WaitForSingleObject(taken.get(), INFINITE);

    SetLastError(ERROR_SUCCESS);
    const bool appended = AppendHistory(path_, Record(L"newest"));
    const DWORD why = GetLastError();
    SetEvent(done.get());
    holder.join();
    EXPECT_FALSE(appended);
    EXPECT_EQ(why, static_cast<DWORD>(ERROR_LOCK_VIOLATION));
    EXPECT_TRUE(ReadFileBytes(path_, 4 << 20) == before) << "neither written nor cut";
}

// Two programs appending at once: every record whole, none lost.
TEST_F(HistoryFileTest, TwoProgramsAppendingAtOnceLeaveEveryRecordWhole)
{
    const std::wstring probe = TestProgramFolder() + L"\\history_probe.exe";
    {
        const test::ChildProcess a(probe, L"\"" + path_ + L"\" 200 A", CREATE_NO_WINDOW);
        const test::ChildProcess b(probe, L"\"" + path_ + L"\" 200 B", CREATE_NO_WINDOW);
        for (const auto* child : {&a, &b}) {
            ASSERT_TRUE(child->Started());
            ASSERT_TRUE(child->WaitForExit(120000));
            EXPECT_EQ(child->ExitCode(), 0u);
        }
    }
    const std::string bytes = ReadFileBytes(path_, 4 << 20);
    const auto records = ReadHistory(path_);
    EXPECT_EQ(records.size(), 400u);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 400);
    std::map<wchar_t, int> next{{L'A', 0}, {L'B', 0}};
    for (const auto& record : records) {
        // Each program's records in its own order.
        const wchar_t who = record.Target.front();
        EXPECT_EQ(record.Target, std::wstring(1, who) + L"\\" + std::to_wstring(next[who]++));
    }
    EXPECT_EQ(next[L'A'], 200);
    EXPECT_EQ(next[L'B'], 200);
}

// An elevated program of an earlier build left its lock with permissions that keep the others out
// (a mutex only SYSTEM may open stands in for one made elevated), and two programs append to a
// history just short of 1 MiB, so the file is cut three times while both write. What they add
// fits in what a cut keeps: every record is still there, each program's in its own order.
TEST_F(HistoryFileTest, TwoProgramsAppendingAcrossCutsLoseNoRecord)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;;GA;;;SY)", SDDL_REVISION_1, &descriptor,
                                                                     nullptr));
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    const UniqueFileHandle elevated(CreateMutexW(&attributes, FALSE, L"Local\\Vornetta.History"));
    LocalFree(descriptor);
    ASSERT_TRUE(elevated);
    Fill(1024 * 1024 - 30 * 1024);

    const std::wstring probe = TestProgramFolder() + L"\\history_probe.exe";
    constexpr int kCount = 250;
    {
        // Records of some 1.2 KB: 600 KB in all, a cut about every 220 of them.
        const std::wstring count = std::to_wstring(kCount);
        const test::ChildProcess a(probe, L"\"" + path_ + L"\" " + count + L" A 1000", CREATE_NO_WINDOW);
        const test::ChildProcess b(probe, L"\"" + path_ + L"\" " + count + L" B 1000", CREATE_NO_WINDOW);
        for (const auto* child : {&a, &b}) {
            ASSERT_TRUE(child->Started());
            ASSERT_TRUE(child->WaitForExit(300000));
            EXPECT_EQ(child->ExitCode(), 0u);
        }
    }
    const std::string bytes = ReadFileBytes(path_, 4 << 20);
    EXPECT_LT(bytes.size(), 1024u * 1024u) << "cut";
    std::map<wchar_t, std::vector<int>> numbers;
    for (const auto& record : ReadHistory(path_)) {
        const wchar_t who = record.Target.front();
        if (record.Caption.size() == 1000) numbers[who].push_back(std::stoi(record.Target.substr(2)));
    }
    for (const wchar_t who : {L'A', L'B'}) {
        const auto& mine = numbers[who];
        std::size_t whole = 0;
        while (whole < mine.size() && mine[whole] == static_cast<int>(whole)) ++whole;
        EXPECT_EQ(whole, static_cast<std::size_t>(kCount)) << static_cast<char>(who) << " lost its record " << whole;
        EXPECT_EQ(mine.size(), static_cast<std::size_t>(kCount)) << static_cast<char>(who);
    }
}

}  // namespace
}  // namespace vornetta
