// Times the list merge of the autorun frame (the step of LoadAutorun after ReadAutorun) into a
// real list window, for synthetic catalogues of 1 000, 10 000 and 50 000 entries: the first load
// into empty rows, and the reload of the same catalogue into the filled rows that a switch does
// (ten reloads a round). The fastest round counts. Then a switch as the user makes it, for 1 000
// and 10 000 Run values seeded into the prefix's current user: from the click on the switch button
// to the row's new look (the switch and the reload that reads its state back). Last, the user's
// seen file for the same synthetic catalogues: its disk work (reading the previous run's file and
// one replacement, on threads of their own) and what a load itself waits for; and what "running
// now" and "off since" add to a load of 1 000 entries: the process snapshot, and the matching of
// every entry, with the prefix's processes and with 200 more. Prints the figures, then TABLE
// lines for scripts/bench.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "core/autorun_info.h"
#include "core/name_list.h"
#include "ui/autorun_frame.h"
#include "ui/form.h"
#include "core/running_processes.h"
#include "core/switch_off_time.h"
#include "win/folders.h"
#include "win/name_list_resource.h"
#include "win/process_snapshot.h"
#include "win/seen_file.h"

namespace vornetta {
namespace {

// Reloads cost little and the shared machine's noise is large: the fastest of many counts.
constexpr int kReloads = 10;

// Programs the prefix really has, so a few rows carry a product name and an extracted icon.
constexpr const wchar_t* kRealPrograms[] = {
    L"C:\\windows\\system32\\notepad.exe", L"C:\\windows\\regedit.exe", L"C:\\windows\\system32\\winecfg.exe",
    L"C:\\windows\\explorer.exe", L"C:\\windows\\system32\\cmd.exe"};

// One entry of every 100 points at a real program; one of every 10 is switched off. The kinds
// come in the mix of a well-used machine: mostly Run values and services, some tasks and files.
std::unique_ptr<TAutorunInfo> MakeEntry(int i)
{
    auto entry = std::make_unique<TAutorunInfo>();
    const std::wstring number = std::to_wstring(i);
    const std::wstring program = i % 100 == 0 ? kRealPrograms[(i / 100) % std::size(kRealPrograms)]
                                              : L"C:\\Program Files\\Vendor " + number + L"\\agent" + number + L".exe";
    entry->Enabled = i % 10 != 0;
    switch (i % 10) {
    case 0:
    case 1:
    case 2:
    case 3:
        entry->From = i % 2 ? L"HKLM" : L"HKCU";
        entry->Caption = L"Agent " + number;
        entry->Target = entry->From + L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\" + entry->Caption;
        entry->RawData = L"\"" + program + L"\" /background";
        entry->FileName = program;
        break;
    case 4:
    case 5:
        entry->From = std::wstring(kFromFile);
        entry->Caption = L"Agent " + number + L".lnk";
        entry->Target = L"C:\\users\\bench\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp\\" +
                        entry->Caption;
        entry->RawData = program;
        entry->FileName = program;
        break;
    case 6:
    case 7:
        entry->From = std::wstring(kFromTask);
        entry->Caption = L"Agent Update Task " + number;
        entry->Target = L"\\" + entry->Caption;
        entry->RawData = program;
        entry->FileName = program;
        break;
    default:
        entry->From = std::wstring(kFromService);
        entry->Caption = L"Agent Service " + number;
        entry->Target = L"AgentSvc" + number;
        entry->RawData = L"\"" + program + L"\" -service";
        entry->FileName = program;
        break;
    }
    return entry;
}

TAutorunList Copy(const TAutorunList& catalogue)
{
    TAutorunList copy;
    copy.reserve(catalogue.size());
    for (const auto& entry : catalogue) copy.push_back(std::make_unique<TAutorunInfo>(*entry));
    return copy;
}

void PumpMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

struct Round {
    double first;
    double reload;
    int rows;
};

// The list frame on a shown form, with the name lists lent as the main window lends them.
TFrmAutorun& ShowFrame(TForm& form, const NameList& fileWhite, const NameList& nameWhite, const NameList& nameBlack)
{
    auto& frame = TComponent::Create<TFrmAutorun>(form, &form);
    frame.SetFileWhite(&fileWhite);
    frame.SetNameWhite(&nameWhite);
    frame.SetNameBlack(&nameBlack);
    form.Show();
    PumpMessages();
    return frame;
}

// A fresh window each round, so the first load meets empty rows.
Round MeasureRound(const TAutorunList& catalogue, const NameList& fileWhite, const NameList& nameWhite,
                   const NameList& nameBlack)
{
    TForm form(nullptr, L"Form", 412, 432);
    TFrmAutorun& frame = ShowFrame(form, fileWhite, nameWhite, nameBlack);
    auto first = Copy(catalogue);
    const double firstSeconds = bench::Seconds([&] { frame.MergeAutorun(std::move(first)); });
    PumpMessages();  // the paint the merge asked for
    std::vector<double> reloads;
    for (int reload = 0; reload < kReloads; ++reload) {
        auto again = Copy(catalogue);
        reloads.push_back(bench::Seconds([&] { frame.MergeAutorun(std::move(again)); }));
        PumpMessages();
    }
    return {firstSeconds, bench::Fastest(reloads), frame.ListAutorun->RowCount()};
}

// Seeded Run values carry a name the default whitelist does not hide, and are removed again.
constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kApprovedKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
constexpr wchar_t kSeedPrefix[] = L"BenchSwitch ";

void SeedRunValues(int count, bool seed)
{
    for (const wchar_t* path : {kRunKey, kApprovedKey}) {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, nullptr, &key,
                            nullptr) != ERROR_SUCCESS)
            continue;
        for (int i = 0; i < count; ++i) {
            const std::wstring name = kSeedPrefix + std::to_wstring(i);
            if (!seed) {
                RegDeleteValueW(key, name.c_str());
            } else if (path == kRunKey) {
                const std::wstring command = L"\"C:\\Program Files\\Bench\\app" + std::to_wstring(i) + L".exe\"";
                RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                               static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
            }
        }
        RegCloseKey(key);
    }
}

// Switches one entry in the middle of the list off and on again; the slower of the two counts.
double MeasureSwitch(int count, const NameList& fileWhite, const NameList& nameWhite, const NameList& nameBlack)
{
    SeedRunValues(count, true);
    double slowest = 0;
    {
        TForm form(nullptr, L"Form", 412, 432);
        TFrmAutorun& frame = ShowFrame(form, fileWhite, nameWhite, nameBlack);
        frame.LoadAutorun();
        PumpMessages();
        const std::wstring target = L"HKCU\\" + std::wstring(kRunKey) + L"\\" + kSeedPrefix + std::to_wstring(count / 2);
        const int row = frame.FindAutorunNode(target, L"HKCU");
        if (row >= 0) {
            frame.ListAutorun->SelectRow(row);
            for (int flip = 0; flip < 2; ++flip) {
                const bool before = frame.ListAutorun->RowRecord(row)->Enabled;
                const double seconds = bench::Seconds([&] { frame.BtnAutorunClick(); });
                if (frame.ListAutorun->RowRecord(row)->Enabled == before) std::printf("the switch did not take\n");
                slowest = std::max(slowest, seconds);
                PumpMessages();
            }
        }
    }
    SeedRunValues(count, false);
    return slowest;
}

struct SeenCost {
    double disk;   // reading the previous run's file, and one replacement: off the list's thread
    double share;  // what a load itself waits for once the read is done
};

// The previous run's file holds the same catalogue, as on a machine where nothing changed.
SeenCost MeasureSeenFile(const TAutorunList& catalogue, int rounds)
{
    wchar_t temp[MAX_PATH]{};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring path = std::wstring(temp) + L"bench-seen.json";
    SeenFile(path).Record(catalogue);
    std::vector<double> disk, share;
    for (int round = 0; round < rounds; ++round) {
        // The run ends when its write is done.
        disk.push_back(bench::Seconds([&] { SeenFile(path).Record(catalogue); }));
        SeenFile run(path);
        // In the program the read has the whole start-up request to itself.
        Sleep(static_cast<DWORD>(disk.back() * 2000) + 50);
        share.push_back(bench::Seconds([&] { run.Record(catalogue); }));
    }
    DeleteFileW(path.c_str());
    return {bench::Fastest(disk), bench::Fastest(share)};
}

struct NowCost {
    int processes;    // in the snapshot
    double snapshot;  // TakeProcessSnapshot, on the lookup's thread
    double matching;  // every entry's running count and switch-off time, by hash lookups
};

// What a load adds for "running now" and "off since": one process snapshot, then each entry
// matched. More processes run beside the prefix's own for the second figure: copies of this
// program, started suspended, as a machine with many programs open has them.
NowCost MeasureNow(const TAutorunList& catalogue, int extraProcesses, int rounds)
{
    wchar_t self[MAX_PATH]{};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::vector<PROCESS_INFORMATION> started;
    for (int i = 0; i < extraProcesses; ++i) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (CreateProcessW(self, nullptr, nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &startup, &process))
            started.push_back(process);
    }
    // A history as switching leaves it: a switch off for one entry in ten.
    SwitchOffTimes history;
    for (std::size_t i = 0; i < catalogue.size(); i += 10)
        history.insert_or_assign(AutorunIdentity(catalogue[i]->From, catalogue[i]->Target), UtcTime{2026, 3, 3, 10, 0, 0});
    std::vector<double> snapshots, matchings;
    std::uint64_t found = 0;
    for (int round = 0; round < rounds; ++round) {
        RunningProcesses running;
        snapshots.push_back(bench::Seconds([&] { running = TakeProcessSnapshot(); }));
        matchings.push_back(bench::Seconds([&] {
            for (const auto& entry : catalogue) {
                found += RunningCount(*entry, entry->FileName, running);
                found += OffSince(*entry, history).has_value();
            }
        }));
    }
    // Printed, so the matching is not left out as work without a result.
    std::printf("running now, %llu matches in %d rounds\n", static_cast<unsigned long long>(found), rounds);
    const int processes = static_cast<int>(TakeProcessSnapshot().Count(self));
    for (auto& process : started) {
        TerminateProcess(process.hProcess, 0);
        WaitForSingleObject(process.hProcess, 5000);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    return {processes, bench::Fastest(snapshots), bench::Fastest(matchings)};
}

}  // namespace
}  // namespace vornetta

int wmain()
{
    using namespace vornetta;
    LoadFolderPlaceholders();
    NameList fileWhite, nameWhite, nameBlack;
    LoadListResource(nameWhite, L"name_white");
    LoadListResource(nameBlack, L"name_black");

    struct Size {
        int entries;
        int rounds;
        double first = 0;
        double reload = 0;
        int rows = 0;
    };
    std::vector<Size> sizes{{1000, 5}, {10000, 3}, {50000, 1}};
    std::printf("%7s %6s %7s %12s %12s %10s\n", "entries", "rounds", "rows", "first load", "reload", "us/entry");
    for (auto& size : sizes) {
        TAutorunList catalogue;
        for (int i = 0; i < size.entries; ++i) catalogue.push_back(MakeEntry(i));
        std::vector<double> first, reload;
        for (int round = 0; round < size.rounds; ++round) {
            const auto measured = MeasureRound(catalogue, fileWhite, nameWhite, nameBlack);
            first.push_back(measured.first);
            reload.push_back(measured.reload);
            size.rows = measured.rows;
        }
        size.first = bench::Fastest(first);
        size.reload = bench::Fastest(reload);
        std::printf("%7d %6d %7d %10.2fms %10.2fms %10.2f\n", size.entries, size.rounds, size.rows, size.first * 1e3,
                    size.reload * 1e3, size.reload * 1e6 / size.entries);
        std::fflush(stdout);
    }
    const double growth = sizes[1].reload / sizes[0].reload;
    for (const auto& size : sizes) {
        std::printf("TABLE\tList merge, first load\t%d entries\t%.2f ms\t-\t-\n", size.entries, size.first * 1e3);
        std::printf("TABLE\tList merge, reload\t%d entries\t%.2f ms\t-\t-\n", size.entries, size.reload * 1e3);
    }
    std::printf("TABLE\tList merge, reload growth\t10 000 / 1 000\t%.2fx\t<= 12x\t%s\n", growth,
                growth <= 12 ? "met" : "MISSED");
    for (const int count : {1000, 10000}) {
        const double seconds = MeasureSwitch(count, fileWhite, nameWhite, nameBlack);
        std::printf("TABLE\tSwitch, %s entries\t%d Run values\t%.0f ms\t%s\t%s\n", count == 1000 ? "1 000" : "10 000",
                    count, seconds * 1e3, count == 1000 ? "report" : "< 1 000 ms",
                    count == 1000 ? "-" : seconds < 1.0 ? "met" : "MISSED");
    }
    for (const auto& size : sizes) {
        TAutorunList catalogue;
        for (int i = 0; i < size.entries; ++i) catalogue.push_back(MakeEntry(i));
        const SeenCost cost = MeasureSeenFile(catalogue, 5);
        std::printf("seen file, %d entries: read and write %.2f ms, the load's share %.2f ms\n", size.entries,
                    cost.disk * 1e3, cost.share * 1e3);
        std::printf("TABLE\tSeen file, read and write (own threads)\t%d entries\t%.2f ms\t-\t-\n", size.entries,
                    cost.disk * 1e3);
        std::printf("TABLE\tSeen file, the load's share\t%d entries\t%.2f ms\t-\t-\n", size.entries,
                    cost.share * 1e3);
    }
    {
        TAutorunList catalogue;
        for (int i = 0; i < 1000; ++i) catalogue.push_back(MakeEntry(i));
        for (const int extra : {0, 200}) {
            const NowCost cost = MeasureNow(catalogue, extra, 15);
            std::printf("running now, 1 000 entries, %d more processes (%d copies of this one seen): snapshot %.2f ms, "
                        "matching %.3f ms\n",
                        extra, cost.processes, cost.snapshot * 1e3, cost.matching * 1e3);
            std::printf("TABLE\tRunning now: process snapshot%s\t1 000 entries\t%.2f ms\t-\t-\n",
                        extra ? ", 200 more processes" : "", cost.snapshot * 1e3);
            std::printf("TABLE\tRunning now and off since: matching every entry%s\t1 000 entries\t%.3f ms\t-\t-\n",
                        extra ? ", 200 more processes" : "", cost.matching * 1e3);
        }
    }
    return 0;
}
