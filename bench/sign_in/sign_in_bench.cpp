// Times reading five sign-in records of 10 000 processes each, as the sign-in history window reads
// them, each one's costliest processes named after a list of 200 entries: alone (the fastest of a
// few rounds), and in the window, from its showing to the chart filled, with the longest the
// window's thread went without serving its messages meanwhile, which shows that the reading is not
// on it. Prints the figures, then TABLE lines for scripts/bench.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "ui/sign_in_history_window.h"
#include "win/sign_in_fixture.h"
#include "win/sign_in_record.h"

namespace vornetta {
namespace {

constexpr int kRecords = 5;
constexpr std::uint32_t kProcesses = 10000;
constexpr wchar_t kSid[] = L"S-1-5-21-1000-2000-3000-1001";

std::vector<test::RecordedProcess> Processes(int record)
{
    std::vector<test::RecordedProcess> processes;
    for (std::uint32_t i = 0; i < kProcesses; ++i)
        processes.push_back({L"C:\\Apps\\app" + std::to_wstring(i % 500) + L".exe", 100 + i, i == 0 ? 4 : 99 + i,
                             std::to_wstring(1000 * (record + 1)), L"4096"});
    return processes;
}

// A list of 200 entries, half of them programs of the records, that names each sign-in's costliest.
std::vector<ListedProgram> Listed()
{
    std::vector<ListedProgram> listed;
    for (int i = 0; i < 200; ++i) {
        const std::wstring file = L"C:\\Apps\\app" + std::to_wstring(i * 5) + L".exe";
        listed.push_back({L"App " + std::to_wstring(i), file, L"\"" + file + L"\"", L""});
    }
    return listed;
}

SignInHistory Read(const std::wstring& folder)
{
    // The log of starts as under Wine: none.
    return ReadSignInHistory(folder, kSid, [](std::size_t, std::vector<std::wstring>&) { return DWORD{ERROR_NOT_SUPPORTED}; },
                             L"", Listed());
}

int Run()
{
    wchar_t temp[MAX_PATH]{};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"SignInBench";
    CreateDirectoryW(folder.c_str(), nullptr);
    std::vector<std::wstring> files;
    for (int i = 0; i < kRecords; ++i) {
        files.push_back(folder + L"\\" + kSid + L"_StartupInfo" + std::to_wstring(i + 1) + L".xml");
        test::WriteRecordFile(files.back(), test::Utf16Bytes(test::SignInXml(Processes(i))), (kRecords - i) * 3600);
    }

    std::vector<double> alone;
    std::size_t read = 0;
    for (int round = 0; round < 3; ++round)
        alone.push_back(bench::Seconds([&] { read = Read(folder).SignIns.size(); }));

    // The window's thread pumps its messages until the chart is filled; a read on it would hold
    // one turn of the loop for as long as the read takes.
    double shown = 0, showing = 0, longestTurn = 0;
    std::size_t charted = 0;
    {
        TSignInHistoryWindow window(nullptr, [&] { return Read(folder); });
        const double start = bench::Now();
        window.Show();
        double last = bench::Now();
        showing = last - start;  // making and showing the window, before the loop
        while (window.ChartSignIns->SignIns().empty() && bench::Now() - start < 120) {
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            Sleep(1);
            const double now = bench::Now();
            longestTurn = std::max(longestTurn, now - last);
            last = now;
        }
        shown = bench::Now() - start;
        charted = window.ChartSignIns->SignIns().size();
        window.Close();
    }
    for (const auto& path : files) DeleteFileW(path.c_str());
    RemoveDirectoryW(folder.c_str());

    std::printf("read %zu records of %u processes: fastest %.0f ms of %zu rounds\n", read, kProcesses,
                bench::Fastest(alone) * 1000, alone.size());
    std::printf("window: shown in %.1f ms, %zu sign-ins charted %.0f ms after; its thread's longest turn meanwhile %.1f ms\n",
                showing * 1000, charted, shown * 1000, longestTurn * 1000);
    std::printf("TABLE\tSign-in history, five records read (own thread)\t5 x 10 000 processes\t%.0f ms\t-\t-\n",
                bench::Fastest(alone) * 1000);
    std::printf("TABLE\tSign-in history, window shown to chart filled\t5 x 10 000 processes\t%.0f ms (window thread's longest turn %.1f ms)\t-\t-\n",
                shown * 1000, longestTurn * 1000);
    return read == kRecords && charted == kRecords ? 0 : 1;
}

}  // namespace
}  // namespace vornetta

int wmain()
{
    return vornetta::Run();
}
