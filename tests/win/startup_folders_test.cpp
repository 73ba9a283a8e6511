/*
 * Exercises the reader of the startup folders against real files and registry values. A test
 * typically makes files through the fixture, adds approval records where it needs them, runs the
 * reader into a list and looks its own entries up there. The fixture notes what it makes, and
 * TearDown removes just that. Entries of other programs may sit in the same folders, so the names
 * carry TestTag() to tell them apart.
 */
#include "win/startup_folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "autorun_fixture.h"
#include "core/startup_approved.h"
#include "core/text.h"
#include "win/folders.h"

namespace vornetta {
namespace {

using namespace test;

// Real files in the prefix's two startup folders, removed again after every test.
class StartupFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        common_ = GetKnownFolder(kCsidlCommonStartup);
        user_ = GetKnownFolder(kCsidlStartup);
        ASSERT_FALSE(common_.empty());
        ASSERT_FALSE(user_.empty());
        // MakeFile overwrites what it finds, so with one path for both folders the two files of
        // the same name would be one.
        ASSERT_NE(common_, user_);
    }

    void TearDown() override
    {
        // Goes backwards, because a folder is noted before the files put into it and
        // RemoveDirectoryW takes only an empty one. DeleteFileW fails on a folder, which leads to
        // the second call. The attributes are reset first, as a read-only file cannot be deleted.
        for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
            SetFileAttributesW(it->c_str(), FILE_ATTRIBUTE_NORMAL);
            if (!DeleteFileW(it->c_str())) RemoveDirectoryW(it->c_str());
        }
        for (const auto& [root, name] : approvals_) DeleteValue(root, kApprovedFolderPath, name);
    }

    std::wstring MakeFile(const std::wstring& folder, const std::wstring& name, DWORD attributes = 0)
    {
        const std::wstring path = folder + L"\\" + name;
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(file, INVALID_HANDLE_VALUE) << "cannot create a file in " << std::string(path.begin(), path.end());
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
        made_.push_back(path);
        if (attributes) SetFileAttributesW(path.c_str(), attributes);
        return path;
    }

    std::wstring MakeFolder(const std::wstring& folder, const std::wstring& name)
    {
        const std::wstring path = folder + L"\\" + name;
        EXPECT_TRUE(CreateDirectoryW(path.c_str(), nullptr));
        made_.push_back(path);
        return path;
    }

    void Approve(HKEY root, const std::wstring& name, const Bytes& record)
    {
        // Noted before the write, so TearDown deletes the value even if the test stops in
        // SetBinary.
        approvals_.push_back({root, name});
        SetBinary(root, kApprovedFolderPath, name, record);
    }

    std::wstring common_;
    std::wstring user_;

private:
    std::vector<std::wstring> made_;
    std::vector<std::pair<HKEY, std::wstring>> approvals_;
};

TEST_F(StartupFolderTest, TakesProgramFilesOnlyWhateverTheirCaseOrAttributes)
{
    std::vector<std::wstring> taken;
    for (const auto* name : {L" a.lnk", L" B.LNK", L" c.Exe", L" d.url", L" e.bat", L" f.CMD", L" g.com", L" h.x.lnk"})
        taken.push_back(TestTag() + name);
    for (const auto& name : taken) MakeFile(user_, name);
    MakeFile(user_, TestTag() + L" hidden.lnk", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    for (const auto* name : {L" notes.txt", L" noext", L" lnk.lnk.bak"}) MakeFile(user_, TestTag() + name);
    // A folder with a fitting extension must be neither listed nor entered. Had the reader entered
    // it, the inner file's path would still begin with the prefix tested below and would turn up
    // in names.
    const auto sub = MakeFolder(user_, TestTag() + L" sub.lnk");
    MakeFile(sub, TestTag() + L" inner.lnk");

    TAutorunList list;
    ReadStartupFolder(user_, list);
    std::vector<std::wstring> names;
    for (const auto& entry : list) {
        if (!entry->Target.starts_with(user_ + L"\\" + TestTag())) continue;
        names.push_back(entry->Target.substr(user_.size() + 1));
        EXPECT_EQ(entry->FileName, entry->Target);
        EXPECT_EQ(entry->From, L"FILE");
        EXPECT_EQ(entry->RawData, L"");
        EXPECT_TRUE(entry->Enabled);
    }
    auto expected = taken;
    expected.push_back(TestTag() + L" hidden.lnk");
    // The order of a directory listing is up to the file system, so both sides are sorted. Nine
    // names are expected: the eight in taken and the hidden file.
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);

    const auto* dotted = Find(list, L"FILE", user_ + L"\\" + TestTag() + L" h.x.lnk");
    ASSERT_NE(dotted, nullptr);
    EXPECT_EQ(dotted->Caption, TestTag() + L" h.x");
}

TEST_F(StartupFolderTest, EachFolderReadsItsStateUnderItsOwnRootKey)
{
    const auto inCommon = MakeFile(common_, TestTag() + L" same.lnk");
    const auto inUser = MakeFile(user_, TestTag() + L" same.lnk");
    const auto onlyUserSaysOff = MakeFile(common_, TestTag() + L" tool.exe");
    // The same file name gets opposite records: 3, off, under the machine's key and 2, on, under
    // the user's. tool.exe lies in the common folder but has its off record under the user's key,
    // so it must stay on. A reader that swapped the keys would get all three wrong.
    Approve(HKEY_LOCAL_MACHINE, TestTag() + L" same.lnk", Record(3));
    Approve(HKEY_CURRENT_USER, TestTag() + L" same.lnk", Record(2));
    Approve(HKEY_CURRENT_USER, TestTag() + L" tool.exe", Record(3));
    // Windows finds a file's record by its name whatever the letter case of either.
    const auto mixedCase = MakeFile(user_, TestTag() + L" Mixed Case.lnk");
    Approve(HKEY_CURRENT_USER, AsciiUpper(TestTag() + L" mixed case.LNK"), Record(3));

    TAutorunList list;
    ReadStartupFolders(list);
    const auto* mixed = Find(list, L"FILE", mixedCase);
    ASSERT_NE(mixed, nullptr);
    EXPECT_FALSE(mixed->Enabled) << "the record named in capitals";
    const auto* common = Find(list, L"FILE", inCommon);
    const auto* user = Find(list, L"FILE", inUser);
    const auto* tool = Find(list, L"FILE", onlyUserSaysOff);
    ASSERT_NE(common, nullptr);
    ASSERT_NE(user, nullptr);
    ASSERT_NE(tool, nullptr);
    EXPECT_FALSE(common->Enabled);
    EXPECT_TRUE(user->Enabled);
    EXPECT_TRUE(tool->Enabled);
    EXPECT_EQ(common->Caption, user->Caption);
    // The common folder comes first.
    EXPECT_LT(std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.get() == common; }),
              std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.get() == user; }));
}

// A startup file's off record says when it was switched off, as a Run value's does.
TEST_F(StartupFolderTest, AnOffRecordTellsWhenItsFileWasSwitchedOff)
{
    const auto timed = MakeFile(user_, TestTag() + L" timed.lnk");
    const auto zero = MakeFile(common_, TestTag() + L" zero.lnk");
    // The time counts units of 100 ns from 1601: 134170056000000000 is 13417005600 seconds, and
    // less the 11644473600 seconds up to 1970 it is 1772532000 in Unix time.
    const auto made = MakeApprovedRecord(false, 134'170'056'000'000'000);  // 2026-03-03T10:00:00Z
    Approve(HKEY_CURRENT_USER, TestTag() + L" timed.lnk", Bytes(made.begin(), made.end()));
    Approve(HKEY_LOCAL_MACHINE, TestTag() + L" zero.lnk", Record(3));

    TAutorunList list;
    ReadStartupFolders(list);
    const auto* timedEntry = Find(list, L"FILE", timed);
    const auto* zeroEntry = Find(list, L"FILE", zero);
    ASSERT_NE(timedEntry, nullptr);
    ASSERT_NE(zeroEntry, nullptr);
    EXPECT_FALSE(timedEntry->Enabled);
    EXPECT_EQ(timedEntry->DisabledTime, (UtcTime{2026, 3, 3, 10, 0, 0}));
    EXPECT_FALSE(zeroEntry->Enabled);
    EXPECT_EQ(zeroEntry->DisabledTime, std::nullopt);
}

TEST_F(StartupFolderTest, FoldersThatAreNotThereGiveNothing)
{
    TAutorunList list;
    ReadStartupFolder(L"", list);
    ReadStartupFolder(L"C:\\Vornetta\\No Such Folder", list);
    // Far longer than MAX_PATH. The three calls share one list, so the check below covers them
    // all.
    ReadStartupFolder(std::wstring(5000, L'x'), list);
    EXPECT_TRUE(list.empty());
}

}  // namespace
}  // namespace vornetta
