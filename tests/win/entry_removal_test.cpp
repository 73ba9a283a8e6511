/*
 * Takes autostart entries through removal and undo, and checks that what comes back equals what
 * was there. A test lists the entry as a load would, removes it with RemoveAutorunEntry, reads the
 * resulting record from the history, and hands that record to PutBackAutorunEntry. Beside the
 * entry itself the tests follow what travels with it: the approval record, the copy of a file and
 * the voucher. Other tests cover refusals, a history that cannot be written, two undos at once and
 * a program that is ending. The history belongs to the single test, and TearDown has to forget its
 * removals before the history file is deleted.
 */
#include "win/entry_removal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "autorun_fixture.h"
#include "fake_task_service.h"
#include "shortcut_fixture.h"
#include "test_program_folder.h"
#include "core/termination.h"
#include "core/text_lines.h"
#include "win/autorun.h"
#include "win/files.h"
#include "win/folders.h"
#include "win/history_file.h"
#include "win/registry.h"
#include "win/removal_keep.h"
#include "win/startup_folders.h"
#include "win/task_service.h"

namespace vornetta {
namespace {

using namespace test;

// Key paths are held without a leading backslash, as the registry helpers take them. Targets and
// TReg::ReadString need one, which is added at the call.
constexpr wchar_t kRunOncePath[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
constexpr wchar_t kPolicyRunPath[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer\\Run";

// Gives the characters only, without a terminating NUL: "ab" becomes 61 00 62 00. A test that
// wants the NUL in the registry data has to add it.
Bytes BytesOf(std::wstring_view text)
{
    const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
    return Bytes(data, data + text.size() * sizeof(wchar_t));
}

// Real Run values, startup files and approval records; tasks in the fake scheduler, since Wine's
// can neither list tasks nor give a task's XML. A history of the test's own, whose copies and
// vouchers go with it.
class EntryRemovalTest : public testing::Test {
protected:
    void SetUp() override
    {
        tag_ = TestTag();
        wchar_t temp[MAX_PATH]{};
        GetTempPathW(MAX_PATH, temp);
        history_ = std::wstring(temp) + tag_ + L".jsonl";
        // Clears what an earlier run may have left under this name, since the tests count the
        // records.
        DeleteFileW(history_.c_str());
        SetTaskSchedulerFactory([this](ITaskService** service) {
            *service = NewFakeTaskService(scheduler_);
            return S_OK;
        });
    }

    void TearDown() override
    {
        SetTaskSchedulerFactory({});
        // The order matters. The records say which copies and vouchers to let go, so they are read
        // while the history still exists, and RemoveDirectoryW only takes a folder that is already
        // empty.
        ForgetRemovals(history_, ReadHistory(history_), {});
        RemoveDirectoryW(RemovedCopiesFolder(history_).c_str());
        DeleteFileW(history_.c_str());
        for (const auto& [root, key, name] : values_) DeleteValue(root, key, name);
        for (const auto& path : files_) DeleteFileW(path.c_str());
    }

    std::wstring Name(const std::wstring& suffix)
    {
        return tag_ + suffix;
    }

    void SetRaw(HKEY root, const std::wstring& key, const std::wstring& name, DWORD type, const Bytes& data)
    {
        // Noted before writing, so that the value is cleaned up even if the test stops early or an
        // undo brings it back later.
        values_.emplace_back(root, key, name);
        SetValue(root, key, name, type, data.data(), static_cast<DWORD>(data.size()));
    }

    // Without a record any existing one is deleted, so that the case really starts with none. The
    // name is noted either way, because the code under test may write a record there.
    void Approve(HKEY root, const std::wstring& key, const std::wstring& name, const std::optional<Bytes>& record)
    {
        values_.emplace_back(root, key, name);
        if (record)
            SetBinary(root, key, name, *record);
        else
            DeleteValue(root, key, name);
    }

    // A shortcut to a program that is not there, padded to at least `size` bytes.
    std::wstring AddShortcut(const std::wstring& folder, const std::wstring& name, std::size_t size = 0)
    {
        const std::wstring path = folder + L"\\" + name;
        files_.push_back(path);
        EXPECT_TRUE(SaveShortcut(path, L"C:\\Gone" + tag_ + L"\\app.exe", L"/min"));
        std::string bytes = vornetta::ReadFileBytes(path, 1 << 20);
        // Zero bytes are added at the end and the shortcut's own data stays in front, so it can
        // still be listed as a shortcut. A file already large enough is left as it is.
        if (bytes.size() < size) WriteFileBytes(path, bytes + std::string(size - bytes.size(), '\0'));
        return path;
    }

    // The catalogue's entry, as a load lists it.
    std::optional<TAutorunInfo> Listed(std::wstring_view from, std::wstring_view target) const
    {
        TAutorunList list;
        ReadAutorun(list);
        const TAutorunInfo* entry = FindAutorunEntry(list, from, target);
        // The found pointer leads into the local list, so the entry is copied out before the list
        // goes.
        return entry ? std::optional(*entry) : std::nullopt;
    }

    std::vector<HistoryRecord> History() const { return ReadHistory(history_); }

    // Removes the listed entry; the removal's record.
    HistoryRecord Removed(std::wstring_view from, std::wstring_view target)
    {
        // Listed afresh each time, so the removal works on the entry as it stands now and not on
        // one read before an earlier change.
        const auto entry = Listed(from, target);
        EXPECT_TRUE(entry.has_value()) << EncodeUtf8(target);
        if (!entry) return {};
        const RemovalResult result = RemoveAutorunEntry(*entry, L"cli", history_);
        EXPECT_TRUE(result.Done()) << static_cast<int>(result.Fault) << " " << result.Code;
        // New records go to the end of the history, so the last one is the record of this removal.
        // Tests use the record as read back from the file, which also checks that it survives
        // being written.
        const auto records = History();
        EXPECT_FALSE(records.empty());
        return records.empty() ? HistoryRecord{} : records.back();
    }

    std::wstring tag_;
    std::wstring history_;
    FakeScheduler scheduler_;
    // Root key, key path and value name of each registry value that TearDown deletes, approval
    // records included.
    std::vector<std::tuple<HKEY, std::wstring, std::wstring>> values_;
    std::vector<std::wstring> files_;
};

std::wstring RootName(HKEY root)
{
    // Knows only the two roots used here; anything but HKEY_LOCAL_MACHINE is named HKCU.
    return root == HKEY_LOCAL_MACHINE ? L"HKLM" : L"HKCU";
}

// Each case plants a value, with or without an approval record, removes it, puts it back and
// compares data, type and approval byte for byte. The cases differ in root, key and value type,
// and in whether the key has approval records at all.
TEST_F(EntryRemovalTest, RunValuesComeBackByteForByteWithTheirApprovalRecords)
{
    const struct {
        HKEY Root;
        const wchar_t* Key;
        const wchar_t* Approved;  // where its approval record lives; null for a place without one
        DWORD Type;
        std::optional<Bytes> Approval;
    } cases[] = {
        {HKEY_CURRENT_USER, kRunPath, kApprovedRunPath, REG_SZ, Bytes{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {HKEY_CURRENT_USER, kRunPath, kApprovedRunPath, REG_EXPAND_SZ, std::nullopt},
        {HKEY_LOCAL_MACHINE, kRunPath, kApprovedRunPath, REG_SZ, Bytes{3, 0, 0, 0, 0x10, 0x9E, 0x4B, 0xF2, 0x6A, 0x5D, 0xDB, 0x01}},
        {HKEY_LOCAL_MACHINE, kRun32Path, kApprovedRun32Path, REG_EXPAND_SZ, Bytes{6, 0, 0}},
        {HKEY_CURRENT_USER, kRunOncePath, nullptr, REG_SZ, std::nullopt},
        {HKEY_LOCAL_MACHINE, kPolicyRunPath, nullptr, REG_EXPAND_SZ, std::nullopt},
    };
    // Counted into the name because cases share a key; a name used twice would mix up their values
    // and records.
    int index = 0;
    for (const auto& c : cases) {
        const std::wstring name = Name(L"Value" + std::to_wstring(index++));
        SCOPED_TRACE(EncodeUtf8(std::wstring(c.Key) + L"\\" + name));
        // The data as it is, with what follows its NUL: the registry keeps it, and so does the removal.
        Bytes data = BytesOf((c.Type == REG_EXPAND_SZ ? L"\"%SystemDrive%\\Gone" : L"\"C:\\Gone") + tag_ + L"\\x.exe\" /q");
        // Adds a wide NUL, the letter z and one single byte, which makes the length odd. Code that
        // carried the data as a wide string would lose this tail.
        data.insert(data.end(), {0, 0, 0x7A, 0, 1});
        SetRaw(c.Root, c.Key, name, c.Type, data);
        if (c.Approved) Approve(c.Root, c.Approved, name, c.Approval);
        // A record of a Run value of the same name belongs to that value, not to a RunOnce one.
        else Approve(c.Root, kApprovedRunPath, name, Bytes{3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});

        const std::wstring target = RunValueTarget(RootName(c.Root), L"\\" + std::wstring(c.Key), name);
        const HistoryRecord removal = Removed(RootName(c.Root), target);
        EXPECT_FALSE(HasValue(c.Root, c.Key, name));
        if (c.Approved) {
            EXPECT_FALSE(HasValue(c.Root, c.Approved, name)) << "its approval record went with it";
        }
        // Gone says that the entry was taken away, and Kept holds what is needed to bring it back.
        // Both are read below, so the test stops here if either is absent.
        ASSERT_TRUE(removal.Removal && removal.Removal->Gone && removal.Removal->Kept);
        EXPECT_EQ(removal.Target, target);
        // An entry counts as switched on when it has no approval record or when the record's first
        // byte is even: 2 and 6 give true, 3 gives false. The removal leaves that state alone, so
        // After equals Before.
        EXPECT_EQ(removal.Before, !c.Approval || (*c.Approval)[0] % 2 == 0);
        EXPECT_EQ(removal.After, removal.Before);
        const std::string identity = RemovalIdentityText(removal.From, removal.Target, *removal.Removal->Kept);
        EXPECT_EQ(HasVoucher(identity), c.Root == HKEY_LOCAL_MACHINE) << "only a machine's value needs a voucher";

        const RemovalResult back = PutBackAutorunEntry(removal, L"window", history_);
        EXPECT_TRUE(back.Done()) << static_cast<int>(back.Fault) << " " << back.Code;
        // Separate from the fault: the value may be back while the undo's own record failed to be
        // written.
        EXPECT_EQ(back.HistoryCode, static_cast<DWORD>(ERROR_SUCCESS));
        Bytes read;
        DWORD type = REG_NONE;
        ASSERT_TRUE(GetValue(c.Root, c.Key, name, read, &type));
        EXPECT_EQ(read, data);
        EXPECT_EQ(type, c.Type);
        Bytes approval;
        // For a key without approval records this reads the Run record of the same name, which
        // neither the removal nor the undo may touch.
        const bool approved = GetValue(c.Root, c.Approved ? c.Approved : kApprovedRunPath, name, approval);
        if (c.Approved) {
            // Compared as optionals, so that a missing record has to come back as missing and not
            // as an empty or default one.
            EXPECT_EQ(approved ? std::optional(approval) : std::nullopt, c.Approval);
        } else {
            EXPECT_EQ(approval, (Bytes{3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})) << "left alone";
        }
        const auto records = History();
        ASSERT_GE(records.size(), 2u);
        const HistoryRecord& undo = records.back();
        EXPECT_TRUE(undo.Undo);
        EXPECT_EQ(undo.Program, L"window");
        // The undo's record refers to the removal it answers; this link is what stops the removal
        // from waiting for an undo.
        EXPECT_EQ(undo.Undoes, ReferenceTo(removal));
        ASSERT_TRUE(undo.Removal.has_value());
        EXPECT_FALSE(undo.Removal->Gone);
        EXPECT_FALSE(WaitsForUndo(records, ReferenceTo(removal)));
    }
    EXPECT_EQ(NextUndo(History()), std::nullopt);
}

// The same round trip for files, in the user's startup folder and in the common one. Approval
// records for the common folder lie under HKEY_LOCAL_MACHINE, and only files from there are
// expected to get a voucher.
TEST_F(EntryRemovalTest, StartupFilesComeBackByteForByteWithTheirApprovalRecords)
{
    const std::wstring common = GetKnownFolder(kCsidlCommonStartup);
    const std::wstring user = GetKnownFolder(kCsidlStartup);
    ASSERT_FALSE(common.empty());
    ASSERT_FALSE(user.empty());
    const struct {
        // A reference on purpose: the voucher check below compares addresses to tell whether a
        // case uses the common folder.
        const std::wstring& Folder;
        HKEY ApprovalRoot;
        std::optional<Bytes> Approval;
    } cases[] = {
        {user, HKEY_CURRENT_USER, Bytes{3, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {user, HKEY_CURRENT_USER, std::nullopt},
        {common, HKEY_LOCAL_MACHINE, Bytes{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {common, HKEY_LOCAL_MACHINE, std::nullopt},
    };
    int index = 0;
    for (const auto& c : cases) {
        const std::wstring name = Name(L"File" + std::to_wstring(index++) + L".lnk");
        SCOPED_TRACE(EncodeUtf8(name));
        const std::wstring path = AddShortcut(c.Folder, name);
        // The approval record is named after the file alone, not after its full path.
        Approve(c.ApprovalRoot, kApprovedFolderPath, name, c.Approval);
        // Read before the removal, as the measure for both the kept copy and the restored file.
        const std::string bytes = vornetta::ReadFileBytes(path, 1 << 20);

        const HistoryRecord removal = Removed(L"FILE", path);
        EXPECT_FALSE(FileExists(path));
        EXPECT_FALSE(HasValue(c.ApprovalRoot, kApprovedFolderPath, name));
        ASSERT_TRUE(removal.Removal && removal.Removal->Kept);
        const auto* kept = std::get_if<RemovedFile>(&removal.Removal->Kept->What);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->Size, bytes.size());
        EXPECT_EQ(ReadCopy(history_, *kept), bytes) << "kept beside the history";
        EXPECT_EQ(HasVoucher(RemovalIdentityText(removal.From, removal.Target, *removal.Removal->Kept)),
                  &c.Folder == &common);

        const RemovalResult back = PutBackAutorunEntry(removal, L"cli", history_);
        EXPECT_TRUE(back.Done()) << static_cast<int>(back.Fault) << " " << back.Code;
        EXPECT_EQ(vornetta::ReadFileBytes(path, 1 << 20), bytes);
        Bytes approval;
        const bool approved = GetValue(c.ApprovalRoot, kApprovedFolderPath, name, approval);
        EXPECT_EQ(approved ? std::optional(approval) : std::nullopt, c.Approval);
    }
    EXPECT_EQ(NextUndo(History()), std::nullopt);
}

// The fake scheduler holds each task's XML as the test wrote it; the removal keeps what
// get_XmlText gives and puts it back with RegisterTask, as a new task, in its folder, made again
// when it went meanwhile.
TEST_F(EntryRemovalTest, ATaskComesBackFromItsDefinitionInItsFolder)
{
    // The Korean letters and the line breaks have to come through the history file unchanged,
    // since the task is registered again from this text.
    const std::wstring xml = L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<Task version=\"1.2\">\r\n  <Exec>"
                             L"C:\\Gone" + tag_ + L"\\update.exe</Exec> \uBCF4\uC548\r\n</Task>\r\n";
    scheduler_.Folders = {L"\\Vendor", L"\\Vendor\\Sub"};
    FakeTask task{tag_, VARIANT_TRUE, false, {{TASK_ACTION_EXEC, L"C:\\Gone" + tag_ + L"\\update.exe", L"/silent"}},
                  L"\\Vendor\\Sub", {TASK_TRIGGER_LOGON}};
    // The local system account with a service logon: the scheduler can register such a task again
    // without a password, so it may be removed. Compare the password logon that is refused further
    // down.
    task.Principal = {L"S-1-5-18", L"", TASK_LOGON_SERVICE_ACCOUNT, TASK_RUNLEVEL_HIGHEST};
    task.Xml = xml;
    scheduler_.Tasks = {task};
    const std::wstring path = L"\\Vendor\\Sub\\" + tag_;

    const HistoryRecord removal = Removed(L"SCHE", path);
    EXPECT_EQ(FindFakeTask(scheduler_, path), nullptr);
    ASSERT_TRUE(removal.Removal && removal.Removal->Kept);
    // The expected task is wrapped in the variant's own type, so that one comparison covers both
    // the kind of entry and its fields.
    EXPECT_EQ(removal.Removal->Kept->What,
              (decltype(RemovedEntry::What)(RemovedTask{L"\\Vendor\\Sub", tag_, TASK_LOGON_SERVICE_ACCOUNT, xml})));
    EXPECT_TRUE(HasVoucher(RemovalIdentityText(removal.From, removal.Target, *removal.Removal->Kept)));

    scheduler_.Folders = {};  // the folders deleted since
    const RemovalResult back = PutBackAutorunEntry(removal, L"cli", history_);
    EXPECT_TRUE(back.Done()) << static_cast<int>(back.Fault) << " " << back.Code;
    // The parent has to be made before the folder inside it, so the order of the list counts as
    // well as its contents.
    EXPECT_EQ(scheduler_.FoldersCreated, (std::vector<std::wstring>{L"\\Vendor", L"\\Vendor\\Sub"}));
    ASSERT_FALSE(scheduler_.Registrations.empty());
    const FakeRegistration& registration = scheduler_.Registrations.back();
    EXPECT_TRUE(registration.FromXml);
    EXPECT_EQ(registration.Path, path);
    // TASK_CREATE fails if a task of that name exists, so an undo cannot overwrite one that was
    // registered in the meantime.
    EXPECT_EQ(registration.Flags, TASK_CREATE);
    EXPECT_EQ(registration.LogonType, TASK_LOGON_SERVICE_ACCOUNT);
    EXPECT_FALSE(registration.CredentialsGiven);
    EXPECT_FALSE(registration.SddlGiven);
    EXPECT_EQ(registration.Definition.Xml, xml);
    const FakeTask* restored = FindFakeTask(scheduler_, path);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->Principal, task.Principal);
    ASSERT_EQ(restored->Actions.size(), 1u);
    EXPECT_EQ(restored->Actions[0].Path, task.Actions[0].Path);
    EXPECT_EQ(NextUndo(History()), std::nullopt);
}

// Refused before anything is written, and nothing recorded: nothing was asked of Windows.
TEST_F(EntryRemovalTest, WhatCannotBeRemovedOrKeptStaysAsItWas)
{
    const std::wstring here = Name(L"Here");
    // The command names a program that exists. Only entries whose file is gone may be removed, so
    // this one must be refused with FileThere.
    SetRaw(HKEY_CURRENT_USER, kRunPath, here, REG_SZ, BytesOf(L"\"" + TestProgramFolder() + L"\\plain_program.exe\""));
    const auto there = Listed(L"HKCU", RunValueTarget(L"HKCU", L"\\" + std::wstring(kRunPath), here));
    ASSERT_TRUE(there.has_value());
    RemovalResult result = RemoveAutorunEntry(*there, L"cli", history_);
    EXPECT_EQ(result.Fault, RemovalFault::NotRemovable);
    EXPECT_EQ(result.Why, NoRemoval::FileThere);
    EXPECT_TRUE(HasValue(HKEY_CURRENT_USER, kRunPath, here));

    // A shortcut whose program is gone, but too large to keep beside the history.
    const std::wstring large = AddShortcut(GetKnownFolder(kCsidlStartup), Name(L"Large.lnk"), kMaxRemovedFileBytes + 1);
    // The file is one byte over the limit. The entry must still be listed in spite of the padding,
    // or the refusal below would not be tested at all.
    const auto padded = Listed(L"FILE", large);
    ASSERT_TRUE(padded.has_value());
    result = RemoveAutorunEntry(*padded, L"cli", history_);
    EXPECT_EQ(result.Fault, RemovalFault::TooLarge);
    EXPECT_TRUE(FileExists(large));

    // A task whose account's password the scheduler would need to register it again.
    FakeTask task{tag_, VARIANT_TRUE, false, {{TASK_ACTION_EXEC, L"C:\\Gone" + tag_ + L"\\x.exe"}}};
    // Such a task could be deleted but not registered again from its XML alone, so the removal has
    // to refuse it beforehand.
    task.Principal.LogonType = TASK_LOGON_PASSWORD;
    task.Xml = L"<Task/>";
    scheduler_.Tasks = {task};
    const auto withPassword = Listed(L"SCHE", L"\\" + tag_);
    ASSERT_TRUE(withPassword.has_value());
    result = RemoveAutorunEntry(*withPassword, L"cli", history_);
    EXPECT_EQ(result.Fault, RemovalFault::NeedsPassword);
    EXPECT_NE(FindFakeTask(scheduler_, L"\\" + tag_), nullptr);
    // The task could also be present because it was deleted and registered again; an empty list
    // shows that no deletion was tried.
    EXPECT_TRUE(scheduler_.TasksDeleted.empty());

    EXPECT_TRUE(History().empty());
    WIN32_FIND_DATAW found{};
    const HANDLE copies = FindFirstFileW((RemovedCopiesFolder(history_) + L"\\*").c_str(), &found);
    int kept = 0;
    // If the folder was never made there is nothing to count, which is just as good a result as an
    // empty folder.
    if (copies != INVALID_HANDLE_VALUE) {
        // FindFirstFileW has already delivered the first match, so it is counted before the next
        // is asked for. Directories, among them "." and "..", count as nothing.
        do kept += (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : 1;
        while (FindNextFileW(copies, &found));
        FindClose(copies);
    }
    EXPECT_EQ(kept, 0) << "no copy of what was not removed";
}

// Whatever stands in the entry's place again, a value, a file or a task of that name, stays as it
// is; the undo is not made, and the removal still waits for one.
TEST_F(EntryRemovalTest, AnUndoIntoAPlaceTakenAgainIsRefusedAndWritesNothing)
{
    const std::wstring value = Name(L"Value");
    SetRaw(HKEY_CURRENT_USER, kRunPath, value, REG_SZ, BytesOf(L"C:\\Gone" + tag_ + L"\\x.exe"));
    const std::wstring file = AddShortcut(GetKnownFolder(kCsidlStartup), Name(L".lnk"));
    scheduler_.Tasks = {{tag_, VARIANT_TRUE, false, {{TASK_ACTION_EXEC, L"C:\\Gone" + tag_ + L"\\t.exe"}}}};
    scheduler_.Tasks[0].Xml = L"<Task>old</Task>";

    // A braced list is evaluated from left to right, so the three removals enter the history in
    // this order.
    const HistoryRecord removals[] = {
        Removed(L"HKCU", RunValueTarget(L"HKCU", L"\\" + std::wstring(kRunPath), value)),
        Removed(L"FILE", file),
        Removed(L"SCHE", L"\\" + tag_),
    };
    // From here on, each of the three places is taken again by something with the same name but
    // other contents, which lets the checks below tell a kept newcomer from a restored old entry.
    SetString(HKEY_CURRENT_USER, kRunPath, value, L"C:\\New\\x.exe");
    WriteFileBytes(file, "new");
    scheduler_.Tasks = {{tag_}};
    scheduler_.Tasks[0].Xml = L"<Task>new</Task>";
    // Counted after the three removals, so that any record written by a refused undo would show.
    const std::size_t recorded = History().size();
    for (const auto& removal : removals) {
        SCOPED_TRACE(EncodeUtf8(removal.Target));
        EXPECT_EQ(PutBackAutorunEntry(removal, L"cli", history_).Fault, RemovalFault::PlaceTaken);
        EXPECT_TRUE(WaitsForUndo(History(), ReferenceTo(removal)));
    }
    EXPECT_EQ(TReg::ReadString(HKEY_CURRENT_USER, L"\\" + std::wstring(kRunPath), value, L""), L"C:\\New\\x.exe");
    EXPECT_EQ(vornetta::ReadFileBytes(file, 16), "new");
    EXPECT_EQ(scheduler_.Tasks.size(), 1u);
    EXPECT_EQ(scheduler_.Tasks[0].Xml, L"<Task>new</Task>");
    EXPECT_TRUE(scheduler_.Registrations.empty());
    EXPECT_EQ(History().size(), recorded);
}

// The history is the user's file, which any program of the user may write. A record alone never
// makes a program write into the machine's places, nor anywhere the catalogue does not list.
TEST_F(EntryRemovalTest, ARecordNoAdministratorsProgramMadePutsNothingIntoTheMachinesPlaces)
{
    const std::wstring name = Name(L"Machine");
    SetRaw(HKEY_LOCAL_MACHINE, kRunPath, name, REG_SZ, BytesOf(L"C:\\Gone" + tag_ + L"\\x.exe"));
    // A genuine removal from the machine's Run key, which leaves a voucher behind. The altered
    // records below are derived from it.
    const HistoryRecord removal = Removed(L"HKLM", RunValueTarget(L"HKLM", L"\\" + std::wstring(kRunPath), name));
    ASSERT_TRUE(removal.Removal && removal.Removal->Kept);

    // The same removal with another command, as a program without administrator rights could write it.
    HistoryRecord changed = removal;
    // Another second sets this record apart from the genuine one; the remainder turns 59 into 0,
    // so the time stays valid.
    changed.Time.Second = (changed.Time.Second + 1) % 60;
    // The identity text is made from what was kept, among other things. With other data it no
    // longer matches the voucher, hence NoVoucher below.
    std::get<RemovedValue>(changed.Removal->Kept->What).Data = BytesOf(L"C:\\Evil\\x.exe");
    // One that names a key no entry is read from, and one a file outside the startup folders.
    HistoryRecord elsewhere = removal;
    // Two seconds on, so that it differs from both the genuine record and the changed one.
    elsewhere.Time.Second = (elsewhere.Time.Second + 2) % 60;
    elsewhere.From = L"HKCU";
    std::get<RemovedValue>(elsewhere.Removal->Kept->What).Key = L"\\Software\\" + tag_;
    elsewhere.Target = RunValueTarget(L"HKCU", L"\\Software\\" + tag_, name);
    HistoryRecord file{removal.Time, L"cli", L"FILE", TestProgramFolder() + L"\\" + name + L".lnk", name, true, true, true};
    file.Removal = RemovalChange{true, RemovedEntry{RemovedFile{0, Sha256Hex("")}}};
    HistoryRecord ours{removal.Time, L"cli", L"SCHE", L"\\Vornetta\\" + name, name, true, true, true};
    ours.Removal = RemovalChange{true, RemovedEntry{RemovedTask{L"\\Vornetta", name, TASK_LOGON_INTERACTIVE_TOKEN, L"<Task/>"}}};
    // The records are put into the history as well, so that none of them can be refused merely for
    // being absent from it.
    for (const auto* record : {&changed, &elsewhere, &file, &ours}) ASSERT_TRUE(AppendHistory(history_, *record));

    EXPECT_EQ(PutBackAutorunEntry(changed, L"window", history_).Fault, RemovalFault::NoVoucher);
    EXPECT_FALSE(HasValue(HKEY_LOCAL_MACHINE, kRunPath, name));
    EXPECT_EQ(PutBackAutorunEntry(elsewhere, L"window", history_).Fault, RemovalFault::Damaged);
    EXPECT_FALSE(HasValue(HKEY_CURRENT_USER, L"Software\\" + tag_, name));
    // This key is not among the noted values, so whatever may have been made of it has to be
    // cleared here.
    DeleteTree(HKEY_CURRENT_USER, L"Software\\" + tag_);
    EXPECT_EQ(PutBackAutorunEntry(file, L"window", history_).Fault, RemovalFault::Damaged);
    EXPECT_FALSE(FileExists(file.Target));
    EXPECT_EQ(PutBackAutorunEntry(ours, L"window", history_).Fault, RemovalFault::Damaged);
    EXPECT_TRUE(scheduler_.Registrations.empty());

    // The real one still is put back.
    EXPECT_TRUE(PutBackAutorunEntry(removal, L"window", history_).Done());
    EXPECT_TRUE(HasValue(HKEY_LOCAL_MACHINE, kRunPath, name));
}

// Removed, then the history refuses its record: the value is put back at once, since nothing
// could bring it back later.
TEST_F(EntryRemovalTest, ARemovalTheHistoryCannotHoldIsPutBackAtOnce)
{
    const std::wstring name = Name(L"Value");
    const Bytes data = BytesOf(std::wstring(L"C:\\Gone") + tag_ + L"\\x.exe");
    SetRaw(HKEY_CURRENT_USER, kRunPath, name, REG_EXPAND_SZ, data);
    // The 1 in the last byte makes this record recognisable, so a default record written by the
    // undo would not pass for it.
    Approve(HKEY_CURRENT_USER, kApprovedRunPath, name, Bytes{3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
    const auto entry = Listed(L"HKCU", RunValueTarget(L"HKCU", L"\\" + std::wstring(kRunPath), name));
    ASSERT_TRUE(entry.has_value());
    // The folder in this path does not exist, so adding the record fails with ERROR_PATH_NOT_FOUND
    // after the value has already been removed.
    const std::wstring nowhere = history_ + L".missing\\history.jsonl";
    const RemovalResult result = RemoveAutorunEntry(*entry, L"cli", nowhere);
    EXPECT_EQ(result.Fault, RemovalFault::History);
    EXPECT_EQ(result.Code, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    Bytes read;
    DWORD type = REG_NONE;
    ASSERT_TRUE(GetValue(HKEY_CURRENT_USER, kRunPath, name, read, &type));
    EXPECT_EQ(read, data);
    EXPECT_EQ(type, static_cast<DWORD>(REG_EXPAND_SZ));
    ASSERT_TRUE(GetValue(HKEY_CURRENT_USER, kApprovedRunPath, name, read));
    EXPECT_EQ(read, (Bytes{3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
}

// The window and the console companion undoing one removal at the same moment: one puts it back,
// the other finds it put back, and the history holds one undo.
TEST_F(EntryRemovalTest, TwoProgramsUndoingOneRemovalPutItBackOnce)
{
    const std::wstring name = Name(L"Value");
    SetRaw(HKEY_CURRENT_USER, kRunPath, name, REG_SZ, BytesOf(L"C:\\Gone" + tag_ + L"\\x.exe"));
    const std::wstring target = RunValueTarget(L"HKCU", L"\\" + std::wstring(kRunPath), name);
    HistoryRecord removal = Removed(L"HKCU", target);
    // Whether the two threads really meet depends on timing, so the race is run several times.
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        // Each thread writes only its own result and both merely read the removal, which is
        // assigned again only after they are joined.
        RemovalResult results[2];
        std::thread window([&] { results[0] = PutBackAutorunEntry(removal, L"window", history_); });
        std::thread cli([&] { results[1] = PutBackAutorunEntry(removal, L"cli", history_); });
        window.join();
        cli.join();
        // Exactly one of the two may succeed. The other must report Undone, and not PlaceTaken,
        // although it too finds the value in place.
        EXPECT_NE(results[0].Done(), results[1].Done());
        EXPECT_EQ(results[0].Done() ? results[1].Fault : results[0].Fault, RemovalFault::Undone);
        const auto records = History();
        // The first round ends with one removal and one undo, which makes 2. Each later round adds
        // the next removal and its undo, so the last one, round 4, ends with 10.
        ASSERT_EQ(records.size(), static_cast<std::size_t>(2 + 2 * round));
        EXPECT_TRUE(records.back().Undo);
        EXPECT_TRUE(HasValue(HKEY_CURRENT_USER, kRunPath, name));
        removal = Removed(L"HKCU", target);  // for the next round
    }
}

// A program that ends waits for a removal that has begun its changes, so the entry is never left
// removed without its record; once it is ending, no removal begins. The fake scheduler holds the
// removal while it reads the task's definition to keep it.
TEST_F(EntryRemovalTest, AnEndingProgramWaitsForARemovalUnderWayAndBeginsNoOther)
{
    scheduler_.Tasks = {{tag_, VARIANT_TRUE, false, {{TASK_ACTION_EXEC, L"C:\\Gone" + tag_ + L"\\t.exe"}}},
                        {tag_ + L"Next", VARIANT_TRUE, false, {{TASK_ACTION_EXEC, L"C:\\Gone" + tag_ + L"\\n.exe"}}}};
    scheduler_.Tasks[0].Xml = L"<Task>first</Task>";
    scheduler_.Tasks[1].Xml = L"<Task>next</Task>";
    const auto entry = Listed(L"SCHE", L"\\" + tag_);
    const auto next = Listed(L"SCHE", L"\\" + tag_ + L"Next");
    ASSERT_TRUE(entry && next);
    // Both events are reset by hand and start unset: "reading" reports that the removal has
    // reached its third read, and "release" lets it go on.
    const HANDLE reading = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The look at the program's file reads the two tasks' definitions; the third read keeps one.
    std::atomic<bool> removing{false};
    std::atomic<int> reads{0};
    scheduler_.OnDefinition = [&] {
        // Reads are counted only once the removal has started, so the two listings above do not
        // count. Only the third read stops, and the time limit keeps a failing test from hanging.
        if (!removing || ++reads != 3) return;
        SetEvent(reading);
        WaitForSingleObject(release, 10000);
    };
    RemovalResult result;
    std::thread removal([&] {
        removing = true;
        result = RemoveAutorunEntry(*entry, L"window", history_);
    });
    ASSERT_EQ(WaitForSingleObject(reading, 10000), WAIT_OBJECT_0) << "the removal keeps the definition";
    // Set only now, with the removal held halfway. Set earlier, it would have the removal refused
    // instead of waited for.
    SetApplicationTerminating(true);
    // Lets the removal go on after a short while, so that the wait below has something to wait
    // for.
    std::thread later([&] {
        Sleep(300);
        SetEvent(release);
    });
    const ULONGLONG start = GetTickCount64();
    WaitForRemovalWrites(10000);
    const ULONGLONG waited = GetTickCount64() - start;
    later.join();
    removal.join();
    // A little under the 300 ms of the sleep, because the measuring starts after that thread does
    // and the tick count moves in coarse steps.
    EXPECT_GE(waited, 250u) << "waited for the removal";
    EXPECT_TRUE(result.Done()) << static_cast<int>(result.Fault);
    EXPECT_EQ(FindFakeTask(scheduler_, L"\\" + tag_), nullptr);
    EXPECT_EQ(History().size(), 1u) << "its record is in";

    // Stops the callback from counting and holding, so that a removal wrongly begun now would run
    // through and be noticed, not blocked.
    removing = false;
    const RemovalResult refused = RemoveAutorunEntry(*next, L"window", history_);
    // The flag holds for the whole process, so it is reset before the checks; left set, it would
    // have the removals of later tests refused.
    SetApplicationTerminating(false);
    EXPECT_EQ(refused.Fault, RemovalFault::Ending);
    EXPECT_NE(FindFakeTask(scheduler_, L"\\" + tag_ + L"Next"), nullptr);
    EXPECT_EQ(History().size(), 1u);
    CloseHandle(reading);
    CloseHandle(release);
}

// The records the history cuts off let go of the copies and vouchers they kept.
TEST_F(EntryRemovalTest, TheCopyAndVoucherOfARemovalGoWhenTheHistoryCutsItsRecordOff)
{
    // A file from the common folder, because its removal leaves both a copy and a voucher; one
    // from the user's folder leaves no voucher.
    const std::wstring file = AddShortcut(GetKnownFolder(kCsidlCommonStartup), Name(L".lnk"));
    const HistoryRecord removal = Removed(L"FILE", file);
    ASSERT_TRUE(removal.Removal && removal.Removal->Kept);
    const auto& copy = std::get<RemovedFile>(removal.Removal->Kept->What);
    const std::string identity = RemovalIdentityText(removal.From, removal.Target, *removal.Removal->Kept);
    // Both must exist first, or finding them gone at the end would prove nothing.
    ASSERT_TRUE(ReadCopy(history_, copy).has_value());
    ASSERT_TRUE(HasVoucher(identity));

    // The existing lines stay in front, which makes the removal the oldest record and so among
    // those the cut takes.
    std::string lines = vornetta::ReadFileBytes(history_, 1 << 20);
    // An ordinary record without a removal, so it owns no copy or voucher of its own. The long
    // name means fewer lines are needed to fill the file.
    HistoryRecord filler{removal.Time, L"cli", L"HKCU", L"HKCU\\x", std::wstring(200, L'x'), true, false, false};
    const std::string line = FormatHistoryLine(filler);
    while (lines.size() < 1024 * 1024) lines += line;
    WriteFileBytes(history_, lines);
    // The file was filled past 1 MiB directly, without any cutting; it is this one regular append
    // that notices the size and cuts.
    ASSERT_TRUE(AppendHistory(history_, filler));
    // The read limit of 2 MiB lies well above the size checked for, so a file that was not cut
    // would not look short merely because of the limit.
    EXPECT_LT(vornetta::ReadFileBytes(history_, 2 << 20).size(), 1024u * 1024u) << "cut";
    EXPECT_FALSE(ReadCopy(history_, copy).has_value());
    EXPECT_FALSE(HasVoucher(identity));
}

}  // namespace
}  // namespace vornetta
