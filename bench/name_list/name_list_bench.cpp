// Times MatchesList over 10 000 values as the list window uses it: startup-file paths against a
// file whitelist of 300 lines (file mode), and service, task and Run value names against the
// default name lists compiled into the program (name mode). Runs under Wine, so the comparisons
// are the program's own (CompareStringW, CharUpperBuffW). Prints TABLE lines for scripts/bench.

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "core/name_list.h"
#include "win/folders.h"
#include "win/name_list_resource.h"

namespace vornetta {
namespace {

constexpr int kValues = 10000;
constexpr int kRounds = 5;

// Program-name rules, folders of makers (with and without placeholders), single programs and a
// few comments: the shapes a maintained file whitelist has.
NameList MakeFileWhite()
{
    NameList list;
    list.Add(L"// programs every machine starts");
    for (int i = 0; list.Count() < 300; ++i) {
        const std::wstring n = std::to_wstring(i);
        switch (i % 6) {
        case 0: list.Add(L"maker" + n + L"tray.exe*"); break;
        case 1: list.Add(L"%ProgramFiles%\\Maker " + n + L"\\"); break;
        case 2: list.Add(L"%ProgramFiles(x86)%\\Maker " + n + L"\\Helper\\"); break;
        case 3: list.Add(L"%AppData%\\Maker " + n + L"\\update.exe"); break;
        case 4: list.Add(L"C:\\Tools\\Maker " + n + L"\\agent.exe"); break;
        default: list.Add(L"  %SystemRoot%\\System32\\maker" + n + L".exe  "); break;
        }
    }
    return list;
}

// Startup-file targets and program paths; about one in twenty is on the whitelist.
std::vector<std::wstring> MakePaths()
{
    std::vector<std::wstring> values;
    for (int i = 0; i < kValues; ++i) {
        const std::wstring n = std::to_wstring(i);
        if (i % 20 == 0) {
            values.push_back(L"C:\\Program Files\\Maker " + std::to_wstring(i % 300 / 6 * 6 + 1) + L"\\bin\\tray.exe");
        } else if (i % 3 == 0) {
            values.push_back(L"C:\\users\\bench\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp\\"
                             L"Agent " + n + L".lnk");
        } else {
            values.push_back(L"C:\\Program Files\\Vendor " + n + L"\\agent" + n + L".exe");
        }
    }
    return values;
}

// Service names, task names and Run value names; about one in twenty starts like a listed name.
std::vector<std::wstring> MakeNames(const NameList& listed)
{
    std::vector<std::wstring> listedLines(listed.begin(), listed.end());
    std::vector<std::wstring> values;
    for (int i = 0; i < kValues; ++i) {
        const std::wstring n = std::to_wstring(i);
        if (i % 20 == 0 && !listedLines.empty()) {
            values.push_back(listedLines[static_cast<std::size_t>(i / 20) % listedLines.size()] + n);
        } else if (i % 3 == 0) {
            values.push_back(L"AgentSvc" + n);
        } else if (i % 3 == 1) {
            values.push_back(L"Agent Update Task " + n);
        } else {
            values.push_back(L"agent" + n + L".exe");
        }
    }
    return values;
}

struct Figure {
    double seconds;
    int matched;
};

Figure Measure(const NameList& list, const std::vector<std::wstring>& values, MatchMode mode)
{
    std::vector<double> rounds;
    int matched = 0;
    for (int round = 0; round < kRounds; ++round) {
        rounds.push_back(bench::Seconds([&] {
            matched = 0;
            for (const auto& value : values) matched += MatchesList(list, value, mode);
        }));
    }
    return {bench::Fastest(rounds), matched};
}

void Print(const char* what, const NameList& list, const Figure& figure)
{
    std::printf("%-44s %5zu lines %6d matched %9.2f ms %7.2f us/value\n", what, list.Count(), figure.matched,
                figure.seconds * 1e3, figure.seconds * 1e6 / kValues);
}

}  // namespace
}  // namespace vornetta

int wmain()
{
    using namespace vornetta;
    LoadFolderPlaceholders();
    NameList nameWhite, nameBlack;
    LoadListResource(nameWhite, L"name_white");
    LoadListResource(nameBlack, L"name_black");
    const NameList fileWhite = MakeFileWhite();

    const auto paths = MakePaths();
    const auto file = Measure(fileWhite, paths, MatchMode::File);
    const auto white = Measure(nameWhite, MakeNames(nameWhite), MatchMode::Name);
    const auto black = Measure(nameBlack, MakeNames(nameBlack), MatchMode::Name);
    Print("file mode, paths, file whitelist", fileWhite, file);
    Print("name mode, names, default name whitelist", nameWhite, white);
    Print("name mode, names, default name blacklist", nameBlack, black);
    std::printf("TABLE\tMatchesList, file mode (300-line file whitelist)\t10 000 values\t%.2f ms\t-\t-\n",
                file.seconds * 1e3);
    std::printf("TABLE\tMatchesList, name mode (default name whitelist)\t10 000 values\t%.2f ms\t-\t-\n",
                white.seconds * 1e3);
    std::printf("TABLE\tMatchesList, name mode (default name blacklist)\t10 000 values\t%.2f ms\t-\t-\n",
                black.seconds * 1e3);
    return 0;
}
