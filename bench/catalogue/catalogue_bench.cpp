// Times ReadAutorun against a bare loop that makes the same registry, file-system, service and
// task scheduler calls but builds no entries, for N Run values (half with approval records) and
// N/10 startup files seeded into the prefix's current user. Removes its seeds before and after.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/startup_approved.h"
#include "core/startup_file.h"
#include "win/autorun.h"
#include "win/folders.h"
#include "win/run_keys.h"
#include "win/startup_folders.h"
#include "win/task_service.h"
#include "win/unique_handle.h"

namespace vornetta {
namespace {

constexpr wchar_t kRun[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kRun32[] = L"Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kApproved[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
constexpr wchar_t kApproved32[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run32";
constexpr wchar_t kApprovedFolder[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\StartupFolder";
constexpr wchar_t kPrefix[] = L"VornettaBench ";

std::wstring SeedName(int i)
{
    wchar_t text[32];
    swprintf(text, 32, L"%ls%05d", kPrefix, i);
    return text;
}

UniqueRegKey OpenKey(HKEY root, const wchar_t* path, REGSAM rights)
{
    HKEY key = nullptr;
    return UniqueRegKey(RegOpenKeyExW(root, path, 0, rights | KEY_WOW64_64KEY, &key) == ERROR_SUCCESS ? key : nullptr);
}

UniqueRegKey CreateKey(HKEY root, const wchar_t* path)
{
    HKEY key = nullptr;
    RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, nullptr, &key, nullptr);
    return UniqueRegKey(key);
}

void RemoveSeeds(const std::wstring& startup)
{
    for (const wchar_t* path : {kRun, kApproved, kApprovedFolder}) {
        const auto key = OpenKey(HKEY_CURRENT_USER, path, KEY_ALL_ACCESS);
        if (!key) continue;
        std::vector<std::wstring> doomed;
        wchar_t name[256];
        for (DWORD i = 0;; ++i) {
            DWORD length = 256;
            if (RegEnumValueW(key.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            if (std::wstring_view(name, length).starts_with(kPrefix)) doomed.emplace_back(name, length);
        }
        for (const auto& n : doomed) RegDeleteValueW(key.get(), n.c_str());
    }
    WIN32_FIND_DATAW found{};
    const UniqueFindHandle find(FindFirstFileW((startup + L"\\" + kPrefix + L"*").c_str(), &found));
    if (!find) return;
    do DeleteFileW((startup + L"\\" + found.cFileName).c_str());
    while (FindNextFileW(find.get(), &found));
}

void Seed(int n, const std::wstring& startup)
{
    const auto run = CreateKey(HKEY_CURRENT_USER, kRun);
    const auto approved = CreateKey(HKEY_CURRENT_USER, kApproved);
    const auto approvedFolder = CreateKey(HKEY_CURRENT_USER, kApprovedFolder);
    for (int i = 0; i < n; ++i) {
        const auto name = SeedName(i);
        const std::wstring command = L"\"%ProgramFiles%\\Bench\\app" + std::to_wstring(i) + L".exe\" --tray";
        RegSetValueExW(run.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                       static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
        if (i % 2 == 0) {
            const auto record = MakeStartupApproved(i % 4 == 0);
            RegSetValueExW(approved.get(), name.c_str(), 0, REG_BINARY, record.data(), 12);
        }
    }
    for (int i = 0; i < n / 10; ++i) {
        const auto name = SeedName(i) + L".lnk";
        const HANDLE file = CreateFileW((startup + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
        if (i % 2 == 0) {
            const auto record = MakeStartupApproved(false);
            RegSetValueExW(approvedFolder.get(), name.c_str(), 0, REG_BINARY, record.data(), 12);
        }
    }
}

// The calls TReg makes to read one value: open (KEY_READ, 64-bit view), size, data, close.
std::size_t QueryValue(HKEY root, const wchar_t* path, const wchar_t* name)
{
    const auto key = OpenKey(root, path, KEY_READ);
    if (!key) return 0;
    DWORD size = 0;
    DWORD type = 0;
    if (RegQueryValueExW(key.get(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return 0;
    std::vector<BYTE> data(size);
    RegQueryValueExW(key.get(), name, nullptr, &type, data.data(), &size);
    return size;
}

std::size_t BareRunKey(HKEY root, const wchar_t* path, const wchar_t* approvedPath)
{
    std::vector<std::wstring> names;
    {
        const auto key = OpenKey(root, path, KEY_READ);
        if (!key) return 0;
        std::wstring buffer(32768, L'\0');
        for (DWORD i = 0;; ++i) {
            DWORD length = static_cast<DWORD>(buffer.size());
            if (RegEnumValueW(key.get(), i, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr) !=
                ERROR_SUCCESS)
                break;
            names.emplace_back(buffer.data(), length);
        }
    }
    std::size_t bytes = 0;
    for (const auto& name : names)
        bytes += QueryValue(root, path, name.c_str()) + QueryValue(root, approvedPath, name.c_str());
    return bytes;
}

std::size_t BareFolder(const std::wstring& folder, HKEY root)
{
    GetKnownFolder(kCsidlCommonStartup);  // the source asks for the common folder again
    std::size_t bytes = 0;
    WIN32_FIND_DATAW found{};
    const UniqueFindHandle find(FindFirstFileW((folder + L"\\*").c_str(), &found));
    if (!find) return 0;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsStartupFileName(found.cFileName))
            bytes += QueryValue(root, kApprovedFolder, found.cFileName);
    } while (FindNextFileW(find.get(), &found));
    return bytes;
}

std::size_t BareServices()
{
    const UniqueServiceHandle manager(
        OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT | SC_MANAGER_ENUMERATE_SERVICE));
    if (!manager) return 0;
    DWORD needed = 0, count = 0, resume = 0;
    EnumServicesStatusW(manager.get(), SERVICE_WIN32, SERVICE_STATE_ALL, nullptr, 0, &needed, &count, &resume);
    std::vector<ENUM_SERVICE_STATUSW> records(needed / sizeof(ENUM_SERVICE_STATUSW) + 1);
    if (!EnumServicesStatusW(manager.get(), SERVICE_WIN32, SERVICE_STATE_ALL, records.data(), needed, &needed,
                             &count, &resume))
        return 0;
    std::size_t bytes = 0;
    for (DWORD i = 0; i < count; ++i) {
        const UniqueServiceHandle service(OpenServiceW(manager.get(), records[i].lpServiceName, SERVICE_QUERY_CONFIG));
        if (!service) continue;
        DWORD size = 0;
        QueryServiceConfigW(service.get(), nullptr, 0, &size);
        std::vector<QUERY_SERVICE_CONFIGW> config(size / sizeof(QUERY_SERVICE_CONFIGW) + 1);
        if (QueryServiceConfigW(service.get(), config.data(), size, &size)) bytes += size;
    }
    return bytes;
}

void BareTasks()
{
    const TaskServiceSession session;
    ITaskService* service = session.Service();
    if (!service) return;
    BSTR root = SysAllocString(L"\\");
    ITaskFolder* folder = nullptr;
    if (SUCCEEDED(service->GetFolder(root, &folder)) && folder) {
        IRegisteredTaskCollection* tasks = nullptr;
        if (SUCCEEDED(folder->GetTasks(0, &tasks)) && tasks) {
            LONG count = 0;
            tasks->get_Count(&count);
            tasks->Release();
        }
        folder->Release();
    }
    SysFreeString(root);
}

std::size_t BareSources(bool all)
{
    std::size_t bytes = BareFolder(GetKnownFolder(kCsidlCommonStartup), HKEY_LOCAL_MACHINE) +
                        BareFolder(GetKnownFolder(kCsidlStartup), HKEY_CURRENT_USER) +
                        BareRunKey(HKEY_LOCAL_MACHINE, kRun, kApproved) +
                        BareRunKey(HKEY_LOCAL_MACHINE, kRun32, kApproved32) +
                        BareRunKey(HKEY_CURRENT_USER, kRun, kApproved);
    if (all) {
        BareTasks();
        bytes += BareServices();
    }
    return bytes;
}

double Seconds(const std::function<void()>& work)
{
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    work();
    QueryPerformanceCounter(&end);
    return double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
}

// The fastest round: other work on the machine only ever adds time.
double Fastest(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

struct Pair {
    double catalogue;
    double bare;
};

// Alternates the two so drift in the machine's load touches both alike.
Pair Measure(int rounds, const std::function<void()>& catalogue, const std::function<void()>& bare)
{
    std::vector<double> a, b;
    catalogue();
    bare();  // warm both once
    for (int i = 0; i < rounds; ++i) {
        a.push_back(Seconds(catalogue));
        b.push_back(Seconds(bare));
    }
    return {Fastest(a), Fastest(b)};
}

}  // namespace
}  // namespace vornetta

// Sizes on the command line replace the default 100, 1 000 and 10 000 Run values.
int wmain(int argc, wchar_t** argv)
{
    using namespace vornetta;
    LoadFolderPlaceholders();
    const std::wstring startup = GetKnownFolder(kCsidlStartup);
    RemoveSeeds(startup);
    // Run keys and startup folders grow with N; the whole catalogue adds a fixed cost for the
    // services and the task scheduler's connection.
    std::printf("%6s | %7s %12s %12s %6s | %7s %12s %12s %6s %9s\n", "N", "entries", "ReadAutorun", "bare loop",
                "ratio", "entries", "Run+folders", "bare loop", "ratio", "us/entry");
    std::vector<int> sizes{100, 1000, 10000};
    if (argc > 1) sizes.clear();
    for (int i = 1; i < argc; ++i) sizes.push_back(_wtoi(argv[i]));
    for (const int n : sizes) {
        Seed(n, startup);
        TAutorunList list;
        const int rounds = n >= 10000 ? 5 : 15;
        const auto whole = Measure(rounds, [&] { ReadAutorun(list); }, [] { BareSources(true); });
        const auto growing = Measure(
            rounds,
            [&] {
                list.clear();
                ReadStartupFolders(list);
                ReadRunKeys(list);
            },
            [] { BareSources(false); });
        const auto growingEntries = list.size();
        ReadAutorun(list);
        std::printf("%6d | %7zu %10.2fms %10.2fms %6.3f | %7zu %10.2fms %10.2fms %6.3f %9.1f\n", n, list.size(),
                    whole.catalogue * 1e3, whole.bare * 1e3, whole.catalogue / whole.bare, growingEntries,
                    growing.catalogue * 1e3, growing.bare * 1e3, growing.catalogue / growing.bare,
                    growing.catalogue * 1e6 / double(growingEntries));
        std::fflush(stdout);
        RemoveSeeds(startup);
    }
    return 0;
}
