/*
 * Checks which programs ReadLogonValues finds in the RunOnce keys, the policy Run keys and the
 * Winlogon shell value, working on the real registry. The tests write values whose names carry a
 * test tag, read the whole list and look up entries by root and target, since the list also holds
 * whatever the machine already has. The fixture remembers what was written and deletes it
 * afterwards. Seeding under HKEY_LOCAL_MACHINE needs a process with the rights to write there.
 */
#include "win/logon_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "autorun_fixture.h"
#include "win/autorun.h"

namespace vornetta {
namespace {

using namespace test;

constexpr wchar_t kRunOncePath[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
constexpr wchar_t kRunOnce32Path[] = L"Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
constexpr wchar_t kPolicyRunPath[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer\\Run";

// What is needed to delete a value again. The key is only a pointer and must outlive the test, as
// the constants above do; the name is put together at run time and so is owned.
struct Seeded {
    HKEY root;
    const wchar_t* key;
    std::wstring name;
};

// Values in the real places, removed again whatever the outcome. Only the user's Winlogon Shell
// is written there: the machine's values are Windows' own and stay as they are.
class LogonValuesTest : public testing::Test {
protected:
    // Runs after a failed fatal assertion as well, so seeded values do not stay behind to be run
    // at the next sign-in.
    void TearDown() override
    {
        for (const auto& value : seeded_) DeleteValue(value.root, value.key, value.name);
    }

    void Seed(HKEY root, const wchar_t* key, const std::wstring& name, const std::wstring& command)
    {
        // Noted before it is written, so a write that fails partway through a test is still
        // covered by the cleanup.
        seeded_.push_back({root, key, name});
        SetString(root, key, name, command);
    }

    static TAutorunList Read()
    {
        TAutorunList list;
        ReadLogonValues(list);
        return list;
    }

    std::vector<Seeded> seeded_;
};

TEST_F(LogonValuesTest, EachPlaceIsListedAsWrittenAndAsOn)
{
    struct Case {
        HKEY root;
        const wchar_t* key;
        const wchar_t* suffix;
        AutorunPlace place;
        const wchar_t* target;  // after the root's short name
    };
    // The suffixes differ so that an entry can be traced to one place. The last one contains a
    // backslash and a comma, which must come through in caption and target as ordinary characters
    // of the name.
    const Case cases[] = {
        {HKEY_LOCAL_MACHINE, kRunOncePath, L" once", AutorunPlace::RunOnce,
         L"\\Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce\\"},
        {HKEY_LOCAL_MACHINE, kRunOnce32Path, L" once32", AutorunPlace::RunOnce,
         L"\\Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\RunOnce\\"},
        {HKEY_CURRENT_USER, kRunOncePath, L" user once", AutorunPlace::RunOnce,
         L"\\Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce\\"},
        {HKEY_LOCAL_MACHINE, kPolicyRunPath, L" policy", AutorunPlace::PolicyRun,
         L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer\\Run\\"},
        {HKEY_CURRENT_USER, kPolicyRunPath, L" user\\policy, too", AutorunPlace::PolicyRun,
         L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer\\Run\\"},
    };
    for (const auto& c : cases) Seed(c.root, c.key, TestTag() + c.suffix, L"\"C:\\Tools\\setup.exe\" /finish");
    // No program: a number, an empty text and blanks give no entry.
    const DWORD number = 7;
    // Seed writes text only, so the number is noted for cleanup by hand.
    seeded_.push_back({HKEY_CURRENT_USER, kRunOncePath, TestTag() + L" number"});
    SetValue(HKEY_CURRENT_USER, kRunOncePath, TestTag() + L" number", REG_DWORD, &number, sizeof number);
    Seed(HKEY_CURRENT_USER, kRunOncePath, TestTag() + L" empty", L"");
    Seed(HKEY_LOCAL_MACHINE, kPolicyRunPath, TestTag() + L" blanks", L"   ");

    // The list stays in a variable because the entries looked up below belong to it.
    const auto list = Read();
    for (const auto& c : cases) {
        const std::wstring rootName = c.root == HKEY_CURRENT_USER ? L"HKCU" : L"HKLM";
        // The target is the root's short name, the key path and the value name joined, for
        // instance HKCU, then the RunOnce path, then the tag with " user once".
        const auto* entry = Find(list, rootName, rootName + c.target + TestTag() + c.suffix);
        ASSERT_NE(entry, nullptr) << testing::PrintToString(std::wstring(c.suffix));
        EXPECT_EQ(entry->Caption, TestTag() + c.suffix);
        EXPECT_EQ(entry->RawData, L"\"C:\\Tools\\setup.exe\" /finish");
        // The program is the quoted part alone; the argument /finish remains only in RawData.
        EXPECT_EQ(entry->FileName, L"C:\\Tools\\setup.exe");
        EXPECT_EQ(entry->Place, c.place);
        EXPECT_TRUE(entry->Enabled);
        EXPECT_FALSE(IsSwitchable(entry->Place));
    }
    // The list is searched by caption this time, so such a value would be noticed under whatever
    // root or place it was listed.
    for (const wchar_t* suffix : {L" number", L" empty", L" blanks"}) {
        for (const auto& entry : list) EXPECT_NE(entry->Caption, TestTag() + suffix);
    }

    // Switching one writes nothing: the value stays and no approval record appears.
    const auto* once = Find(list, L"HKCU", L"HKCU" + std::wstring(cases[2].target) + TestTag() + cases[2].suffix);
    ASSERT_NE(once, nullptr);
    // cases[2] is the user's RunOnce value. Its place is not switchable, so the call has to leave
    // the registry as it is.
    SetAutorunEnabled(*once, false);
    EXPECT_TRUE(HasValue(HKEY_CURRENT_USER, kRunOncePath, TestTag() + cases[2].suffix));
    EXPECT_FALSE(HasValue(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\RunOnce",
                          TestTag() + cases[2].suffix));
}

// The sign-in shell: listed only when it is not Windows' own, for the program it adds.
TEST_F(LogonValuesTest, AChangedSignInShellIsListedAndWindowsOwnIsNot)
{
    // Reads the registry afresh on each call, so it sees the shell value set just before.
    const auto shell = [] {
        const auto list = Read();
        return Find(list, L"HKCU", L"HKCU\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon\\Shell") != nullptr;
    };
    {
        ScopedUserShell userShell;
        // Upper case and a trailing comma still mean Windows' own shell, so the value must not be
        // listed.
        userShell.Set(L"EXPLORER.EXE,");
        EXPECT_FALSE(shell());
        userShell.Set(L"explorer.exe, C:\\Tools\\kiosk.exe");
        const auto list = Read();
        const auto* entry =
            Find(list, L"HKCU", L"HKCU\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon\\Shell");
        ASSERT_NE(entry, nullptr);
        // RawData keeps the whole value, while FileName skips explorer.exe and names the added
        // program.
        EXPECT_EQ(entry->RawData, L"explorer.exe, C:\\Tools\\kiosk.exe");
        EXPECT_EQ(entry->FileName, L"C:\\Tools\\kiosk.exe");
        EXPECT_EQ(entry->Place, AutorunPlace::Winlogon);
    }
    // The machine's values, as this Windows keeps them, are its own.
    for (const auto& listed : Read())
        EXPECT_FALSE(listed->Target.starts_with(L"HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon\\"))
            << testing::PrintToString(listed->RawData);
}

}  // namespace
}  // namespace vornetta
