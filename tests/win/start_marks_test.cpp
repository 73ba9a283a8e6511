/*
 * Checks the log of start-up steps by writing one to the temp folder and reading it back. The
 * fixture names the path and deletes the file before and after the test, so a stale log cannot
 * pass for a new one. The test marks steps on two threads, writes them, and has MarksIn turn the
 * lines into records to compare with the expected steps.
 */
#include "win/start_marks.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/text_lines.h"
#include "win/files.h"

namespace vornetta {
namespace {

struct MarkLine {
    long long ticks = 0;
    unsigned long long workingSet = 0;
    unsigned long long peak = 0;
    std::string step;
};

// The file's marks after its "frequency" line, which must name a frequency.
std::vector<MarkLine> MarksIn(const std::wstring& path)
{
    std::istringstream file(ReadFileBytes(path, 1 << 20));
    std::string line, word;
    long long frequency = 0;
    std::getline(file, line);
    EXPECT_TRUE(std::istringstream(line) >> word >> frequency);
    EXPECT_EQ(word, "frequency");
    EXPECT_GT(frequency, 0);
    std::vector<MarkLine> marks;
    while (std::getline(file, line)) {
        // The file is read as raw bytes, so a CRLF line still ends in \r here, which would become
        // part of the step's name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        MarkLine mark;
        std::istringstream fields(line);
        EXPECT_TRUE(fields >> mark.ticks >> mark.workingSet >> mark.peak) << line;
        // Skips the blank after the third number and takes the rest of the line, because a step's
        // name may hold spaces itself.
        std::getline(fields >> std::ws, mark.step);
        marks.push_back(mark);
    }
    return marks;
}

class StartMarksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH]{};
        GetTempPathW(MAX_PATH, temp);
        path_ = std::wstring(temp) + L"VornettaStartMarksTest.txt";
        DeleteFileW(path_.c_str());
    }
    void TearDown() override { DeleteFileW(path_.c_str()); }

    std::wstring path_;
};

TEST_F(StartMarksTest, EachStepIsWrittenOnceInTheOrderReachedWithTheClockAndTheWorkingSet)
{
    StartMarks marks(path_);
    ASSERT_TRUE(marks.Active());
    marks.Mark({L"entry"});
    marks.Mark({L"window made: ", L"Main", L".", L"\uBAA9\uB85D"});  // 목록
    // Joined before the next call, which fixes this step as the third and keeps the clock readings
    // in order.
    std::thread([&] { marks.Mark({L"read ahead"}); }).join();
    marks.Mark({L"entry"});  // reached again: the first time counts
    marks.Mark({L"window made: ", L"Main", L".", L"Other"});
    ASSERT_TRUE(marks.Write());

    const auto written = MarksIn(path_);
    ASSERT_EQ(written.size(), 4u);
    const char* steps[] = {"entry", "window made: Main.\xEB\xAA\xA9\xEB\xA1\x9D", "read ahead", "window made: Main.Other"};
    for (std::size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(written[i].step, steps[i]);
        EXPECT_GT(written[i].workingSet, 0u);
        EXPECT_GE(written[i].peak, written[i].workingSet);
        if (i > 0) {
            EXPECT_GE(written[i].ticks, written[i - 1].ticks);
        }
    }
}

}  // namespace
}  // namespace vornetta
