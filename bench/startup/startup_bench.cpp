// Start-up and memory of the program against a bare Win32 program and two list-view programs
// every Wine prefix has, under Wine with the development service answering the start-up request.
//
//   startup_bench VORNETTA.EXE BARE_WINDOW.EXE BARE_IMPORTS.EXE DEVSERVICE.EXE [RUNS]
//
// Starts the programs of a case alternately, RUNS times each (default 7, after one warm-up run
// each), and takes the time from just before CreateProcessW until the program's list shows rows
// (the others: until their first window is visible and answers messages), then the peak working
// set of the process, then closes its window and waits for the process to end. Three cases: the
// prefix as it is, with regedit and taskmgr beside the bare programs; 1 000 Run values naming
// programs that do not exist; 1 000 Run values naming 12 programs of System32 in turn (the seeds
// are removed again afterwards). BARE_IMPORTS is the bare window started as the program starts
// (its manifest, its DLLs, the common controls), so each case splits our start-up into the
// DLLs' share and ours; our program writes its start marks for each run (VORNETTA_START_MARKS),
// of which each case prints the median step map. Prints the runs and medians, TABLE and STEP
// lines for scripts/bench and RATIO lines: the ratios of the medians the start-up is judged by,
// with the goal beside each.

#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "service_config.h"
#include "win/unique_handle.h"

namespace vornetta {
namespace {

constexpr wchar_t kRun[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// Not the start of any line of the default name whitelist, so every seed gets a row.
constexpr wchar_t kSeedPrefix[] = L"StartupBench ";
constexpr int kSeeds = 1000;
// Programs of a Wine prefix's System32, nine with an icon of their own and six with a version
// resource (Wine 8), so the rows' product-name and icon lookups read real files as they would
// for a user's startup programs.
constexpr const wchar_t* kSystemPrograms[] = {L"notepad.exe",  L"winhlp32.exe", L"taskmgr.exe",  L"winecfg.exe",
                                              L"winefile.exe", L"winemine.exe", L"cmd.exe",      L"iexplore.exe",
                                              L"msiexec.exe",  L"explorer.exe", L"winver.exe",   L"regsvr32.exe"};

std::string Format(const char* format, ...)
{
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring InFolder(UINT(WINAPI* folderOf)(LPWSTR, UINT), const wchar_t* file)
{
    wchar_t folder[MAX_PATH];
    const UINT length = folderOf(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return {};
    return std::wstring(folder, length) + L"\\" + file;
}

// Where Windows keeps it: the Windows folder (regedit) or System32 (taskmgr). Empty if in neither.
std::wstring WindowsProgram(const wchar_t* file)
{
    for (const auto folderOf : {&GetSystemWindowsDirectoryW, &GetSystemDirectoryW}) {
        const std::wstring path = InFolder(folderOf, file);
        if (!path.empty() && Exists(path)) return path;
    }
    std::fprintf(stderr, "startup_bench: %ls is neither in the Windows folder nor in System32\n", file);
    return {};
}

std::vector<std::wstring> SystemPrograms()
{
    std::vector<std::wstring> programs;
    for (const wchar_t* file : kSystemPrograms) {
        const std::wstring path = InFolder(&GetSystemDirectoryW, file);
        if (Exists(path))
            programs.push_back(path);
        else
            std::fprintf(stderr, "startup_bench: %ls is not in System32; the seeds name the others\n", file);
    }
    return programs;
}

std::vector<std::wstring> MissingPrograms()
{
    std::vector<std::wstring> programs;
    for (int i = 0; i < kSeeds; ++i)
        programs.push_back(L"C:\\Program Files\\Bench\\startup" + std::to_wstring(i) + L".exe");
    return programs;
}

UniqueRegKey RunKey()
{
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, kRun, 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, nullptr, &key,
                    nullptr);
    return UniqueRegKey(key);
}

void RemoveSeeds()
{
    const auto key = RunKey();
    if (!key) return;
    std::vector<std::wstring> doomed;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        DWORD length = 256;
        if (RegEnumValueW(key.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        if (std::wstring_view(name, length).starts_with(kSeedPrefix)) doomed.emplace_back(name, length);
    }
    for (const auto& n : doomed) RegDeleteValueW(key.get(), n.c_str());
}

// kSeeds values, switched on (no approval record), naming the programs in turn. The same
// arguments whether or not the program exists, so the two seeded cases differ only in the files.
void Seed(const std::vector<std::wstring>& programs)
{
    const auto key = RunKey();
    if (!key) return;
    for (int i = 0; i < kSeeds; ++i) {
        wchar_t name[64];
        swprintf(name, 64, L"%ls%04d", kSeedPrefix, i);
        const std::wstring command = L"\"" + programs[i % programs.size()] + L"\" --tray";
        RegSetValueExW(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                       static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
    }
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
    UniqueFileHandle handle;
    DWORD id = 0;
};

Process Start(const std::wstring& program, bool quiet)
{
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    UniqueFileHandle nul;
    if (quiet) {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        const HANDLE file = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        &inherit, OPEN_EXISTING, 0, nullptr);
        nul.reset(file == INVALID_HANDLE_VALUE ? nullptr : file);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = startup.hStdOutput = startup.hStdError = nul.get();
    }
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, quiet, 0, nullptr, nullptr, &startup,
                        &info)) {
        std::fprintf(stderr, "startup_bench: cannot start %ls (error %lu)\n", program.c_str(), GetLastError());
        return {};
    }
    CloseHandle(info.hThread);
    return {UniqueFileHandle(info.hProcess), info.dwProcessId};
}

bool Ended(const Process& process, DWORD milliseconds)
{
    return WaitForSingleObject(process.handle.get(), milliseconds) == WAIT_OBJECT_0;
}

// Asks the window to close and ends the process if it has not gone 10 s later (our program is
// single-instance, so the next run must not find this one). False if it had to be ended.
bool Close(const Process& process, HWND window)
{
    if (window) PostMessageW(window, WM_CLOSE, 0, 0);
    if (Ended(process, 10000)) return true;
    TerminateProcess(process.handle.get(), 1);
    Ended(process, 5000);
    return false;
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

struct Program {
    const char* name;
    std::wstring path;  // empty: not in this prefix
    // Ours counts as started when its list shows rows, the others when their first window answers;
    // ours writes its start marks.
    bool filledList;
};

// A step of our program's start: when it was reached, from just before CreateProcessW, and the
// working set then and its peak so far.
struct StartMark {
    std::string step;
    double seconds = 0;
    double megabytes = 0;
    double peakMegabytes = 0;
};

struct Run {
    double seconds = 0;  // 0: the moment never came
    double peakMegabytes = 0;
    int rows = 0;
    bool closed = false;
    std::vector<StartMark> marks;
};

constexpr wchar_t kMarksVariable[] = L"VORNETTA_START_MARKS";

std::wstring MarksPath()
{
    wchar_t folder[MAX_PATH];
    const DWORD length = GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder, length > 0 && length < MAX_PATH ? length : 0) + L"startup_bench_marks.txt";
}

// The marks file our program wrote: "frequency F", then "TICKS BYTES PEAK STEP" lines.
std::vector<StartMark> ReadMarks(const std::wstring& path, double start)
{
    std::vector<StartMark> marks;
    std::ifstream file(std::filesystem::path(path), std::ios::binary);
    std::string line, word;
    double frequency = 0;
    if (!std::getline(file, line) || !(std::istringstream(line) >> word >> frequency) || frequency <= 0) return marks;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream fields(line);
        long long ticks = 0;
        unsigned long long bytes = 0, peak = 0;
        if (!(fields >> ticks >> bytes >> peak)) continue;
        std::string step;
        std::getline(fields >> std::ws, step);
        constexpr double kMiB = 1024.0 * 1024.0;
        marks.push_back({step, double(ticks) / frequency - start, double(bytes) / kMiB, double(peak) / kMiB});
    }
    return marks;
}

Run Measure(const Program& program)
{
    Run run;
    const std::wstring marks = program.filledList ? MarksPath() : std::wstring();
    if (!marks.empty()) {
        DeleteFileW(marks.c_str());
        SetEnvironmentVariableW(kMarksVariable, marks.c_str());
    }
    const double start = bench::Now();
    const Process process = Start(program.path, false);
    if (!marks.empty()) SetEnvironmentVariableW(kMarksVariable, nullptr);
    if (!process.handle) return run;
    HWND window = nullptr;
    while (bench::Now() - start < 30) {
        if (Ended(process, 0)) break;
        window = VisibleWindowOf(process.id);
        if (window && (program.filledList ? RowsShown(window) > 0 : Answers(window))) {
            run.seconds = bench::Now() - start;
            break;
        }
        Sleep(2);
    }
    if (window) {
        Sleep(300);  // the paint after the load
        if (program.filledList) run.rows = RowsShown(window);
        PROCESS_MEMORY_COUNTERS counters{};
        if (GetProcessMemoryInfo(process.handle.get(), &counters, sizeof counters))
            run.peakMegabytes = double(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
    }
    run.closed = Close(process, window);
    if (!marks.empty()) {
        run.marks = ReadMarks(marks, start);
        DeleteFileW(marks.c_str());
    }
    return run;
}

struct Series {
    bool started = false;  // had its first window in the warm-up run
    std::vector<double> seconds;
    std::vector<double> megabytes;
    int rows = 0;
    int failures = 0;
    // Each step's times, working sets and peaks over the runs.
    struct Marks {
        std::vector<double> seconds, megabytes, peakMegabytes;
    };
    std::map<std::string, Marks> marks;
};

void Add(Series& series, const Run& run)
{
    if (run.seconds <= 0 || !run.closed) ++series.failures;
    if (run.seconds > 0) series.seconds.push_back(run.seconds);
    if (run.peakMegabytes > 0) series.megabytes.push_back(run.peakMegabytes);
    series.rows = run.rows;
    for (const auto& mark : run.marks) {
        auto& figures = series.marks[mark.step];
        figures.seconds.push_back(mark.seconds);
        figures.megabytes.push_back(mark.megabytes);
        figures.peakMegabytes.push_back(mark.peakMegabytes);
    }
}

bool Failed(const Series& series)
{
    return !series.started || series.failures > 0;
}

struct Case {
    std::string label;
    std::string size;
    // The bare program first, then ours, then the bare program with our imports, then any peers.
    std::vector<const Program*> programs;
    std::vector<Series> series;  // one for each program
};

Case Compare(std::string label, std::string size, std::vector<const Program*> programs, int runs)
{
    Case result{std::move(label), std::move(size), std::move(programs), {}};
    result.series.resize(result.programs.size());
    // Warm-up: files read once, Wine's first start of each program. A program without a window
    // in it (a peer that does not start headless) is not started again and reads n/a.
    for (std::size_t p = 0; p < result.programs.size(); ++p)
        result.series[p].started = !result.programs[p]->path.empty() && Measure(*result.programs[p]).seconds > 0;
    for (int i = 0; i < runs; ++i)
        for (std::size_t p = 0; p < result.programs.size(); ++p)
            if (result.series[p].started) Add(result.series[p], Measure(*result.programs[p]));
    return result;
}

const Series& SeriesOf(const Case& c, const Program& program)
{
    return c.series[std::find(c.programs.begin(), c.programs.end(), &program) - c.programs.begin()];
}

enum class Quantity { StartUp, PeakWorkingSet };

double MedianOf(const Series& series, Quantity quantity)
{
    const auto& values = quantity == Quantity::StartUp ? series.seconds : series.megabytes;
    return values.empty() ? 0 : bench::Median(values);
}

std::string Figure(double value, Quantity quantity)
{
    if (value <= 0) return "n/a";
    return quantity == Quantity::StartUp ? Format("%.0f ms", value * 1e3) : Format("%.1f MiB", value);
}

// "177 ms vs 92 ms bare = 1.92x"; without the ratio when either was not measured.
std::string Versus(const Series& mine, const Series& other, const char* otherName, Quantity quantity)
{
    const double a = MedianOf(mine, quantity), b = MedianOf(other, quantity);
    std::string text = Figure(a, quantity) + " vs " + Figure(b, quantity) + " " + otherName;
    if (a > 0 && b > 0) text += Format(" = %.2fx", a / b);
    return text;
}

void PrintRuns(const char* what, const Series& series)
{
    std::printf("  %-9s", what);
    if (!series.started) {
        std::printf(" n/a: no window in its warm-up run\n");
        return;
    }
    for (const double s : series.seconds) std::printf(" %7.1f", s * 1e3);
    std::printf("  ms | peak MiB");
    for (const double m : series.megabytes) std::printf(" %6.1f", m);
    if (series.failures) std::printf(" | %d runs failed", series.failures);
    std::printf("\n");
}

// What our program takes beyond the bare window started as it starts, and what its DLLs take
// beyond the bare window.
void PrintSplit(const Series& bare, const Series& imports, const Series& ours)
{
    const auto share = [](const Series& more, const Series& less, Quantity quantity) {
        const double a = MedianOf(more, quantity), b = MedianOf(less, quantity);
        if (a <= 0 || b <= 0) return std::string("n/a");
        return quantity == Quantity::StartUp ? Format("%+.0f ms", (a - b) * 1e3) : Format("%+.1f MiB", a - b);
    };
    std::printf("  split: the DLLs %s, %s (bare+DLLs over bare); ours %s, %s (vornetta over bare+DLLs)\n",
                share(imports, bare, Quantity::StartUp).c_str(), share(imports, bare, Quantity::PeakWorkingSet).c_str(),
                share(ours, imports, Quantity::StartUp).c_str(), share(ours, imports, Quantity::PeakWorkingSet).c_str());
}

// Our program's steps by the median time they were reached, each with the time since the step
// before it and the working set then; a STEP line each for scripts/bench.
void PrintStepMap(const Case& c, const Series& ours)
{
    struct Step {
        std::string name;
        double seconds, megabytes, peakMegabytes;
        std::size_t runs;
    };
    std::vector<Step> steps;
    for (const auto& [name, figures] : ours.marks)
        steps.push_back({name, bench::Median(figures.seconds), bench::Median(figures.megabytes),
                         bench::Median(figures.peakMegabytes), figures.seconds.size()});
    if (steps.empty()) {
        std::printf("  no start marks: the program wrote none\n");
        return;
    }
    std::sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.seconds < b.seconds; });
    std::printf("  step map of vornetta, medians of the runs (ms from CreateProcessW, ms since the step above,"
                " working set, its peak so far):\n");
    double before = 0;
    for (const Step& step : steps) {
        const std::string runs =
            step.runs == ours.seconds.size() ? "" : Format(" (in %zu of %zu runs)", step.runs, ours.seconds.size());
        std::printf("    %7.1f %+7.1f %6.1f %6.1f MiB  %s%s\n", step.seconds * 1e3, (step.seconds - before) * 1e3,
                    step.megabytes, step.peakMegabytes, step.name.c_str(), runs.c_str());
        std::printf("STEP\t%s\t%s\t%.1f\t%+.1f\t%.1f\t%.1f\n", c.label.c_str(), step.name.c_str(), step.seconds * 1e3,
                    (step.seconds - before) * 1e3, step.megabytes, step.peakMegabytes);
        before = step.seconds;
    }
    const double end = MedianOf(ours, Quantity::StartUp);
    std::printf("    %7.1f %+7.1f                  the driver sees the rows\n", end * 1e3, (end - before) * 1e3);
}

void Report(const Case& c)
{
    const Series& bare = c.series.front();
    std::printf("%s (%d rows shown):\n", c.label.c_str(), c.series[1].rows);
    for (std::size_t p = 0; p < c.programs.size(); ++p) PrintRuns(c.programs[p]->name, c.series[p]);
    std::printf("  median:");
    for (std::size_t p = 0; p < c.programs.size(); ++p)
        std::printf("%s %s %s, %s", p ? ";" : "", c.programs[p]->name,
                    Figure(MedianOf(c.series[p], Quantity::StartUp), Quantity::StartUp).c_str(),
                    Figure(MedianOf(c.series[p], Quantity::PeakWorkingSet), Quantity::PeakWorkingSet).c_str());
    std::printf("\n");
    PrintSplit(bare, c.series[2], c.series[1]);
    PrintStepMap(c, c.series[1]);
    for (std::size_t p = 1; p < c.programs.size(); ++p) {
        const Program& program = *c.programs[p];
        const std::string whose = program.filledList ? "" : std::string(" of ") + program.name;
        std::printf("TABLE\tStart-up%s to first %s, %s\t%s\t%s\treport\t-\n", whose.c_str(),
                    program.filledList ? "filled list" : "window", c.label.c_str(), c.size.c_str(),
                    Versus(c.series[p], bare, "bare", Quantity::StartUp).c_str());
        std::printf("TABLE\tPeak working set%s, %s\t%s\t%s\treport\t-\n", whose.c_str(), c.label.c_str(),
                    c.size.c_str(), Versus(c.series[p], bare, "bare", Quantity::PeakWorkingSet).c_str());
    }
    std::fflush(stdout);
}

void PrintRatio(const std::string& what, const std::string& figure, const char* goal)
{
    std::printf("RATIO\t%s\t%s\t%s\n", what.c_str(), figure.c_str(), goal);
}

}  // namespace
}  // namespace vornetta

int wmain(int argc, wchar_t** argv)
{
    using namespace vornetta;
    if (argc < 5) {
        std::fprintf(stderr, "usage: startup_bench VORNETTA.EXE BARE_WINDOW.EXE BARE_IMPORTS.EXE DEVSERVICE.EXE [RUNS]\n");
        return 2;
    }
    const int runs = argc > 5 ? std::max(5, _wtoi(argv[5])) : 7;
    const Program ours{"vornetta", argv[1], true}, bare{"bare", argv[2], false}, imports{"bare+DLLs", argv[3], false};
    const Program regedit{"regedit", WindowsProgram(L"regedit.exe"), false};
    const Program taskmgr{"taskmgr", WindowsProgram(L"taskmgr.exe"), false};
    const auto systemPrograms = SystemPrograms();
    if (systemPrograms.empty()) return 2;

    WSADATA winsock;
    WSAStartup(MAKEWORD(2, 2), &winsock);
    RemoveSeeds();
    const Process service = Start(argv[4], true);
    for (int i = 0; i < 500 && !ServiceListening(); ++i) Sleep(10);
    if (!ServiceListening()) {
        std::fprintf(stderr, "startup_bench: the development service does not answer on port %u\n", kDevServicePort);
    } else if (Ended(service, 0)) {
        std::printf("note: another development service holds port %u and answers instead\n", kDevServicePort);
    }

    const Case plain =
        Compare("prefix as it is", "Wine's own entries", {&bare, &ours, &imports, &regedit, &taskmgr}, runs);
    Seed(MissingPrograms());
    const Case missing = Compare("1 000 Run values", "1 000 entries", {&bare, &ours, &imports}, runs);
    RemoveSeeds();
    Seed(systemPrograms);
    const Case existing = Compare("1 000 Run values naming programs that exist",
                                  "1 000 entries, " + std::to_string(systemPrograms.size()) + " programs",
                                  {&bare, &ours, &imports}, runs);
    RemoveSeeds();

    if (service.handle) {
        TerminateProcess(service.handle.get(), 0);
        Ended(service, 5000);
    }
    WSACleanup();

    std::printf("%d runs each, alternately, after one warm-up run each; times in ms from CreateProcessW:\n", runs);
    for (const Case* c : {&plain, &missing, &existing}) Report(*c);

    const auto startUp = [&](const Case& c, const Program& other) {
        return Versus(SeriesOf(c, ours), SeriesOf(c, other), other.name, Quantity::StartUp);
    };
    const auto peak = [&](const Case& c) {
        return Versus(SeriesOf(c, ours), SeriesOf(c, bare), "bare", Quantity::PeakWorkingSet);
    };
    PrintRatio("Start-up to first filled list / bare window, prefix as it is", startUp(plain, bare), "<= 1.6x");
    PrintRatio("Start-up of the bare window with our DLLs / bare window, prefix as it is",
               Versus(SeriesOf(plain, imports), SeriesOf(plain, bare), "bare", Quantity::StartUp), "-");
    PrintRatio("Start-up to first filled list / bare window with our DLLs, prefix as it is", startUp(plain, imports),
               "-");
    for (const Program* peer : {&regedit, &taskmgr})
        PrintRatio(Format("Start-up to first filled list / %s's first window, prefix as it is", peer->name),
                   startUp(plain, *peer), "< 1x (below both peers)");
    PrintRatio("Start-up to first filled list / bare window, 1 000 programs that exist", startUp(existing, bare),
               "<= 2.0x");
    PrintRatio("Peak working set / bare window, prefix as it is", peak(plain), "<= 2.0x");
    PrintRatio("Peak working set / bare window, 1 000 programs that exist", peak(existing), "<= 2.0x");

    // Only our program and the bare ones make the run fail: a peer that does not start reads n/a.
    bool failed = false;
    for (const Case* c : {&plain, &missing, &existing})
        failed = failed || Failed(SeriesOf(*c, ours)) || Failed(SeriesOf(*c, bare)) || Failed(SeriesOf(*c, imports));
    return failed ? 1 : 0;
}
