/*
 * Checks what ReadEntryFacts and FactsCache report about an autostart entry: its command, the file
 * it starts, and what is known of that file. Run values, startup files and one service are really
 * created and then read back through the catalogue's own readers, while tasks come from a fake
 * scheduler. The fixture puts that scheduler in place before each test, notes the files and values
 * its helpers make, and clears them afterwards. Tests that expect a signature to count as valid
 * call TrustTestRoot before they ask for verification.
 */
#include "win/entry_facts.h"

#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "autorun_fixture.h"
#include "core/text.h"
#include "fake_task_service.h"
#include "scoped_service.h"
#include "shortcut_fixture.h"
#include "signed_fixtures.h"
#include "win/files.h"
#include "win/folders.h"
#include "win/run_keys.h"
#include "win/services.h"
#include "win/startup_folders.h"
#include "win/task_service.h"

namespace vornetta {
namespace {

using namespace test;

// Each wide character is cut down to one char, so text beyond the narrow range comes out garbled.
// That is enough for the traces and failure messages it is used in here, but not for comparing
// values.
std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

std::wstring SystemFolder()
{
    // The buffer starts zeroed, so a failed call gives an empty string and not leftover memory.
    wchar_t folder[MAX_PATH]{};
    GetSystemDirectoryW(folder, MAX_PATH);
    return folder;
}

// Paths compared as Windows compares them.
#define EXPECT_SAME_PATH(a, b) EXPECT_TRUE(EqualsIgnoringAsciiCase((a), (b))) << Narrow(a) << " vs " << Narrow(b)

// Real Run values, startup files and services, and the fake scheduler in the real one's place.
class EntryFactsTest : public testing::Test {
protected:
    // As the programs do when they start.
    static void SetUpTestSuite() { LoadFolderPlaceholders(); }

    // A fatal failure in here skips the test's body, yet TearDown still runs, so TearDown must
    // cope with a fixture that is only partly set up.
    void SetUp() override
    {
        // The Run values, files and service made by these tests take their names from this tag,
        // which is how they are told apart from whatever else the readers list.
        tag_ = TestTag();
        userStartup_ = GetKnownFolder(kCsidlStartup);
        ASSERT_FALSE(userStartup_.empty());
        wchar_t temp[MAX_PATH]{};
        GetTempPathW(MAX_PATH, temp);
        temp_ = temp;
        // The factory holds a pointer to this fixture, so it has to be replaced before the fixture
        // goes; TearDown does that first.
        SetTaskSchedulerFactory([this](ITaskService** service) {
            *service = NewFakeTaskService(scheduler_);
            return S_OK;
        });
    }

    void TearDown() override
    {
        SetTaskSchedulerFactory({});
        EXPECT_EQ(scheduler_.LiveObjects, 0);
        // Results are ignored on purpose: a test may have deleted its file itself, and a value
        // name may stand in the list twice.
        for (const auto& path : files_) DeleteFileW(path.c_str());
        for (const auto& name : values_) DeleteValue(HKEY_CURRENT_USER, kRunPath, name);
    }

    // The catalogue's entry for a Run value of the current user.
    TAutorunInfo RunEntry(const std::wstring& suffix, const std::wstring& command)
    {
        const std::wstring name = tag_ + suffix;
        // Noted before the value is written, so that TearDown deletes it whatever happens next.
        // Using a suffix again overwrites the value and only adds the same name a second time.
        values_.push_back(name);
        SetString(HKEY_CURRENT_USER, kRunPath, name, command);
        TAutorunList list;
        ReadRunKey(HKEY_CURRENT_USER, kRunKey, list);
        for (const auto& entry : list)
            if (entry->Caption == name) return *entry;
        // A function that returns a value cannot use the fatal ASSERT macros. The failure is
        // noted, and the caller goes on with a default entry, whose own checks may then fail as
        // well.
        ADD_FAILURE() << "no Run entry " << Narrow(name);
        return {};
    }

    // The catalogue's entry for a file of the user's startup folder.
    TAutorunInfo StartupEntry(const std::wstring& name)
    {
        TAutorunList list;
        ReadStartupFolder(userStartup_, list);
        // Matched by the full path in Target, so the folder has to be spelled just as it was
        // handed to ReadStartupFolder.
        for (const auto& entry : list)
            if (entry->Target == userStartup_ + L"\\" + name) return *entry;
        ADD_FAILURE() << "no startup entry " << Narrow(name);
        return {};
    }

    std::wstring MakeShortcut(const std::wstring& name, const std::wstring& target, const std::wstring& arguments)
    {
        const std::wstring path = userStartup_ + L"\\" + name;
        files_.push_back(path);
        EXPECT_TRUE(test::SaveShortcut(path, target, arguments));
        return path;
    }

    std::wstring MakeFile(const std::wstring& path, const std::string& bytes)
    {
        files_.push_back(path);
        WriteFileBytes(path, bytes);
        return path;
    }

    std::wstring tag_;
    std::wstring userStartup_;
    std::wstring temp_;
    std::vector<std::wstring> files_;
    std::vector<std::wstring> values_;
    // The factory hands this out by reference, so a test can fill in tasks before reading and look
    // at the counters afterwards.
    FakeScheduler scheduler_;
};

// Each case goes the whole way: the command is written to the registry, read back as a catalogue
// entry, and then resolved to a file. An empty command must give an empty file that does not
// exist, and a missing program must still be named.
TEST_F(EntryFactsTest, RunValuesGiveTheirCommandAndTheFileItStarts)
{
    const std::wstring notepad = SystemFolder() + L"\\notepad.exe";
    struct Case {
        std::wstring suffix, command;
        std::wstring file;
        bool exists;
        std::wstring publisher, description;
    };
    const Case cases[] = {
        {L"Quoted", L"\"" + SignedProgram() + L"\" /tray --x", SignedProgram(), true, L"Tessarin Fixtures",
         L"Startup fixture"},
        // Windows finds a bare name in the system folder, as it starts it.
        {L"Bare", L"notepad.exe /p x.txt", notepad, true, L"", L""},
        {L"NoExtension", L"notepad", notepad, true, L"", L""},
        {L"Variable", L"%SystemRoot%\\system32\\notepad.exe", notepad, true, L"", L""},
        {L"Missing", L"C:\\Vornetta\\gone\\gone.exe -x", L"C:\\Vornetta\\gone\\gone.exe", false, L"", L""},
        {L"Empty", L"", L"", false, L"", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.suffix));
        const TAutorunInfo entry = RunEntry(c.suffix, c.command);
        const EntryFacts facts = ReadEntryFacts(entry, false);
        EXPECT_EQ(facts.Command, c.command);
        // The command must match exactly, but the path may differ in case: one case reaches
        // notepad through "system32" as typed, while the expected path has the spelling Windows
        // returns.
        EXPECT_SAME_PATH(facts.File, c.file);
        EXPECT_EQ(facts.Facts.Exists, c.exists);
        EXPECT_EQ(facts.Facts.Publisher, c.publisher);
        EXPECT_EQ(facts.Facts.Description, c.description);
        EXPECT_EQ(facts.Facts.Signature.State, SignatureState::None) << "not verified unless asked";
    }
    // The catalogue's own fields stay as the source read them.
    const TAutorunInfo bare = RunEntry(L"Bare", L"notepad.exe /p x.txt");
    EXPECT_EQ(bare.FileName, L"notepad.exe");
}

TEST_F(EntryFactsTest, ServiceImagePathsAreFoundAsTheServiceManagerFindsThem)
{
    // An ASSERT inside a called function only leaves that function. The wrapper ends this test
    // too, since without a trusted root the Signed state expected below could not be told from a
    // failed setup.
    ASSERT_NO_FATAL_FAILURE(TrustTestRoot());
    // One real service through the catalogue ...
    const std::wstring image = L"\"" + SignedProgram() + L"\" -service";
    const ScopedService created(tag_, SERVICE_DEMAND_START, image);
    ASSERT_TRUE(created.Created()) << created.Error();
    TAutorunList list;
    ReadServices(list);
    const TAutorunInfo* service = Find(list, L"SERV", tag_);
    ASSERT_NE(service, nullptr);
    const EntryFacts facts = ReadEntryFacts(*service, true);
    EXPECT_EQ(facts.Command, image);
    EXPECT_SAME_PATH(facts.File, SignedProgram());
    EXPECT_TRUE(facts.Facts.Exists);
    EXPECT_EQ(facts.Facts.Publisher, L"Tessarin Fixtures");
    EXPECT_EQ(facts.Facts.Signature.State, SignatureState::Signed);

    // ... and the forms Windows writes for image paths.
    const std::wstring notepad = SystemFolder() + L"\\notepad.exe";
    const std::wstring forms[] = {
        L"\\SystemRoot\\System32\\notepad.exe -k netsvcs",
        L"system32\\notepad.exe",
        L"\\??\\" + notepad,
        L"%SystemRoot%\\system32\\notepad.exe -k x",
        L"notepad.exe -s",
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(Narrow(form));
        // No service is registered for these forms. The entry is filled in by hand, with the image
        // path in both FileName and RawData, and the command must come back untouched while the
        // file resolves to the one notepad.exe.
        TAutorunInfo entry = Entry(L"SERV", L"x");
        entry.FileName = entry.RawData = form;
        const EntryFacts found = ReadEntryFacts(entry, false);
        EXPECT_EQ(found.Command, form);
        EXPECT_SAME_PATH(found.File, notepad);
        EXPECT_TRUE(found.Facts.Exists);
    }
}

// The command is put together from the action's path and arguments. For "Mail" the e-mail action
// is passed over and the second exec action ignored, which leaves
// "%SystemRoot%\system32\notepad.exe /p x.txt". A path with blanks gains quotes, one already
// quoted gains no second pair, and empty arguments add no trailing blank.
TEST_F(EntryFactsTest, TasksGiveTheirFirstExecAction)
{
    scheduler_.Tasks = {
        {L"Mail", VARIANT_TRUE, false,
         {{TASK_ACTION_SEND_EMAIL}, {TASK_ACTION_EXEC, L"%SystemRoot%\\system32\\notepad.exe", L"/p x.txt"},
          {TASK_ACTION_EXEC, L"C:\\second.exe"}}},
        {L"Quoted", VARIANT_TRUE, false, {{TASK_ACTION_EXEC, L"\"" + SignedProgram() + L"\"", L""}}},
        {L"Spaced", VARIANT_TRUE, false, {{TASK_ACTION_EXEC, L"C:\\Program Files\\Gone\\gone.exe", L"-a b"}}},
        {L"Handler", VARIANT_TRUE, false, {{TASK_ACTION_COM_HANDLER}}},
        {L"Empty"},
        // A logon task in a folder of its own.
        {L"Logon", VARIANT_TRUE, true, {{TASK_ACTION_EXEC, L"C:\\Vendor\\logon.exe", L"--tray"}}, L"\\Vendor",
         {TASK_TRIGGER_LOGON}},
    };
    scheduler_.Folders = {L"\\Vendor"};
    struct Case {
        std::wstring task, command, file;
        bool exists;
    };
    // A task without an exec action and a task that does not exist give the same answer: empty
    // command, empty file, nothing there.
    const Case cases[] = {
        {L"\\Mail", L"%SystemRoot%\\system32\\notepad.exe /p x.txt", SystemFolder() + L"\\notepad.exe", true},
        {L"\\Quoted", L"\"" + SignedProgram() + L"\"", SignedProgram(), true},
        {L"\\Spaced", L"\"C:\\Program Files\\Gone\\gone.exe\" -a b", L"C:\\Program Files\\Gone\\gone.exe", false},
        {L"\\Handler", L"", L"", false},
        {L"\\Empty", L"", L"", false},
        {L"\\NoSuchTask", L"", L"", false},
        {L"\\Vendor\\Logon", L"C:\\Vendor\\logon.exe --tray", L"C:\\Vendor\\logon.exe", false},
    };
    // While the definitions are read, a switch or a load elsewhere gets the shared connection's lock.
    std::vector<bool> lockFree;
    // The lock is tried from another thread because a try on the reading thread could not show
    // whether that thread holds it: depending on the kind of lock, it would succeed or be
    // undefined. Joining at once makes the result ready before it is stored.
    scheduler_.OnDefinition = [&] {
        bool free = false;
        std::thread([&] {
            free = TaskServiceLock().try_lock();
            if (free) TaskServiceLock().unlock();
        }).join();
        lockFree.push_back(free);
    };
    FactsCache cache;
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.task));
        const EntryFacts facts = ReadEntryFacts(Entry(L"SCHE", c.task), false, cache);
        EXPECT_EQ(facts.Command, c.command);
        EXPECT_SAME_PATH(facts.File, c.file);
        EXPECT_EQ(facts.Facts.Exists, c.exists);
    }
    // Without this lower bound the next check would also pass if no definition had been read at
    // all.
    EXPECT_GE(lockFree.size(), scheduler_.Tasks.size());
    EXPECT_EQ(std::count(lockFree.begin(), lockFree.end(), false), 0);
    // The callback refers to a local of this test, while the scheduler lives on in the fixture, so
    // it is taken out once its results are checked.
    scheduler_.OnDefinition = {};
    // One connection reads every task's action, until the tasks may have changed.
    EXPECT_EQ(scheduler_.Connects, 1);
    EXPECT_EQ(TaskService(), nullptr) << "the connection is closed again";
    // After this the cache may not answer from what it read before, so the next read has to
    // connect again, which makes two connections in all.
    cache.ForgetTasks();
    EXPECT_EQ(ReadEntryFacts(Entry(L"SCHE", L"\\Spaced"), false, cache).Command,
              L"\"C:\\Program Files\\Gone\\gone.exe\" -a b");
    EXPECT_EQ(scheduler_.Connects, 2);
}

TEST_F(EntryFactsTest, AShortcutStandsForItsTargetAndOtherStartupFilesForThemselves)
{
    ASSERT_NO_FATAL_FAILURE(TrustTestRoot());
    MakeShortcut(tag_ + L".lnk", SignedProgram(), L"--tray");
    const std::wstring broken = MakeFile(userStartup_ + L"\\" + tag_ + L"Broken.lnk", "not a shortcut");
    const std::wstring script = MakeFile(userStartup_ + L"\\" + tag_ + L".cmd", "@echo off\r\n");

    const EntryFacts link = ReadEntryFacts(StartupEntry(tag_ + L".lnk"), true);
    EXPECT_SAME_PATH(link.File, SignedProgram());
    // Expected without quotes, which relies on the signed program's path holding no blank.
    EXPECT_SAME_PATH(link.Command, SignedProgram() + L" --tray");
    EXPECT_TRUE(link.Facts.Exists);
    EXPECT_EQ(link.Facts.Description, L"Startup fixture");
    EXPECT_EQ(link.Facts.Signature.State, SignatureState::Signed);
    EXPECT_EQ(link.Facts.Signature.Signer, kTestSigner);

    // The startup folder's path holds a blank ("Start Menu"), so the command quotes it.
    for (const auto& path : {broken, script}) {
        SCOPED_TRACE(Narrow(path));
        // The file name is the end of the path, so data() runs up to the path's own terminating
        // NUL.
        const EntryFacts facts = ReadEntryFacts(StartupEntry(FileNamePart(path).data()), false);
        EXPECT_EQ(facts.File, path);
        EXPECT_EQ(facts.Command, L"\"" + path + L"\"");
        EXPECT_TRUE(facts.Facts.Exists);
    }
}

TEST_F(EntryFactsTest, TheCacheKeepsFactsPerPathAndVerifiesWhenFirstAsked)
{
    ASSERT_NO_FATAL_FAILURE(TrustTestRoot());
    // GetTempPathW returns the folder with its trailing backslash, so the name follows directly.
    const std::wstring copy = temp_ + tag_ + L".exe";
    ASSERT_TRUE(CopyFileW(SignedProgram().c_str(), copy.c_str(), FALSE));
    files_.push_back(copy);
    FactsCache cache;

    const FileFacts plain = cache.Get(copy, false);
    EXPECT_TRUE(plain.Exists);
    EXPECT_EQ(plain.Publisher, L"Tessarin Fixtures");
    EXPECT_EQ(plain.Signature.State, SignatureState::None);

    // The same file in other letter case, now with verification: the facts kept without a
    // signature must be completed, not handed back as they are.
    const FileFacts verified = cache.Get(AsciiUpper(copy), true);
    EXPECT_EQ(verified.Signature.State, SignatureState::Signed);
    EXPECT_EQ(verified.Signature.Signer, kTestSigner);

    // Read once for the process: the answer stays even when the file is gone, with or without verify.
    ASSERT_TRUE(DeleteFileW(copy.c_str()));
    // Asking without verification comes first and still returns Signed, because an answer once
    // verified is not taken back.
    for (const bool verify : {false, true}) {
        const FileFacts kept = cache.Get(AsciiLower(copy), verify);
        EXPECT_TRUE(kept.Exists);
        EXPECT_EQ(kept.Signature.State, SignatureState::Signed);
        EXPECT_EQ(kept.Signature.Signer, kTestSigner);
    }
    // A direct read goes past the cache and sees that the file is gone, which proves the answers
    // above were kept ones.
    EXPECT_FALSE(ReadFileFacts(copy, true).Exists);

    // Threads asking side by side all get the verified answers.
    FactsCache shared;
    std::vector<std::thread> threads;
    // Sized before the threads start, so that each writes to an element of its own and nothing
    // moves. Even places ask for the signed program and odd ones for the altered one, four threads
    // each, so that threads compete for the same path.
    std::vector<FileFacts> answers(8);
    for (std::size_t i = 0; i < answers.size(); ++i)
        threads.emplace_back([&, i] { answers[i] = shared.Get(i % 2 ? AlteredProgram() : SignedProgram(), true); });
    for (auto& thread : threads) thread.join();
    for (std::size_t i = 0; i < answers.size(); ++i)
        EXPECT_EQ(answers[i].Signature.State, i % 2 ? SignatureState::Invalid : SignatureState::Signed) << i;
}

}  // namespace
}  // namespace vornetta
