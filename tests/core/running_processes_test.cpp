#include "core/running_processes.h"

#include <gtest/gtest.h>

#include <string>

namespace vornetta {
namespace {

TEST(NormalPathTest, DotsAndSeparatorsAreResolvedAsWindowsResolvesThem)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* normal;
    };
    const Case cases[] = {
        {L"C:\\Tools\\app.exe", L"C:\\Tools\\app.exe"},
        {L"C:\\Tools\\bin\\..\\app.exe", L"C:\\Tools\\app.exe"},
        {L"C:\\Tools\\.\\app.exe", L"C:\\Tools\\app.exe"},
        {L"C:/Tools//app.exe", L"C:\\Tools\\app.exe"},
        {L"C:\\..\\..\\Tools\\app.exe", L"C:\\Tools\\app.exe"},  // never above the drive
        {L"\\\\?\\C:\\Tools\\app.exe", L"C:\\Tools\\app.exe"},
        {L"\\\\server\\share\\..\\app.exe", L"\\\\server\\share\\app.exe"},  // nor above the share
        {L"\\\\?\\UNC\\server\\share\\x\\..\\app.exe", L"\\\\server\\share\\app.exe"},
        {L"C:\\Tools\\", L"C:\\Tools"},
        // No one file: left as it was.
        {L"app.exe", L"app.exe"},
        {L"..\\app.exe", L"..\\app.exe"},
        {L"C:app.exe", L"C:app.exe"},
        {L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(NormalPath(c.path), c.normal) << testing::PrintToString(std::wstring(c.path));
}

// A process runs the entry's file when its image is that very file, however the path is written.
TEST(RunningProcessesTest, AFileCountsTheProcessesWhoseImageItIs)
{
    RunningProcesses running;
    running.Add(L"C:\\Tools\\app.exe");
    running.Add(L"C:\\Tools\\app.exe");
    running.Add(L"C:\\Other\\Tool.exe");
    running.Add(L"C:\\\u00DCber\\t\u00E4gl.exe");
    struct Case {
        const wchar_t* file;
        std::uint32_t count;
    };
    const Case cases[] = {
        {L"C:\\Tools\\app.exe", 2},
        {L"c:\\TOOLS\\App.EXE", 2},                 // the same path in another case
        {L"C:\\Tools\\bin\\..\\app.exe", 2},        // a path with ".."
        {L"C:\\Tools\\.\\\\app.exe", 2},
        {L"C:\\Other\\app.exe", 0},                 // another path with the same file name
        {L"app.exe", 0},                            // a name alone is no path
        {L"C:\\Other\\Tool.exe", 1},
        {L"c:\\\u00FCBER\\T\u00C4GL.EXE", 1},       // letters beyond ASCII
        {L"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(running.Count(c.file), c.count) << testing::PrintToString(std::wstring(c.file));
}

// A service is running when the service manager says so, not when its host program runs: many
// services share one host, and a stopped one runs nothing.
TEST(RunningProcessesTest, AServiceRunsWhenTheServiceManagerSaysSo)
{
    RunningProcesses running;
    running.Add(L"C:\\Windows\\system32\\svchost.exe");
    running.Add(L"C:\\Windows\\system32\\svchost.exe");
    const std::wstring host = L"C:\\Windows\\system32\\svchost.exe";
    TAutorunInfo service;
    service.From = L"SERV";
    EXPECT_EQ(RunningCount(service, host, running), 0u);
    service.ServiceRunning = true;
    EXPECT_EQ(RunningCount(service, host, running), 1u);
    EXPECT_EQ(RunningCount(service, L"", running), 1u);
    // Every other kind counts the processes of its file.
    TAutorunInfo value;
    value.From = L"HKCU";
    EXPECT_EQ(RunningCount(value, host, running), 2u);
    value.ServiceRunning = true;
    EXPECT_EQ(RunningCount(value, L"C:\\Tools\\x.exe", running), 0u);
}

}  // namespace
}  // namespace vornetta
