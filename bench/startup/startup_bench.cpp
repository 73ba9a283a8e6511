// Start-up and memory of the program against a bare Win32 program, under Wine with the
// development service answering the start-up request.
//
//   startup_bench VORNETTA.EXE BARE_WINDOW.EXE DEVSERVICE.EXE [RUNS]
//
// Starts the two programs alternately, RUNS times each (default 7, after one warm-up run each),
// and takes the time from just before CreateProcessW until the program's list shows rows (the
// bare program: until its window is visible and answers messages), then the peak working set of
// the process, then closes its window and waits for the process to end. Once with the prefix as
// it is, once with 1 000 Run values seeded into the current user (removed again afterwards).
// Prints the medians, then TABLE lines for scripts/bench.

#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "service_config.h"

namespace vornetta {
namespace {

constexpr wchar_t kRun[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// Not the start of any line of the default name whitelist, so every seed gets a row.
constexpr wchar_t kSeedPrefix[] = L"StartupBench ";
constexpr int kSeeds = 1000;

void RemoveSeeds()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRun, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS) return;
    std::vector<std::wstring> doomed;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        DWORD length = 256;
        if (RegEnumValueW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        if (std::wstring_view(name, length).starts_with(kSeedPrefix)) doomed.emplace_back(name, length);
    }
    for (const auto& n : doomed) RegDeleteValueW(key, n.c_str());
    RegCloseKey(key);
}

// Switched on (no approval record), programs that do not exist: rows with the page picture.
void Seed()
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kRun, 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    for (int i = 0; i < kSeeds; ++i) {
        wchar_t name[64];
        swprintf(name, 64, L"%ls%04d", kSeedPrefix, i);
        const std::wstring command = L"\"C:\\Program Files\\Bench\\startup" + std::to_wstring(i) + L".exe\" --tray";
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                       static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
    }
    RegCloseKey(key);
}

bool ServiceListening()
{
    const SOCKET probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (probe == INVALID_SOCKET) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(kDevServicePort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    closesocket(probe);
    return connected;
}

struct Process {
    HANDLE process = nullptr;
    HANDLE thread = nullptr;
    DWORD id = 0;
};

Process Start(const std::wstring& program, bool quiet)
{
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    HANDLE nul = INVALID_HANDLE_VALUE;
    if (quiet) {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        nul = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                          OPEN_EXISTING, 0, nullptr);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = startup.hStdOutput = startup.hStdError = nul;
    }
    PROCESS_INFORMATION info{};
    const BOOL started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, quiet, 0, nullptr,
                                        nullptr, &startup, &info);
    if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
    if (!started) {
        std::fprintf(stderr, "startup_bench: cannot start %ls (error %lu)\n", program.c_str(), GetLastError());
        return {};
    }
    return {info.hProcess, info.hThread, info.dwProcessId};
}

void Close(Process& process)
{
    if (process.thread) CloseHandle(process.thread);
    if (process.process) CloseHandle(process.process);
    process = {};
}

struct Search {
    DWORD processId;
    HWND window = nullptr;
};

// The process's first visible top-level window.
HWND VisibleWindowOf(DWORD processId)
{
    Search search{processId};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto& search = *reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner != search.processId || !IsWindowVisible(window)) return TRUE;
            search.window = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.window;
}

HWND ListViewIn(HWND window)
{
    HWND found = nullptr;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM data) -> BOOL {
            wchar_t name[64]{};
            GetClassNameW(child, name, 64);
            if (lstrcmpiW(name, L"SysListView32") != 0) return TRUE;
            *reinterpret_cast<HWND*>(data) = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// The number of rows of the program's list, or 0 while it has none or does not answer.
int RowsShown(HWND window)
{
    const HWND list = ListViewIn(window);
    DWORD_PTR rows = 0;
    if (!list || !SendMessageTimeoutW(list, LVM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, 2000, &rows))
        return 0;
    return static_cast<int>(rows);
}

bool Answers(HWND window)
{
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &result) != 0;
}

struct Run {
    double seconds = 0;  // 0: the moment never came
    double peakMegabytes = 0;
    int rows = 0;
    bool closed = false;
};

Run Measure(const std::wstring& program, bool vornetta)
{
    Run run;
    const double start = bench::Now();
    Process process = Start(program, false);
    if (!process.process) return run;
    HWND window = nullptr;
    while (bench::Now() - start < 30) {
        if (WaitForSingleObject(process.process, 0) == WAIT_OBJECT_0) break;
        window = VisibleWindowOf(process.id);
        if (window && (vornetta ? RowsShown(window) > 0 : Answers(window))) {
            run.seconds = bench::Now() - start;
            break;
        }
        Sleep(2);
    }
    if (window) {
        Sleep(300);  // the paint after the load
        if (vornetta) run.rows = RowsShown(window);
        PROCESS_MEMORY_COUNTERS counters{};
        if (GetProcessMemoryInfo(process.process, &counters, sizeof counters))
            run.peakMegabytes = double(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
    run.closed = WaitForSingleObject(process.process, 10000) == WAIT_OBJECT_0;
    if (!run.closed) {
        TerminateProcess(process.process, 1);
        WaitForSingleObject(process.process, 5000);
    }
    Close(process);
    return run;
}

struct Series {
    std::vector<double> seconds;
    std::vector<double> megabytes;
    int rows = 0;
    int failures = 0;
};

void Add(Series& series, const Run& run)
{
    if (run.seconds <= 0 || !run.closed) ++series.failures;
    if (run.seconds > 0) series.seconds.push_back(run.seconds);
    if (run.peakMegabytes > 0) series.megabytes.push_back(run.peakMegabytes);
    series.rows = run.rows;
}

double MedianOr0(const std::vector<double>& values)
{
    return values.empty() ? 0 : bench::Median(values);
}

void PrintRuns(const char* what, const Series& series)
{
    std::printf("  %-9s", what);
    for (const double s : series.seconds) std::printf(" %7.1f", s * 1e3);
    std::printf("  ms | peak MiB");
    for (const double m : series.megabytes) std::printf(" %6.1f", m);
    if (series.failures) std::printf(" | %d runs failed", series.failures);
    std::printf("\n");
}

struct Comparison {
    Series bare;
    Series vornetta;
};

Comparison Compare(const std::wstring& vornettaExe, const std::wstring& bareExe, int runs)
{
    Measure(bareExe, false);  // warm-up: files read once, Wine's first start of each program
    Measure(vornettaExe, true);
    Comparison comparison;
    for (int i = 0; i < runs; ++i) {
        Add(comparison.bare, Measure(bareExe, false));
        Add(comparison.vornetta, Measure(vornettaExe, true));
    }
    return comparison;
}

// bound: the most the start-up may take as a multiple of the bare program's.
void Report(const char* label, const char* size, double bound, const Comparison& c)
{
    const double bare = MedianOr0(c.bare.seconds), program = MedianOr0(c.vornetta.seconds);
    const double bareMb = MedianOr0(c.bare.megabytes), programMb = MedianOr0(c.vornetta.megabytes);
    std::printf("%s (%d rows shown):\n", label, c.vornetta.rows);
    PrintRuns("bare", c.bare);
    PrintRuns("vornetta", c.vornetta);
    std::printf("  median: bare %.1f ms, vornetta %.1f ms, ratio %.2f; peak working set bare %.1f MiB, vornetta "
                "%.1f MiB, ratio %.2f\n",
                bare * 1e3, program * 1e3, bare > 0 ? program / bare : 0, bareMb, programMb,
                bareMb > 0 ? programMb / bareMb : 0);
    const double ratio = bare > 0 ? program / bare : 0;
    std::printf("TABLE\tStart-up to first filled list, %s\t%s\t%.0f ms vs %.0f ms bare = %.2fx\t<= %.1fx\t%s\n", label,
                size, program * 1e3, bare * 1e3, ratio, bound, ratio > 0 && ratio <= bound ? "met" : "MISSED");
    std::printf("TABLE\tPeak working set, %s\t%s\t%.1f MiB vs %.1f MiB bare = %.2fx\treport\t-\n", label, size,
                programMb, bareMb, bareMb > 0 ? programMb / bareMb : 0);
    std::fflush(stdout);
}

}  // namespace
}  // namespace vornetta

int wmain(int argc, wchar_t** argv)
{
    using namespace vornetta;
    if (argc < 4) {
        std::fprintf(stderr, "usage: startup_bench VORNETTA.EXE BARE_WINDOW.EXE DEVSERVICE.EXE [RUNS]\n");
        return 2;
    }
    const std::wstring vornettaExe = argv[1], bareExe = argv[2], devserviceExe = argv[3];
    const int runs = argc > 4 ? std::max(5, _wtoi(argv[4])) : 7;

    WSADATA winsock;
    WSAStartup(MAKEWORD(2, 2), &winsock);
    RemoveSeeds();
    Process service = Start(devserviceExe, true);
    for (int i = 0; i < 500 && !ServiceListening(); ++i) Sleep(10);
    if (!ServiceListening()) {
        std::fprintf(stderr, "startup_bench: the development service does not answer on port %u\n", kDevServicePort);
    } else if (WaitForSingleObject(service.process, 0) == WAIT_OBJECT_0) {
        std::printf("note: another development service holds port %u and answers instead\n", kDevServicePort);
    }

    const auto plain = Compare(vornettaExe, bareExe, runs);
    Seed();
    const auto seeded = Compare(vornettaExe, bareExe, runs);
    RemoveSeeds();

    if (service.process) {
        TerminateProcess(service.process, 0);
        WaitForSingleObject(service.process, 5000);
        Close(service);
    }
    WSACleanup();

    std::printf("%d runs each, alternately, after one warm-up run each; times in ms from CreateProcessW:\n", runs);
    Report("prefix as it is", "Wine's own entries", 1.5, plain);
    Report("1 000 Run values", "1 000 entries", 2.0, seeded);
    return plain.vornetta.failures + seeded.vornetta.failures + plain.bare.failures + seeded.bare.failures ? 1 : 0;
}
