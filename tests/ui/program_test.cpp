// The program as a process: how many windows instances started together end up with, and how fast
// it ends when its window closes while the start-up request waits.
#include "loopback_http_server.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "win/child_process.h"
#include "win/test_program_folder.h"

namespace vornetta {
namespace {

using test::ChildProcess;

// The program's top-level windows (its forms have no owner) that these processes have made.
std::vector<HWND> MainWindowsOf(const std::set<DWORD>& processes)
{
    struct Search {
        const std::set<DWORD>* processes;
        std::vector<HWND> found;
    } search{&processes, {}};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto& search = *reinterpret_cast<Search*>(data);
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            wchar_t className[64]{};
            GetClassNameW(window, className, 64);
            if (search.processes->count(process) && std::wstring(className) == L"VornettaWindow" &&
                !GetWindow(window, GW_OWNER))
                search.found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

template <class Condition>
bool WaitFor(Condition condition, DWORD milliseconds)
{
    const ULONGLONG limit = GetTickCount64() + milliseconds;
    while (!condition()) {
        if (GetTickCount64() > limit) return false;
        Sleep(10);
    }
    return true;
}

bool MutexExists()
{
    const HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, L"VornettaMutex");
    if (mutex) CloseHandle(mutex);
    return mutex != nullptr;
}

enum class Schedule { Together, WhileTheFirstCreatesItsWindow };

class SingleInstanceRaceTest : public ::testing::TestWithParam<Schedule> {};

TEST_P(SingleInstanceRaceTest, ExactlyOneWindowAndTheOthersEndWithCodeZero)
{
    ASSERT_FALSE(MutexExists()) << "an instance is already running";
    const std::wstring program = TestProgramFolder() + L"\\" VORNETTA_PROGRAM_FROM_TESTS;
    std::vector<std::unique_ptr<ChildProcess>> children;
    if (GetParam() == Schedule::Together) {
        // Started suspended and let go one right after the other, so their starts overlap.
        for (int i = 0; i < 4; ++i) children.push_back(std::make_unique<ChildProcess>(program, L"", CREATE_SUSPENDED));
        for (const auto& child : children) child->Resume();
    } else {
        children.push_back(std::make_unique<ChildProcess>(program, L""));
        ASSERT_TRUE(WaitFor(MutexExists, 10000));
        const bool windowYet = !MainWindowsOf({children[0]->Id()}).empty();
        children.push_back(std::make_unique<ChildProcess>(program, L""));
        std::printf("the first instance %s its window when the second started\n", windowYet ? "had" : "had not yet");
    }
    std::set<DWORD> ids;
    for (const auto& child : children) {
        ASSERT_TRUE(child->Started());
        ids.insert(child->Id());
    }

    ASSERT_TRUE(WaitFor([&] { return !MainWindowsOf(ids).empty(); }, 20000));
    const auto running = [&] {
        return std::count_if(children.begin(), children.end(),
                             [](const auto& child) { return child->ExitCode() == STILL_ACTIVE; });
    };
    EXPECT_TRUE(WaitFor([&] { return running() <= 1; }, 10000));
    EXPECT_EQ(running(), 1);
    for (const auto& child : children) {
        if (child->ExitCode() != STILL_ACTIVE) {
            EXPECT_EQ(child->ExitCode(), 0u);
        }
    }
    Sleep(200);
    const auto windows = MainWindowsOf(ids);
    ASSERT_EQ(windows.size(), 1u);

    PostMessageW(windows[0], WM_CLOSE, 0, 0);
    for (const auto& child : children) {
        EXPECT_TRUE(child->WaitForExit(5000));
        EXPECT_EQ(child->ExitCode(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Starts, SingleInstanceRaceTest,
                         ::testing::Values(Schedule::Together, Schedule::WhileTheFirstCreatesItsWindow),
                         [](const auto& info) {
                             return info.param == Schedule::Together ? "Together" : "WhileTheFirstCreatesItsWindow";
                         });

// Closing the window while the start-up request waits: between attempts (the service closes every
// connection at once) or inside one (the service never answers).
class CloseWhileWaitingTest : public ::testing::TestWithParam<HttpReply::Kind> {};

TEST_P(CloseWhileWaitingTest, TheProcessEndsWithinASecondAndAsksNoMore)
{
    HttpReply reply;
    reply.kind = GetParam();
    LoopbackHttpServer server([reply](const HttpRequestRecord&) { return reply; });
    ASSERT_TRUE(server.Listening());
    ChildProcess child(TestProgramFolder() + L"\\program_with_service.exe", server.Url(L"/api.init.php"));
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(server.WaitForRequests(1, 20000));
    std::vector<HWND> windows;
    ASSERT_TRUE(WaitFor([&] { return !(windows = MainWindowsOf({child.Id()})).empty(); }, 20000));
    // Well inside the ten seconds' pause after the first failed attempt.
    Sleep(500);
    ASSERT_EQ(child.ExitCode(), static_cast<DWORD>(STILL_ACTIVE));

    LARGE_INTEGER frequency{}, start{}, end{};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    PostMessageW(windows[0], WM_CLOSE, 0, 0);
    const bool ended = child.WaitForExit(1000);
    QueryPerformanceCounter(&end);
    std::printf("ended %.0f ms after the close\n", 1000.0 * (end.QuadPart - start.QuadPart) / frequency.QuadPart);
    EXPECT_TRUE(ended);
    EXPECT_EQ(child.ExitCode(), 0u);
    EXPECT_EQ(server.Requests().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Service, CloseWhileWaitingTest,
                         ::testing::Values(HttpReply::Kind::CloseEarly, HttpReply::Kind::Hang),
                         [](const auto& info) {
                             return info.param == HttpReply::Kind::Hang ? "InsideAHangingRequest" : "DuringAPause";
                         });

}  // namespace
}  // namespace vornetta
