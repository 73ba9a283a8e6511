#include "win/autorun.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "autorun_fixture.h"
#include "fake_task_service.h"
#include "scoped_service.h"
#include "core/text.h"
#include "win/folders.h"
#include "win/run_keys.h"
#include "win/startup_folders.h"
#include "win/task_service.h"
#include "win/unique_handle.h"
#include "win/win32_error.h"

namespace vornetta {
namespace {

using namespace test;

// Followed by the value's name, this is the Target of a value read from the user's Run key.
constexpr wchar_t kRunTargetPrefix[] = L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\";

// How many items of the Recycle Bin were recycled from the folder under the name; 0 also when
// the bin cannot be read.
int RecycledCount(const std::wstring& folder, const std::wstring& name)
{
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    int count = 0;
    {
        // The inner block ends before CoUninitialize, so the ComPtrs have released their objects
        // by then.
        IShellFolder* desktopFolder = nullptr;
        PIDLIST_ABSOLUTE binLocation = nullptr;
        if (FAILED(SHGetDesktopFolder(&desktopFolder))) return 0;
        const ComPtr<IShellFolder> desktop(desktopFolder);
        if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_BITBUCKET, &binLocation))) return 0;
        IShellFolder2* binFolder = nullptr;
        const HRESULT bound = desktop.get()->BindToObject(binLocation, nullptr, IID_IShellFolder2,
                                                          reinterpret_cast<void**>(&binFolder));
        // The shell allocated the location for the caller to free, and it is not needed after the
        // binding, whether that worked or not.
        CoTaskMemFree(binLocation);
        const ComPtr<IShellFolder2> bin(SUCCEEDED(bound) ? binFolder : nullptr);
        IEnumIDList* listed = nullptr;
        // Compared with S_OK instead of tested with SUCCEEDED: S_FALSE is a success code too, but
        // comes without an enumerator.
        if (bin && bin.get()->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN,
                                          &listed) == S_OK) {
            const ComPtr<IEnumIDList> items(listed);
            // Column 0 is the item's name, column 1 the folder it came from.
            const auto column = [&](PCUITEMID_CHILD item, UINT index) {
                SHELLDETAILS details{};
                wchar_t text[MAX_PATH]{};
                if (SUCCEEDED(bin.get()->GetDetailsOf(item, index, &details)))
                    StrRetToBufW(&details.str, item, text, MAX_PATH);
                return std::wstring(text);
            };
            PITEMID_CHILD item = nullptr;
            while (items.get()->Next(1, &item, nullptr) == S_OK) {
                // A match adds 1, anything else 0. The folder has to match as well, since a file
                // of the same name may have been recycled from elsewhere.
                count += column(item, 0) == name && column(item, 1) == folder;
                CoTaskMemFree(item);
            }
        }
    }
    // A thread that had COM already gets S_FALSE, which counts as success and has to be balanced
    // too; a failed call must not be.
    if (SUCCEEDED(com)) CoUninitialize();
    return count;
}

// Real Run values, startup files and services of the prefix, and the fake scheduler; whatever a
// test makes is removed again.
class AutorunTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The factory reads createResult_ and scheduler_ when it is called, so a test can change
        // them between two reads. It holds this, which is why TearDown has to take it out before
        // the fixture is gone.
        SetTaskSchedulerFactory([this](ITaskService** service) {
            if (FAILED(createResult_)) return createResult_;
            *service = NewFakeTaskService(scheduler_);
            return S_OK;
        });
        common_ = GetKnownFolder(kCsidlCommonStartup);
        user_ = GetKnownFolder(kCsidlStartup);
        // A fatal failure here keeps the test body from running, so no path is built on an empty
        // folder name.
        ASSERT_FALSE(common_.empty());
        ASSERT_FALSE(user_.empty());
    }

    void TearDown() override
    {
        SetTaskSchedulerFactory({});
        EXPECT_EQ(scheduler_.LiveObjects, 0);
        for (const auto& path : files_) {
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(path.c_str());
        }
        for (const auto& [root, key, name] : values_) DeleteValue(root, key, name);
        for (const auto& [root, key] : trees_) DeleteTree(root, key);
    }

    // Makes an empty file and closes it at once, so that a later step can recycle or delete it.
    // The path is noted for TearDown even if the creation failed.
    std::wstring MakeFile(const std::wstring& folder, const std::wstring& name)
    {
        const std::wstring path = folder + L"\\" + name;
        const HANDLE file =
            CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(file, INVALID_HANDLE_VALUE);
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
        files_.push_back(path);
        return path;
    }

    // Notes a value for TearDown to delete. It may be called before the value exists, and for one
    // that a test expects not to appear.
    void Forget(HKEY root, const std::wstring& key, const std::wstring& name) { values_.push_back({root, key, name}); }
    // Here the key goes with all its values and subkeys, so it should be one that the test owns as
    // a whole.
    void ForgetTree(HKEY root, const std::wstring& key) { trees_.push_back({root, key}); }

    void AddUserRun(const std::wstring& name, const std::wstring& command)
    {
        Forget(HKEY_CURRENT_USER, kRunPath, name);
        SetString(HKEY_CURRENT_USER, kRunPath, name, command);
    }

    void MakeService()
    {
        service_.emplace(TestTag(), SERVICE_DEMAND_START);
        ASSERT_TRUE(service_->Created()) << service_->Error();
    }

    // A written approval record: 12 bytes, the state byte, three zeros and a time of the switch.
    static void ExpectRecord(HKEY root, const std::wstring& key, const std::wstring& name, std::uint8_t state,
                             std::uint64_t before, std::uint64_t after)
    {
        Bytes record;
        DWORD type = 0;
        ASSERT_TRUE(GetValue(root, key, name, record, &type)) << std::string(key.begin(), key.end());
        EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
        ASSERT_EQ(record.size(), 12u);
        EXPECT_EQ(Bytes(record.begin(), record.begin() + 4), (Bytes{state, 0, 0, 0}));
        // A FILETIME counts steps of 100 ns, so 10000 of them are one millisecond: a before of
        // 123456789 is lowered to 123450000. Without that, a record stamped from a coarser clock
        // could seem older than the switch.
        EXPECT_GE(RecordTime(record), before - before % 10000);  // the clock is read to the millisecond
        EXPECT_LE(RecordTime(record), after);
    }

    // Tests set its tasks and failures before a read; the factory hands out services that work on
    // this one object.
    FakeScheduler scheduler_;
    // What the factory answers. A failure here plays a scheduler object that cannot be created at
    // all.
    HRESULT createResult_ = S_OK;
    // The startup folder for all users, whose approval records belong under HKEY_LOCAL_MACHINE.
    std::wstring common_;
    // The user's own startup folder, whose approval records belong under HKEY_CURRENT_USER.
    std::wstring user_;

private:
    struct Value {
        HKEY root;
        std::wstring key;
        std::wstring name;
    };
    std::vector<std::wstring> files_;
    std::vector<Value> values_;
    std::vector<std::pair<HKEY, std::wstring>> trees_;
    std::optional<ScopedService> service_;
};

TEST_F(AutorunTest, ReadsTheSourcesInTheirOrderAndRefillsTheList)
{
    const auto file = MakeFile(user_, TestTag() + L".lnk");
    AddUserRun(TestTag(), L"C:\\Vornetta\\run.exe");
    MakeService();
    scheduler_.Tasks = {{TestTag()}};

    TAutorunList list;
    list.push_back(std::make_unique<TAutorunInfo>(Entry(L"FILE", L"stale")));
    for (int run = 0; run < 2; ++run) {
        ReadAutorun(list);
        EXPECT_EQ(Find(list, L"FILE", L"stale"), nullptr);
        const auto position = [&](std::wstring_view from, const std::wstring& target) {
            const auto found = std::find_if(list.begin(), list.end(), [&](const auto& entry) {
                return entry->From == from && entry->Target == target;
            });
            EXPECT_NE(found, list.end()) << std::string(from.begin(), from.end());
            return found - list.begin();
        };
        const auto filePos = position(L"FILE", file);
        const auto runPos = position(L"HKCU", kRunTargetPrefix + TestTag());
        const auto taskPos = position(L"SCHE", L"\\" + TestTag());
        const auto servicePos = position(L"SERV", TestTag());
        EXPECT_LT(filePos, runPos);
        EXPECT_LT(runPos, taskPos);
        EXPECT_LT(taskPos, servicePos);
        // Each source's entries stand together: kinds never interleave.
        std::vector<AutorunKind> kinds;
        for (const auto& entry : list) {
            const auto kind = KindOf(entry->From);
            if (kinds.empty() || kinds.back() != kind) kinds.push_back(kind);
        }
        // Packaged apps that tests running beside this one register come last, after the services.
        if (!kinds.empty() && kinds.back() == AutorunKind::PackagedApp) kinds.pop_back();
        EXPECT_EQ(kinds, (std::vector<AutorunKind>{AutorunKind::File, AutorunKind::Registry, AutorunKind::Task,
                                                   AutorunKind::Service}));
    }
    // The same entries once each, not twice.
    EXPECT_EQ(std::count_if(list.begin(), list.end(), [&](const auto& entry) { return entry->Target == file; }), 1);
}

TEST_F(AutorunTest, OtherSourcesStillContributeWhenTheSchedulerCannotBeReached)
{
    const auto file = MakeFile(common_, TestTag() + L".exe");
    AddUserRun(TestTag(), L"run.exe");
    MakeService();
    scheduler_.Tasks = {{TestTag() + L" 1"}, {TestTag() + L" 2"}, {TestTag() + L" 3"}};
    // No scheduler object, a refused connection, a listing that fails at its second task.
    for (const int failure : {0, 1, 2}) {
        // Each round turns on one failure and resets the other two. In the last, the listing
        // breaks at the second task and the first, already read, stays in the list: hence one SCHE
        // entry there and none in the other rounds.
        createResult_ = failure == 0 ? REGDB_E_CLASSNOTREG : S_OK;
        scheduler_.ConnectResult = failure == 1 ? E_ACCESSDENIED : S_OK;
        scheduler_.FailItem = failure == 2 ? 2 : 0;
        TAutorunList list;
        ReadAutorun(list);
        EXPECT_NE(Find(list, L"FILE", file), nullptr) << failure;
        EXPECT_NE(Find(list, L"HKCU", kRunTargetPrefix + TestTag()), nullptr) << failure;
        EXPECT_NE(Find(list, L"SERV", TestTag()), nullptr) << failure;
        EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const auto& e) { return e->From == L"SCHE"; }),
                  failure == 2 ? 1 : 0);
    }
}

// Each value is read with ReadRunKey before it is switched, so the entry carries the place it was
// read from, and the record is looked for in the approval key that belongs to that place. Two
// spellings of From, each switched off and on, make four records per place.
TEST_F(AutorunTest, Windows10WritesApprovalRecordsForRunValues)
{
    const ScopedWindowsVersion windows(10);
    struct Place {
        HKEY root;
        const wchar_t* keyPath;  // as the source reads it
        const wchar_t* runKey;
        const wchar_t* approvedKey;
    };
    // The user's 32-bit twin is no key the catalogue reads, but a value read there is switched by
    // the same rule; its approval key does not exist yet.
    const std::vector<Place> places{
        {HKEY_LOCAL_MACHINE, L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", kRunPath, kApprovedRunPath},
        {HKEY_LOCAL_MACHINE, L"\\Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run", kRun32Path,
         kApprovedRun32Path},
        {HKEY_CURRENT_USER, L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", kRunPath, kApprovedRunPath},
        {HKEY_CURRENT_USER, L"\\Software\\WOW6432NODE\\Microsoft\\Windows\\CurrentVersion\\Run", kRun32Path,
         kApprovedRun32Path},
    };
    // Clears what may be left there, so that the switch has to create the key itself.
    DeleteTree(HKEY_CURRENT_USER, kApprovedRun32Path);
    ForgetTree(HKEY_CURRENT_USER, kApprovedRun32Path);
    std::vector<TAutorunInfo> read;
    for (const auto& place : places) {
        const std::wstring name = TestTag();
        Forget(place.root, place.runKey, name);
        Forget(place.root, place.approvedKey, name);
        SetString(place.root, place.runKey, name, L"C:\\Vornetta\\run.exe");
        TAutorunList list;
        ReadRunKey(place.root, place.keyPath, list);
        const auto found = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e->Caption == name; });
        ASSERT_NE(found, list.end());
        read.push_back(**found);
        // The kind code names the root in any ASCII case.
        TAutorunInfo lowerCase = **found;
        lowerCase.From = AsciiLower(lowerCase.From);
        for (const auto& entry : {**found, lowerCase}) {
            for (const bool enabled : {false, true}) {
                // The clock is read on both sides of the call, so that ExpectRecord can hold the
                // record's time between the two.
                const auto before = UtcNow();
                SetAutorunEnabled(entry, enabled);
                const auto after = UtcNow();
                ExpectRecord(place.root, place.approvedKey, name, enabled ? 2 : 3, before, after);
            }
        }
        Bytes command;
        ASSERT_TRUE(GetValue(place.root, place.runKey, name, command));
        // The command must be untouched by the switching: 19 characters and the closing NUL, 40
        // bytes in UTF-16.
        EXPECT_EQ(command.size(), sizeof(L"C:\\Vornetta\\run.exe"));
    }
    // Run and Run32 records are kept apart: switching the machine's twin off left Run alone.
    SetAutorunEnabled(read[1], false);
    Bytes run;
    ASSERT_TRUE(GetValue(HKEY_LOCAL_MACHINE, kApprovedRunPath, TestTag(), run));
    EXPECT_EQ(run.at(0), 2);
}

TEST_F(AutorunTest, RunValuesNamedLikePathsAreSwitchedWhereTheyWereRead)
{
    // «Foo\Bar» beside «Bar»: a Target split at its last backslash would make the first the
    // value «Bar» of a key «Run\Foo».
    const std::wstring names[] = {TestTag() + L"\\Bar", L"Bar" + TestTag(), TestTag()};
    const std::wstring& slashed = names[0];
    for (const auto& name : names) {
        AddUserRun(name, L"C:\\Vornetta\\run.exe");
        Forget(HKEY_CURRENT_USER, kApprovedRunPath, name);
    }
    // The last one stands where the wrong split would look: the value «Bar...» of a key «TestTag».
    const std::wstring misreadKey = std::wstring(kRunPath) + L"\\" + TestTag();
    // Neither key should come to exist, but both are noted so that a failing run leaves nothing
    // behind.
    ForgetTree(HKEY_CURRENT_USER, misreadKey);
    ForgetTree(HKEY_CURRENT_USER, std::wstring(kApprovedRunPath) + L"\\" + TestTag());
    // Returns a copy, because the list that owns the entry ends with the lambda.
    const auto readEntry = [&](const std::wstring& name) {
        TAutorunList list;
        ReadRunKey(HKEY_CURRENT_USER, L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", list);
        const auto* entry = Find(list, L"HKCU", kRunTargetPrefix + name);
        return entry ? std::optional<TAutorunInfo>(*entry) : std::nullopt;
    };
    const auto entry = readEntry(slashed);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->Caption, slashed);

    {
        const ScopedWindowsVersion windows(10);
        for (const bool enabled : {false, true}) {
            // Only the value with the backslash may change. Its neighbours get no record, and
            // without one they still read as enabled.
            SetAutorunEnabled(*entry, enabled);
            Bytes record;
            ASSERT_TRUE(GetValue(HKEY_CURRENT_USER, kApprovedRunPath, slashed, record));
            EXPECT_EQ(record.at(0), enabled ? 2 : 3);
            EXPECT_FALSE(HasValue(HKEY_CURRENT_USER, kApprovedRunPath, names[1]));
            EXPECT_FALSE(HasValue(HKEY_CURRENT_USER, kApprovedRunPath, names[2]));
            EXPECT_TRUE(readEntry(names[1])->Enabled);
            EXPECT_EQ(readEntry(slashed)->Enabled, enabled);
        }
    }
    {
        const ScopedWindowsVersion windows(6);
        // On this version the value itself is deleted, so a wrong split would hit another value or
        // none. A value name may contain a backslash; a key name may not.
        SetAutorunEnabled(*entry, false);
        EXPECT_FALSE(HasValue(HKEY_CURRENT_USER, kRunPath, slashed));
        EXPECT_TRUE(HasValue(HKEY_CURRENT_USER, kRunPath, names[1]));
        EXPECT_TRUE(HasValue(HKEY_CURRENT_USER, kRunPath, names[2]));
    }
    // No key was made under Run for the part before the backslash.
    HKEY made = nullptr;
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, misreadKey.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &made), ERROR_SUCCESS);
    if (made) RegCloseKey(made);
}

TEST_F(AutorunTest, Windows10WritesApprovalRecordsForStartupFiles)
{
    const ScopedWindowsVersion windows(10);
    // The folder decides the root: a file for all users is recorded for the machine, one in the
    // user's folder for the user.
    for (const auto& [folder, root] : {std::pair{common_, HKEY_LOCAL_MACHINE}, std::pair{user_, HKEY_CURRENT_USER}}) {
        const std::wstring name = TestTag() + L".lnk";
        const auto path = MakeFile(folder, name);
        Forget(root, kApprovedFolderPath, name);
        DeleteValue(root, kApprovedFolderPath, name);
        const auto otherRoot = root == HKEY_LOCAL_MACHINE ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
        // Both rounds use the same file name. The first leaves its record under
        // HKEY_LOCAL_MACHINE, which is the other root in the second round, where the check below
        // would take it for a misplaced one.
        DeleteValue(otherRoot, kApprovedFolderPath, name);
        for (const bool enabled : {false, true}) {
            const auto before = UtcNow();
            // The two spellings show that the case of From does not matter here either.
            SetAutorunEnabled(Entry(enabled ? L"FILE" : L"file", path), enabled);
            const auto after = UtcNow();
            ExpectRecord(root, kApprovedFolderPath, name, enabled ? 2 : 3, before, after);
            EXPECT_FALSE(HasValue(otherRoot, kApprovedFolderPath, name));
        }
        // The file itself stays where it is, even after being switched off.
        EXPECT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);

        // The catalogue reads back what the switch wrote.
        SetAutorunEnabled(Entry(L"FILE", path), false);
        TAutorunList list;
        ReadStartupFolder(folder, list);
        const auto* entry = Find(list, L"FILE", path);
        ASSERT_NE(entry, nullptr);
        EXPECT_FALSE(entry->Enabled);
    }
    // A file that is not there, on Windows 10: only a record is written, no error.
    const std::wstring gone = TestTag() + L" gone.lnk";
    Forget(HKEY_CURRENT_USER, kApprovedFolderPath, gone);
    EXPECT_NO_THROW(SetAutorunEnabled(Entry(L"FILE", user_ + L"\\" + gone), false));
    EXPECT_TRUE(HasValue(HKEY_CURRENT_USER, kApprovedFolderPath, gone));
}

TEST_F(AutorunTest, EarlierWindowsDeletesTheRunValueAndNothingElse)
{
    const ScopedWindowsVersion windows(6);
    const std::wstring name = TestTag();
    AddUserRun(name, L"C:\\Vornetta\\run.exe");
    // A subkey of the same name, with a child, must outlive the switch.
    const std::wstring subkey = std::wstring(kRunPath) + L"\\" + name;
    ForgetTree(HKEY_CURRENT_USER, subkey);
    // Creates the subkey on the way to its child. A value and a subkey may share a name, so a
    // switch that removed a key tree instead of the value would take this one along.
    SetString(HKEY_CURRENT_USER, subkey + L"\\Child", L"keep", L"me");
    Forget(HKEY_CURRENT_USER, kApprovedRunPath, name);
    TAutorunList read;
    ReadRunKey(HKEY_CURRENT_USER, L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", read);
    const auto* found = Find(read, L"HKCU", kRunTargetPrefix + name);
    ASSERT_NE(found, nullptr);
    const TAutorunInfo entry = *found;

    // The value is still there, so switching on has nothing to do and must leave it alone.
    SetAutorunEnabled(entry, true);
    EXPECT_TRUE(HasValue(HKEY_CURRENT_USER, kRunPath, name));
    SetAutorunEnabled(entry, false);
    EXPECT_FALSE(HasValue(HKEY_CURRENT_USER, kRunPath, name));
    EXPECT_TRUE(HasValue(HKEY_CURRENT_USER, subkey + L"\\Child", L"keep"));
    EXPECT_FALSE(HasValue(HKEY_CURRENT_USER, kApprovedRunPath, name));
    // Deleting is one way: switching on again does not write the value back.
    SetAutorunEnabled(entry, true);
    EXPECT_FALSE(HasValue(HKEY_CURRENT_USER, kRunPath, name));

    TAutorunList list;
    ReadAutorun(list);
    EXPECT_EQ(Find(list, L"HKCU", kRunTargetPrefix + name), nullptr);
}

TEST_F(AutorunTest, EarlierWindowsRecyclesStartupFilesAndReportsWhatCannotBeRecycled)
{
    const ScopedWindowsVersion windows(6);
    const std::wstring name = TestTag() + L".exe";
    const auto path = MakeFile(user_, name);
    // Earlier runs may have left files of this name in the bin, so the checks below look for a
    // rise by one and not for a fixed count.
    const int recycled = RecycledCount(user_, name);
    SetAutorunEnabled(Entry(L"FILE", path), true);
    EXPECT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
    SetAutorunEnabled(Entry(L"File", path), false);
    EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
    // Not gone for good: the user can restore it from the Recycle Bin.
    EXPECT_EQ(RecycledCount(user_, name), recycled + 1);
    EXPECT_FALSE(HasValue(HKEY_CURRENT_USER, kApprovedFolderPath, name));

    // Already gone, a folder, an empty path, a path cut short by a NUL, a wildcard, a file that
    // another program holds open: each is the system's error, and nothing else is recycled.
    const auto folder = user_ + L"\\" + TestTag() + L" folder.lnk";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const auto kept = MakeFile(user_, TestTag() + L" kept.lnk");
    const auto held = MakeFile(user_, TestTag() + L" held.lnk");
    // Share mode 0 keeps the file from being opened or deleted by others for as long as this
    // handle is open.
    const HANDLE holder = CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    // The first target is the file recycled above. Two others could hit a wrong file if taken
    // loosely: cut at its NUL, the path would name the kept file, and the wildcard would match
    // both the kept and the held one.
    for (const auto& target : {path, folder, std::wstring(), kept + std::wstring(1, L'\0') + L"x",
                               user_ + L"\\" + TestTag() + L"*", held}) {
        try {
            SetAutorunEnabled(Entry(L"FILE", target), false);
            // Reached only when the call returned without an exception.
            ADD_FAILURE() << "no error for " << std::string(target.begin(), target.end());
        } catch (const Win32Error& error) {
            EXPECT_NE(error.Code(), 0u);
            // The error has to carry the system's own text for its code, not just any message.
            EXPECT_EQ(error.Message(), SystemErrorMessage(error.Code()));
            EXPECT_FALSE(error.Message().empty());
            EXPECT_STRNE(error.what(), "");
        }
    }
    // Closed before the test ends, or TearDown could not delete the file.
    CloseHandle(holder);
    // TearDown deletes only files, so the folder has to be removed here.
    RemoveDirectoryW(folder.c_str());
    EXPECT_NE(GetFileAttributesW(kept.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesW(held.c_str()), INVALID_FILE_ATTRIBUTES);
    // Still one more than at the start: the failed calls added nothing under this name.
    EXPECT_EQ(RecycledCount(user_, name), recycled + 1);
    // Switching on a file that is gone is no error, unlike switching it off.
    EXPECT_NO_THROW(SetAutorunEnabled(Entry(L"FILE", path), true));
}

TEST_F(AutorunTest, BadEntriesChangeNothingAndNeverThrow)
{
    // Longer than the 16,383 characters Windows allows for the name of a registry value.
    const std::wstring longName(20000, L'n');
    const std::wstring runKey = L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    std::vector<TAutorunInfo> entries;
    const std::wstring targets[] = {L"", L"HKCU", L"HKCU\\" + TestTag(), L"\\\\\\", L"\\" + TestTag(),
                                    kRunTargetPrefix + TestTag()};
    // Six targets with four codes make 24 entries. Entry sets neither KeyPath nor ValueName, so
    // even the one with a well-formed Run target does not say where it was read, and must not be
    // switched on the strength of its Target.
    for (const auto& target : targets) {
        for (const auto* from : {L"HKCU", L"SCHE", L"SERV", L""}) entries.push_back(Entry(from, target));
    }
    // Run values by where they would be: no key path, a root that is no root, a name too long.
    const auto runValue = [&](const wchar_t* from, std::wstring keyPath, std::wstring name) {
        // The Target is well formed in all of these, so the fault lies in From, KeyPath or
        // ValueName alone.
        TAutorunInfo entry = Entry(from, std::wstring(kRunTargetPrefix) + TestTag());
        entry.KeyPath = std::move(keyPath);
        entry.ValueName = std::move(name);
        entries.push_back(std::move(entry));
    };
    runValue(L"HKCU", L"", TestTag());
    runValue(L"XYZ", runKey, TestTag());
    runValue(L"HKCC", runKey, TestTag());
    runValue(L"HKCU", runKey, longName);
    // The 28 entries are switched off and on under both versions, 112 calls in all, because the
    // versions take different ways: one writes records, the other deletes.
    for (const unsigned major : {10u, 6u}) {
        const ScopedWindowsVersion windows(major);
        for (const auto& entry : entries) {
            EXPECT_NO_THROW(SetAutorunEnabled(entry, false));
            EXPECT_NO_THROW(SetAutorunEnabled(entry, true));
        }
    }
    EXPECT_FALSE(HasValue(HKEY_CURRENT_USER, kApprovedRunPath, TestTag()));
    EXPECT_FALSE(HasValue(HKEY_CURRENT_USER, kApprovedRunPath, longName));
    // An empty name means the key's default value, which is where a record for an entry without a
    // value name would end up.
    EXPECT_FALSE(HasValue(HKEY_CURRENT_USER, kApprovedRunPath, L""));
}

TEST(WindowsVersionTest, ThePrefixReportsWindows10)
{
    // The test programs' manifest lists Windows 10, and the prefix is set to it.
    EXPECT_EQ(WindowsMajorVersion(), 10u);
}

}  // namespace
}  // namespace vornetta
