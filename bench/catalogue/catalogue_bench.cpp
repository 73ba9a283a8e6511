// Times ReadAutorun against two bare loops that build no entries, for N Run values (half with
// approval records) and N/10 startup files seeded into the prefix's current user:
// - the one-pass floor: each Run key enumerated once with names and data, each approval key once
//   into a set, the startup folders listed once; the same service and task scheduler calls;
// - the per-value loop: the registry access of a reader that opens, sizes, reads and closes per
//   value and per approval record, with the same other calls.
// Removes its seeds before and after.

#include <windows.h>
#include <shlwapi.h>
#include <initguid.h>
#include <xmllite.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/startup_approved.h"
#include "core/folder_placeholders.h"
#include "core/startup_file.h"
#include "win/autorun.h"
#include "fake_task_service.h"
#include "win/files.h"
#include "win/folders.h"
#include "win/packaged_apps.h"
#include "win/run_keys.h"
#include "win/windows_version.h"
#include "win/scheduled_tasks.h"
#include "win/start_delay.h"
#include "win/startup_folders.h"
#include "win/task_service.h"
#include "win/unique_handle.h"

namespace vornetta {
namespace {

// Each stage of wmain seeds data or installs a fake scheduler, then hands Measure a list of
// callables, the program's reader first and the bare loops after it, and prints their fastest
// times and the ratio. The bare loops return byte or item counts instead of entries, and Sources
// lets two pairs of folder and Run key readers share the same task and service calls. The stages
// share the current user's Run and approval keys, the startup folder and one global task scheduler
// factory. So each stage has to remove its seeds and empty the factory before the next stage
// depends on them.
constexpr wchar_t kRun[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kRun32[] = L"Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kApproved[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
constexpr wchar_t kApproved32[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run32";
constexpr wchar_t kApprovedFolder[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\StartupFolder";
// Marks what Seed creates, and RemoveSeeds deletes whatever begins with it, so the two have to
// keep using this one constant. The trailing space belongs to it: wmain skips exactly this many
// characters to reach a seed's number.
constexpr wchar_t kPrefix[] = L"VornettaBench ";

std::wstring SeedName(int i)
{
    wchar_t text[32];
    // Seed 7 becomes "VornettaBench 00007". Even a ten-digit number gives 24 characters and a
    // terminator, which fits the 32.
    swprintf(text, 32, L"%ls%05d", kPrefix, i);
    return text;
}

// Yields an empty handle when the key cannot be opened, which callers test. The 64-bit view is
// asked for whatever the bitness of this program, which is why the 32-bit Run key is spelled out
// with Wow6432Node in kRun32.
UniqueRegKey OpenKey(HKEY root, const wchar_t* path, REGSAM rights)
{
    HKEY key = nullptr;
    return UniqueRegKey(RegOpenKeyExW(root, path, 0, rights | KEY_WOW64_64KEY, &key) == ERROR_SUCCESS ? key : nullptr);
}

// Opens the key, or creates it along with any parent keys it lacks, in the same 64-bit view
// OpenKey reads, so that seeds land where the readers look.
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
        // Names are collected first and deleted after the enumeration, because a deletion moves
        // later values down. Deleting index 0 during the loop would turn the old index 1 into
        // index 0, and the next pass, at index 1, would step over it.
        std::vector<std::wstring> doomed;
        wchar_t name[256];
        for (DWORD i = 0;; ++i) {
            // In and out: the buffer's capacity going in, the name's length without terminator
            // coming out. It has to be set again on each pass, or a short name would shrink the
            // room for the next one.
            DWORD length = 256;
            if (RegEnumValueW(key.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            if (std::wstring_view(name, length).starts_with(kPrefix)) doomed.emplace_back(name, length);
        }
        for (const auto& n : doomed) RegDeleteValueW(key.get(), n.c_str());
    }
    WIN32_FIND_DATAW found{};
    // The wildcard also takes in the ".lnk" ending Seed adds. The first match arrives with the
    // opening call, hence the do loop. No match gives an empty handle and ends the function, so
    // the registry part has to come before this.
    const UniqueFindHandle find(FindFirstFileW((startup + L"\\" + kPrefix + L"*").c_str(), &found));
    if (!find) return;
    do DeleteFileW((startup + L"\\" + found.cFileName).c_str());
    while (FindNextFileW(find.get(), &found));
}

// For n = 100 this writes 100 Run values, 50 approval records (even i, made with true and false in
// turn), 10 startup files and 5 folder records (i = 0, 2, 4, 6, 8). An n below 10 gives no files,
// as n / 10 is then 0.
void Seed(int n, const std::wstring& startup)
{
    const auto run = CreateKey(HKEY_CURRENT_USER, kRun);
    const auto approved = CreateKey(HKEY_CURRENT_USER, kApproved);
    const auto approvedFolder = CreateKey(HKEY_CURRENT_USER, kApprovedFolder);
    for (int i = 0; i < n; ++i) {
        const auto name = SeedName(i);
        // The variable stays unexpanded in the stored text: the type is REG_SZ, which the registry
        // functions return as it is. The size passed below is in bytes and counts the terminator,
        // as string values require.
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
        // The file stays empty; only its name and attributes matter to the folder loops.
        // CREATE_ALWAYS replaces a file of that name, and the handle is closed at once so that
        // RemoveSeeds can delete it.
        const HANDLE file = CreateFileW((startup + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
        if (i % 2 == 0) {
            // The record is filed under the name with its ".lnk", since FloorFolder and BareFolder
            // look it up by the full file name. Its 12 bytes are the one length OffRecords
            // accepts.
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
    // With no buffer the call only reports the size. A value that does not exist stops here with
    // 0, so a Run value without an approval record still costs an open, one query and a close.
    if (RegQueryValueExW(key.get(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return 0;
    std::vector<BYTE> data(size);
    RegQueryValueExW(key.get(), name, nullptr, &type, data.data(), &size);
    return size;
}

// Lists the names under one open key, then opens the Run key and the approval key afresh for each
// name. A key of 1 000 values therefore costs 2 001 opens, where FloorRunKey needs two.
std::size_t BareRunKey(HKEY root, const wchar_t* path, const wchar_t* approvedPath)
{
    // The inner block closes the enumeration's key before the per-value reads start, so names has
    // to be declared outside it.
    std::vector<std::wstring> names;
    {
        const auto key = OpenKey(root, path, KEY_READ);
        if (!key) return 0;
        // Longer than the longest value name the registry allows, so no name is cut short. The one
        // buffer serves all passes, and only length characters of it are copied out.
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

// The names of one key's values whose approval record says off, from one enumeration.
std::set<std::wstring> OffRecords(HKEY root, const wchar_t* path)
{
    std::set<std::wstring> off;
    const auto key = OpenKey(root, path, KEY_READ);
    if (!key) return off;
    std::wstring name(32768, L'\0');
    BYTE data[64];
    for (DWORD i = 0;; ++i) {
        DWORD length = static_cast<DWORD>(name.size());
        // The call overwrites this with the bytes it stored, so the full capacity is put back on
        // each pass, just as for length.
        DWORD size = sizeof data;
        const LSTATUS status = RegEnumValueW(key.get(), i, name.data(), &length, nullptr, nullptr, data, &size);
        // Data over 64 bytes cannot be a 12-byte record, so the value is passed over. Without this
        // line the check below would take the status for the end of the key and drop the values
        // after it.
        if (status == ERROR_MORE_DATA) continue;  // longer than a record: on
        if (status != ERROR_SUCCESS) break;
        // Only 12-byte records count, and a first byte of 2 is the one that does not mean off. A
        // value without a record is not in the set either, so callers treat it as on.
        if (size == 12 && data[0] != 2) off.emplace(name.data(), length);
    }
    return off;
}

// Reads names and data in one enumeration, and the approval key in another through OffRecords.
// When the Run key does not open, the approval key is not touched.
std::size_t FloorRunKey(HKEY root, const wchar_t* path, const wchar_t* approvedPath)
{
    const auto key = OpenKey(root, path, KEY_READ);
    if (!key) return 0;
    const auto off = OffRecords(root, approvedPath);
    std::wstring name(32768, L'\0');
    std::vector<BYTE> data(65536);
    std::size_t bytes = 0;
    for (DWORD i = 0;; ++i) {
        DWORD length = static_cast<DWORD>(name.size());
        DWORD size = static_cast<DWORD>(data.size());
        if (RegEnumValueW(key.get(), i, name.data(), &length, nullptr, nullptr, data.data(), &size) != ERROR_SUCCESS)
            break;
        // count is 0 or 1 for a set, so this makes the lookup a reader needs for the on or off
        // state and folds it into the result. A 50-byte value that is switched off adds 51.
        bytes += size + off.count(std::wstring(name.data(), length));
    }
    return bytes;
}

// Gives 1 for each startup file and 2 for one whose record says off, so three files with one off
// give 4. The approval key is read once, after the folder has opened; the directory test also
// drops the "." and ".." entries.
std::size_t FloorFolder(const std::wstring& folder, HKEY root)
{
    WIN32_FIND_DATAW found{};
    const UniqueFindHandle find(FindFirstFileW((folder + L"\\*").c_str(), &found));
    if (!find) return 0;
    const auto off = OffRecords(root, kApprovedFolder);
    std::size_t files = 0;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsStartupFileName(found.cFileName))
            files += 1 + off.count(found.cFileName);
    } while (FindNextFileW(find.get(), &found));
    return files;
}

// Unlike FloorFolder, it opens, sizes, reads and closes the approval key for each file through
// QueryValue, and returns the bytes of the records found.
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
    // With a zero-length buffer this call is expected to fail; it is made for needed, the byte
    // count that the second call gets as its buffer size.
    EnumServicesStatusW(manager.get(), SERVICE_WIN32, SERVICE_STATE_ALL, nullptr, 0, &needed, &count, &resume);
    // The byte count also covers the strings that follow the records, and the added element rounds
    // the division up. With 48-byte records and 1 000 bytes needed, 20 would hold 960 and 21 hold
    // 1 008. The name pointers in the records point into this same buffer, so it has to live as
    // long as the loop.
    std::vector<ENUM_SERVICE_STATUSW> records(needed / sizeof(ENUM_SERVICE_STATUSW) + 1);
    if (!EnumServicesStatusW(manager.get(), SERVICE_WIN32, SERVICE_STATE_ALL, records.data(), needed, &needed,
                             &count, &resume))
        return 0;
    std::size_t bytes = 0;
    for (DWORD i = 0; i < count; ++i) {
        // Only the right to query the configuration is requested. A service that refuses it is
        // left out and the loop goes on.
        const UniqueServiceHandle service(OpenServiceW(manager.get(), records[i].lpServiceName, SERVICE_QUERY_CONFIG));
        if (!service) continue;
        DWORD size = 0;
        QueryServiceConfigW(service.get(), nullptr, 0, &size);
        // Same pattern as the listing: ask for the size, then round up to whole structures, which
        // also keeps the buffer aligned for front() below.
        std::vector<QUERY_SERVICE_CONFIGW> config(size / sizeof(QUERY_SERVICE_CONFIGW) + 1);
        if (!QueryServiceConfigW(service.get(), config.data(), size, &size)) continue;
        bytes += size;
        // An automatic service is asked whether it waits for the others, as the source asks.
        if (config.front().dwStartType != SERVICE_AUTO_START) continue;
        SERVICE_DELAYED_AUTO_START_INFO delayed{};
        DWORD needed = 0;
        // Adds the call's BOOL, so 1 when the query succeeds; the flag itself is not looked at.
        bytes += QueryServiceConfig2W(service.get(), SERVICE_CONFIG_DELAYED_AUTO_START_INFO,
                                      reinterpret_cast<BYTE*>(&delayed), sizeof delayed, &needed);
    }
    return bytes;
}

// Every service opened once, then the delayed-start flag asked of each, rounds times: the cost of
// that one query, in microseconds a service.
double DelayedStartQueryMicroseconds(int rounds, std::size_t& services)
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
    // The handles are opened before the clock starts, so the figure holds the query alone and not
    // the cost of opening each service.
    std::vector<UniqueServiceHandle> opened;
    for (DWORD i = 0; i < count; ++i)
        if (const SC_HANDLE service = OpenServiceW(manager.get(), records[i].lpServiceName, SERVICE_QUERY_CONFIG))
            opened.emplace_back(service);
    // Set before the empty check, so the caller sees 0 services for an empty list. The check also
    // keeps the division at the end away from zero.
    services = opened.size();
    if (opened.empty()) return 0;
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    for (int round = 0; round < rounds; ++round) {
        for (const auto& service : opened) {
            SERVICE_DELAYED_AUTO_START_INFO delayed{};
            DWORD size = 0;
            QueryServiceConfig2W(service.get(), SERVICE_CONFIG_DELAYED_AUTO_START_INFO,
                                 reinterpret_cast<BYTE*>(&delayed), sizeof delayed, &size);
        }
    }
    QueryPerformanceCounter(&end);
    // Ticks to microseconds, then shared over all queries. At 10 000 000 ticks a second, 400 000
    // ticks are 40 000 us; over 200 rounds of 100 services that is 2 us a query.
    return double(end.QuadPart - start.QuadPart) * 1e6 / double(frequency.QuadPart) /
           (double(rounds) * double(opened.size()));
}

// The root folder's listing, and our own folder's on a session of its own, as the catalogue reads
// them.
void BareTasks()
{
    for (const wchar_t* path : {L"\\", L"\\Vornetta"}) {
        // Declared inside the loop, so each folder gets a session that is built and torn down with
        // its pass. The return below comes before the path string is allocated and leaves nothing
        // to free.
        const TaskServiceSession session;
        ITaskService* service = session.Service();
        if (!service) return;
        BSTR folderPath = SysAllocString(path);
        ITaskFolder* folder = nullptr;
        if (SUCCEEDED(service->GetFolder(folderPath, &folder)) && folder) {
            IRegisteredTaskCollection* tasks = nullptr;
            // path[1] is the terminator for the root path, giving flags 0, and a letter for the
            // other path, giving TASK_ENUM_HIDDEN. Only the count is asked for; no task is opened
            // here.
            if (SUCCEEDED(folder->GetTasks(path[1] ? TASK_ENUM_HIDDEN : 0, &tasks)) && tasks) {
                LONG count = 0;
                tasks->get_Count(&count);
                tasks->Release();
            }
            folder->Release();
        }
        SysFreeString(folderPath);
    }
}

// A task tree of 500 tasks in 60 folders (ten vendors of five subfolders each) and 20 in the
// root: below the root half start at sign-in, a quarter at boot (hidden), a quarter daily.
test::FakeScheduler TaskTree()
{
    test::FakeScheduler tree;
    // Root tasks get only a name. They need no triggers here, because BareTaskFolder lists the
    // root's tasks without looking at their definitions.
    for (int i = 0; i < 20; ++i) tree.Tasks.push_back({L"Root " + std::to_wstring(i)});
    for (int vendor = 0; vendor < 10; ++vendor) {
        const std::wstring top = L"\\Vendor " + std::to_wstring(vendor);
        tree.Folders.push_back(top);
        for (int sub = 0; sub < 5; ++sub) tree.Folders.push_back(top + L"\\Product " + std::to_wstring(sub));
    }
    for (int i = 0; i < 480; ++i) {
        test::FakeTask task{L"Task " + std::to_wstring(i)};
        // Tasks go round the 60 folders, 8 to each. As 60 is a multiple of 4, i % 4 is the same
        // for all tasks of a folder, so a folder holds a single kind: folder 1 gets tasks 1, 61,
        // 121 and so on, all hidden boot tasks.
        task.Folder = tree.Folders[static_cast<std::size_t>(i) % tree.Folders.size()];
        task.Hidden = i % 4 == 1;
        // Even i gives 240 sign-in tasks; of the odd ones, i % 4 == 1 gives 120 boot tasks, the
        // same ones that are hidden, and i % 4 == 3 gives 120 daily tasks.
        task.Triggers = {i % 2 == 0 ? TASK_TRIGGER_LOGON : i % 4 == 1 ? TASK_TRIGGER_BOOT : TASK_TRIGGER_DAILY};
        task.Actions = {{TASK_ACTION_EXEC, L"C:\\Program Files\\Vendor\\task" + std::to_wstring(i) + L".exe"}};
        tree.Tasks.push_back(std::move(task));
    }
    return tree;
}

// The scheduler calls the task source makes for one folder and those below it, building nothing.
std::size_t BareTaskFolder(ITaskFolder& folder, LONG flags)
{
    // Counts the listed tasks whose enabled state could be read, here and in all folders below.
    // The interfaces are plain pointers, so each one obtained has to be released on its way out,
    // innermost first.
    std::size_t seen = 0;
    IRegisteredTaskCollection* tasks = nullptr;
    if (SUCCEEDED(folder.GetTasks(flags, &tasks)) && tasks) {
        LONG count = 0;
        tasks->get_Count(&count);
        // Task Scheduler collections count from 1, so the loops run up to and including count, and
        // get_Item takes the index here as a VARIANT holding a 32-bit integer.
        for (LONG i = 1; i <= count; ++i) {
            VARIANT index;
            VariantInit(&index);
            index.vt = VT_I4;
            index.lVal = i;
            IRegisteredTask* task = nullptr;
            if (FAILED(tasks->get_Item(index, &task)) || !task) continue;
            BSTR name = nullptr;
            // Fetched and freed at once: only the cost of the call is wanted. SysFreeString
            // accepts null, so a failed get_Name needs no branch.
            task->get_Name(&name);
            SysFreeString(name);
            // Flags of 0 mark the root folder, where each task counts without its definition being
            // read. Below the root the definition is fetched and its triggers are walked until the
            // first sign-in or boot trigger, so a daily task is read in full and then left out. Of
            // TaskTree's 480 tasks below the root, 360 qualify.
            bool listed = flags == 0;
            ITaskDefinition* definition = nullptr;
            if (!listed && SUCCEEDED(task->get_Definition(&definition)) && definition) {
                ITriggerCollection* triggers = nullptr;
                if (SUCCEEDED(definition->get_Triggers(&triggers)) && triggers) {
                    LONG triggerCount = 0;
                    triggers->get_Count(&triggerCount);
                    for (LONG t = 1; t <= triggerCount && !listed; ++t) {
                        ITrigger* trigger = nullptr;
                        if (FAILED(triggers->get_Item(t, &trigger)) || !trigger) continue;
                        TASK_TRIGGER_TYPE2 type{};
                        trigger->get_Type(&type);
                        listed = type == TASK_TRIGGER_LOGON || type == TASK_TRIGGER_BOOT;
                        trigger->Release();
                    }
                    triggers->Release();
                }
                definition->Release();
            }
            VARIANT_BOOL enabled = VARIANT_FALSE;
            // The enabled state is asked only of listed tasks, and a successful call adds 1
            // whatever the state is.
            if (listed) seen += SUCCEEDED(task->get_Enabled(&enabled));
            task->Release();
        }
        tasks->Release();
    }
    ITaskFolderCollection* folders = nullptr;
    if (SUCCEEDED(folder.GetFolders(0, &folders)) && folders) {
        LONG count = 0;
        folders->get_Count(&count);
        for (LONG i = 1; i <= count; ++i) {
            VARIANT index;
            VariantInit(&index);
            index.vt = VT_I4;
            index.lVal = i;
            ITaskFolder* below = nullptr;
            if (FAILED(folders->get_Item(index, &below)) || !below) continue;
            BSTR path = nullptr;
            below->get_Path(&path);
            SysFreeString(path);
            // Subfolders are walked with TASK_ENUM_HIDDEN at any depth, which both includes hidden
            // tasks and switches on the trigger test. Passing the caller's flags on would make the
            // whole tree count as root.
            seen += BareTaskFolder(*below, TASK_ENUM_HIDDEN);
            below->Release();
        }
        folders->Release();
    }
    return seen;
}

// Starts the walk at the root with flags 0, which BareTaskFolder takes as the sign of the root.
// Without a service it returns 0.
std::size_t BareTaskTree()
{
    const TaskServiceSession session;
    ITaskService* service = session.Service();
    if (!service) return 0;
    BSTR root = SysAllocString(L"\\");
    ITaskFolder* folder = nullptr;
    std::size_t seen = 0;
    if (SUCCEEDED(service->GetFolder(root, &folder)) && folder) {
        seen = BareTaskFolder(*folder, 0);
        folder->Release();
    }
    SysFreeString(root);
    return seen;
}

constexpr wchar_t kPackages[] =
    L"Software\\Classes\\Local Settings\\Software\\Microsoft\\Windows\\CurrentVersion\\AppModel\\Repository\\Packages";
constexpr wchar_t kSystemAppData[] =
    L"Software\\Classes\\Local Settings\\Software\\Microsoft\\Windows\\CurrentVersion\\AppModel\\SystemAppData";

std::wstring PackageFullName(int i)
{
    return L"VornettaBench.Package" + std::to_wstring(i) + L"_1.0." + std::to_wstring(i) + L".0_x64__benchpublisher";
}

// 300 packages of the current user, each a folder with a manifest of two applications; every
// fifteenth (20 in all) declares a startup task, half of those with a state.
void SeedPackages(const std::wstring& root)
{
    CreateDirectoryW(root.c_str(), nullptr);
    for (int i = 0; i < 300; ++i) {
        const std::wstring folder = root + L"\\" + PackageFullName(i);
        CreateDirectoryW(folder.c_str(), nullptr);
        const std::string name = "VornettaBench.Package" + std::to_string(i);
        // Packages 0, 15, 30 up to 285 get the extension. For the others the string is empty, and
        // the manifest keeps an empty Extensions element.
        const std::string task = i % 15 == 0 ? "<uap5:Extension Category=\"windows.startupTask\"><uap5:StartupTask "
                                               "TaskId=\"Tray\" Enabled=\"true\" DisplayName=\"Tray " + std::to_string(i) +
                                                   "\"/></uap5:Extension>"
                                             : "";
        WriteFileBytes(folder + L"\\AppxManifest.xml",
                       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Package xmlns=\"http://schemas.microsoft.com/appx/"
                       "manifest/foundation/windows10\" xmlns:uap5=\"http://schemas.microsoft.com/appx/manifest/uap/"
                       "windows10/5\"><Identity Name=\"" + name + "\" Publisher=\"CN=Bench\" Version=\"1.0.0.0\"/>"
                       "<Properties><DisplayName>" + name + "</DisplayName><PublisherDisplayName>Bench</PublisherDisplayName>"
                       "<Logo>Assets\\Logo.png</Logo></Properties><Dependencies><TargetDeviceFamily Name=\"Windows.Desktop\" "
                       "MinVersion=\"10.0.17763.0\" MaxVersionTested=\"10.0.22621.0\"/></Dependencies><Resources><Resource "
                       "Language=\"en-us\"/></Resources><Applications><Application Id=\"Main\" Executable=\"main.exe\" "
                       "EntryPoint=\"Windows.FullTrustApplication\"><Extensions>" + task +
                       "</Extensions></Application><Application Id=\"Helper\" Executable=\"helper.exe\" "
                       "EntryPoint=\"Windows.FullTrustApplication\"/></Applications></Package>\r\n");
        // This value ties the key to the folder just written; BarePackages reads it to find the
        // manifest.
        const auto key = CreateKey(HKEY_CURRENT_USER, (std::wstring(kPackages) + L"\\" + PackageFullName(i)).c_str());
        RegSetValueExW(key.get(), L"PackageRootFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                       static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
        // Packages 0, 30 up to 270, ten of the twenty with a task. The key is named by package
        // name and publisher without version or architecture, and RemovePackages builds the same
        // string to delete it.
        if (i % 30 == 0) {
            const auto state = CreateKey(HKEY_CURRENT_USER, (std::wstring(kSystemAppData) + L"\\VornettaBench.Package" +
                                                             std::to_wstring(i) + L"_benchpublisher\\Tray").c_str());
            const DWORD off = 1;
            RegSetValueExW(state.get(), L"State", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&off), sizeof off);
        }
    }
}

// Also runs before seeding, when there may be nothing to delete, so the results of the calls are
// ignored.
void RemovePackages(const std::wstring& root)
{
    for (int i = 0; i < 300; ++i) {
        RegDeleteTreeW(HKEY_CURRENT_USER, (std::wstring(kPackages) + L"\\" + PackageFullName(i)).c_str());
        RegDeleteTreeW(HKEY_CURRENT_USER,
                       (std::wstring(kSystemAppData) + L"\\VornettaBench.Package" + std::to_wstring(i) + L"_benchpublisher").c_str());
        const std::wstring folder = root + L"\\" + PackageFullName(i);
        // The manifest goes before its folder and the folders before the root, because
        // RemoveDirectoryW only removes an empty directory.
        DeleteFileW((folder + L"\\AppxManifest.xml").c_str());
        RemoveDirectoryW(folder.c_str());
    }
    RemoveDirectoryW(root.c_str());
}

// The calls the packaged-app source makes, building nothing: the repository's keys, each
// package's folder value, its manifest read to the end with XmlLite, and a task's state.
std::size_t BarePackages()
{
    using Create = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);
    // A function-local static, so the library is loaded and the function looked up on the first
    // call. That is Measure's warm-up round, which keeps this cost out of the timed rounds.
    static const auto create = reinterpret_cast<Create>(reinterpret_cast<void*>(
        GetProcAddress(LoadLibraryExW(L"xmllite.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32), "CreateXmlReader")));
    std::vector<std::wstring> names;
    {
        const auto key = OpenKey(HKEY_CURRENT_USER, kPackages, KEY_READ);
        if (!key) return 0;
        wchar_t name[256];
        for (DWORD i = 0;; ++i) {
            DWORD length = 256;
            if (RegEnumKeyExW(key.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            names.emplace_back(name, length);
        }
    }
    std::size_t nodes = 0;
    for (const auto& name : names) {
        wchar_t folder[MAX_PATH];
        // In bytes, as RegGetValueW expects, and set for each package because the call overwrites
        // it. A package whose value is absent, not a string or too long for the buffer is skipped.
        DWORD size = sizeof folder;
        if (RegGetValueW(HKEY_CURRENT_USER, (std::wstring(kPackages) + L"\\" + name).c_str(), L"PackageRootFolder",
                         RRF_RT_REG_SZ, nullptr, folder, &size) != ERROR_SUCCESS)
            continue;
        IStream* stream = nullptr;
        if (FAILED(SHCreateStreamOnFileEx((std::wstring(folder) + L"\\AppxManifest.xml").c_str(), STGM_READ, 0, FALSE,
                                          nullptr, &stream)))
            continue;
        IXmlReader* reader = nullptr;
        if (SUCCEEDED(create(IID_IXmlReader, reinterpret_cast<void**>(&reader), nullptr)) &&
            SUCCEEDED(reader->SetInput(stream))) {
            XmlNodeType type{};
            bool task = false;
            // Read returns S_FALSE at the end of the document, which is still a success code.
            // Testing with SUCCEEDED here would keep the loop running past the end.
            while (reader->Read(&type) == S_OK) {
                ++nodes;
                const wchar_t* local = nullptr;
                if (type == XmlNodeType_Element && SUCCEEDED(reader->GetLocalName(&local, nullptr)))
                    task = task || std::wstring_view(local) == L"StartupTask";
            }
            if (task) {
                DWORD state = 0;
                DWORD stateSize = sizeof state;
                RegGetValueW(HKEY_CURRENT_USER, (std::wstring(kSystemAppData) + L"\\" + name + L"\\Tray").c_str(),
                             L"State", RRF_RT_REG_DWORD, nullptr, &state, &stateSize);
            }
        }
        // The reader is still null when its creation failed, but has to be released when only
        // SetInput failed, so this stands outside the block above.
        if (reader) reader->Release();
        stream->Release();
    }
    return nodes;
}

// The whole catalogue's sources with one way of reading the folders and the Run keys.
std::size_t Sources(std::size_t (*folder)(const std::wstring&, HKEY),
                    std::size_t (*runKey)(HKEY, const wchar_t*, const wchar_t*))
{
    // Local machine and current user each get a startup folder and a Run key, and the local
    // machine also its 32-bit Run key with its own approval key. With both pointers swapped by the
    // caller, all other work stays the same, so a time difference comes from the readers.
    const std::size_t bytes = folder(GetKnownFolder(kCsidlCommonStartup), HKEY_LOCAL_MACHINE) +
                              folder(GetKnownFolder(kCsidlStartup), HKEY_CURRENT_USER) +
                              runKey(HKEY_LOCAL_MACHINE, kRun, kApproved) +
                              runKey(HKEY_LOCAL_MACHINE, kRun32, kApproved32) +
                              runKey(HKEY_CURRENT_USER, kRun, kApproved);
    BareTasks();
    return bytes + BareServices();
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
    // An empty list has no smallest element and the end iterator must not be read, so Measure
    // needs at least one round.
    return *std::min_element(values.begin(), values.end());
}

// The fastest round of each, run in turn so drift in the machine's load touches all alike.
std::vector<double> Measure(int rounds, const std::vector<std::function<void()>>& works)
{
    // One list of times for each piece of work, in the order given, and the result keeps that
    // order. wmain relies on it: index 0 is the program's reader, the later ones are what it is
    // compared with.
    std::vector<std::vector<double>> times(works.size());
    for (const auto& work : works) work();  // warm each once
    for (int i = 0; i < rounds; ++i)
        for (std::size_t w = 0; w < works.size(); ++w) times[w].push_back(Seconds(works[w]));
    std::vector<double> fastest;
    for (const auto& t : times) fastest.push_back(Fastest(t));
    return fastest;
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
    std::printf("%6s | %7s %12s %14s %6s | %14s %6s\n", "N", "entries", "ReadAutorun", "one-pass floor", "ratio",
                "per-value loop", "ratio");
    std::vector<int> sizes{100, 1000, 10000};
    // Any argument drops all three defaults, so "500 2000" measures those two sizes and nothing
    // else.
    if (argc > 1) sizes.clear();
    for (int i = 1; i < argc; ++i) sizes.push_back(_wtoi(argv[i]));
    for (const int n : sizes) {
        Seed(n, startup);
        TAutorunList list;
        // From 10 000 values up a round takes longer, so 5 rounds are run in place of 15.
        const int rounds = n >= 10000 ? 5 : 15;
        const auto t = Measure(rounds, {[&] { ReadAutorun(list); }, [] { Sources(FloorFolder, FloorRunKey); }, [] { Sources(BareFolder, BareRunKey); }});
        // Both ratios have ReadAutorun on top: 12 ms against a floor of 10 ms prints 1.200, and a
        // figure below 1 in the last column means it beat the per-value loop.
        std::printf("%6d | %7zu %10.2fms %12.2fms %6.3f | %12.2fms %6.3f\n", n, list.size(), t[0] * 1e3, t[1] * 1e3,
                    t[0] / t[1], t[2] * 1e3, t[0] / t[2]);
        std::fflush(stdout);
        // Removed after each size, since Seed only adds or overwrites: with 1 000 followed by 100,
        // the second row would otherwise still read 1 000 values.
        RemoveSeeds(startup);
    }

    std::size_t services = 0;
    const double query = DelayedStartQueryMicroseconds(200, services);
    std::printf("\n%-28s | %7s %12s\n", "delayed-start flag", "services", "per service");
    std::printf("%-28s | %7zu %10.3fus\n", "QueryServiceConfig2W", services, query);

    // The task source alone against the bare walk, over the fake scheduler's tree: the calls are
    // in-process, so the ratio is what building the entries adds to the scheduler's own cost.
    test::FakeScheduler tree = TaskTree();
    // The factory holds a reference to tree, so tree has to outlive its use, and the factory is
    // emptied again once the measurement is done.
    SetTaskSchedulerFactory([&tree](ITaskService** service) {
        *service = test::NewFakeTaskService(tree);
        return S_OK;
    });
    TAutorunList tasks;
    // Clearing inside the timed work starts each round with an empty list, so the size printed
    // below is that of one read. The clearing is part of the measured time.
    const auto t = Measure(15, {[&] { tasks.clear(); ReadScheduledTasks(tasks); }, [] { BareTaskTree(); }});
    std::printf("\n%-28s | %7s %12s %14s %6s\n", "task tree", "entries", "tasks source", "bare walk", "ratio");
    std::printf("%-28s | %7zu %10.2fms %12.2fms %6.3f\n", "500 tasks in 60 folders", tasks.size(), t[0] * 1e3,
                t[1] * 1e3, t[0] / t[1]);
    SetTaskSchedulerFactory({});

    // The packaged-app source alone against the bare loop of its calls. This program carries no
    // manifest naming Windows 10, so it is told the version the source reads on.
    SetWindowsMajorVersion(10);
    const std::wstring packageRoot = GetKnownFolder(kCsidlAppData) + L"\\VornettaBench Packages";
    // An interrupted run may have left packages behind, so they go before new ones are written.
    RemovePackages(packageRoot);
    SeedPackages(packageRoot);
    TAutorunList packaged;
    const auto p = Measure(15, {[&] { packaged.clear(); ReadPackagedApps(packaged); }, [] { BarePackages(); }});
    std::printf("\n%-28s | %7s %12s %14s %6s\n", "packages", "entries", "source", "bare loop", "ratio");
    std::printf("%-28s | %7zu %10.2fms %12.2fms %6.3f\n", "300 packages, 20 with tasks", packaged.size(), p[0] * 1e3,
                p[1] * 1e3, p[0] / p[1]);
    RemovePackages(packageRoot);

    // Our own tasks: 1 000 Run values, every tenth started later by a task of ours, over the fake
    // scheduler (Wine lists no folder's tasks): the whole catalogue read with those tasks against
    // the same read with our folder empty. What the difference holds is our folder's one listing,
    // a definition read per task and each Run value's task name.
    Seed(1000, startup);
    test::FakeScheduler delayed;
    test::FakeScheduler none;
    // The factory captures this pointer by reference, so pointing it at the other scheduler
    // changes what the next read sees without installing a new factory.
    test::FakeScheduler* answering = &delayed;
    SetTaskSchedulerFactory([&answering](ITaskService** service) {
        *service = test::NewFakeTaskService(*answering);
        return S_OK;
    });
    {
        TAutorunList seeded;
        ReadAutorun(seeded);
        // Picks the enabled seeds whose number is a multiple of ten and gives each a delay. For
        // "VornettaBench 00120" the offset skips the 14 characters of the prefix, _wtoi reads 120
        // and the remainder is 0. This runs while answering points at delayed, so the tasks are
        // set up there and none stays empty.
        for (const auto& entry : seeded)
            if (entry->From == L"HKCU" && entry->ValueName.starts_with(kPrefix) && entry->Enabled &&
                _wtoi(entry->ValueName.c_str() + std::size(kPrefix) - 1) % 10 == 0)
                SetAutorunDelay(*entry, 60);
    }
    TAutorunList withTasks;
    TAutorunList withoutTasks;
    const auto o = Measure(15, {[&] {
                                    answering = &delayed;
                                    ReadAutorun(withTasks);
                                },
                                [&] {
                                    answering = &none;
                                    ReadAutorun(withoutTasks);
                                }});
    std::size_t shown = 0;
    // Counts the entries that came back with a delay task in the last timed read, so the printed
    // row shows how many tasks the figure really covers.
    for (const auto& entry : withTasks) shown += !entry->DelayTask.empty();
    std::printf("\n%-28s | %7s %12s %14s %6s\n", "own tasks", "delayed", "with tasks", "folder empty", "ratio");
    std::printf("%-28s | %7zu %10.2fms %12.2fms %6.3f\n", "1 000 Run values", shown, o[0] * 1e3, o[1] * 1e3,
                o[0] / o[1]);
    // Emptied before wmain returns, because the factory refers to local variables of this
    // function.
    SetTaskSchedulerFactory({});
    RemoveSeeds(startup);
    return 0;
}
