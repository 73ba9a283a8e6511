#include "win/history_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "autorun_fixture.h"
#include "child_process.h"
#include "test_program_folder.h"
#include "win/files.h"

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
    void TearDown() override { DeleteFileW(path_.c_str()); }

    static HistoryRecord Record(const std::wstring& target, bool before = true)
    {
        return {{2026, 12, 14, 5, 30, 0}, L"window", L"HKCU", target, L"Caption", before, !before, !before};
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
    EXPECT_FALSE(AppendHistory(path_ + L".missing\\no folder\\history.jsonl", Record(L"x")));
    EXPECT_FALSE(AppendHistory(L"", Record(L"x")));
}

// Past 1 MiB the oldest records go, in whole lines, and the newest stays.
TEST_F(HistoryFileTest, ALongHistoryLosesItsOldestRecords)
{
    std::string filled;
    for (int i = 0; filled.size() <= 1024 * 1024; ++i) filled += FormatHistoryLine(Record(L"old" + std::to_wstring(i)));
    WriteFileBytes(path_, filled);
    ASSERT_TRUE(AppendHistory(path_, Record(L"newest")));
    const std::string bytes = ReadFileBytes(path_, 4 << 20);
    EXPECT_LE(bytes.size(), 1024u * 1024u);
    EXPECT_GT(bytes.size(), 512u * 1024u);
    EXPECT_EQ(bytes.front(), '{');
    const auto records = ReadHistory(path_);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().Target, L"newest");
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), static_cast<long>(records.size())) << "whole lines only";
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

}  // namespace
}  // namespace vornetta
