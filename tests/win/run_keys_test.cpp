#include "win/run_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "autorun_fixture.h"
#include "core/switch_off_time.h"
#include "core/text.h"
#include "core/text_lines.h"
#include "win/folders.h"  // LoadFolderPlaceholders

namespace vornetta {
namespace {

using namespace test;

struct RunKeyPlace {
    HKEY root;
    const wchar_t* runKey;
    const wchar_t* approvedKey;
    // Ends in a backslash, so appending the value's name gives the entry's full target.
    const wchar_t* targetPrefix;
};

const RunKeyPlace kMachineRun{HKEY_LOCAL_MACHINE, kRunPath, kApprovedRunPath,
                              L"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\"};
const RunKeyPlace kMachineRun32{HKEY_LOCAL_MACHINE, kRun32Path, kApprovedRun32Path,
                                L"HKLM\\Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run\\"};
const RunKeyPlace kUserRun{HKEY_CURRENT_USER, kRunPath, kApprovedRunPath,
                           L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\"};

// Real values in the prefix's Run keys; every value and approval value a test writes is removed
// again, whatever the outcome.
class RunKeyTest : public testing::Test {
protected:
    // Runs once, before the first test of the suite, so the placeholders are loaded before any
    // command is read.
    static void SetUpTestSuite() { LoadFolderPlaceholders(); }

    void TearDown() override
    {
        // Runs after a failed ASSERT as well, which only leaves the test body early.
        for (const auto& [root, key, name] : written_) DeleteValue(root, key, name);
    }

    void AddRun(const RunKeyPlace& place, const std::wstring& name, const std::wstring& command)
    {
        // Noted before the write, so a write that fails part way is still cleaned up.
        Remember(place.root, place.runKey, name);
        SetString(place.root, place.runKey, name, command);
    }

    void AddApproval(HKEY root, const wchar_t* key, const std::wstring& name, const Bytes& record)
    {
        Remember(root, key, name);
        SetBinary(root, key, name, record);
    }

    void Remember(HKEY root, const wchar_t* key, const std::wstring& name)
    {
        written_.push_back({root, key, name});
    }

    // The list also holds whatever else the real keys contain, so tests look entries up by target
    // or filter by TestTag and don't count them.
    static TAutorunList Read()
    {
        TAutorunList list;
        ReadRunKeys(list);
        return list;
    }

private:
    struct Written {
        HKEY root;
        std::wstring key;
        std::wstring name;
    };
    std::vector<Written> written_;
};

TEST_F(RunKeyTest, ApprovalRecordsGiveTheStates)
{
    struct Case {
        const wchar_t* name;
        // nullopt writes no approval value at all; empty Bytes writes one of zero length.
        std::optional<Bytes> record;
        bool enabled;
    };
    // The length counts before the state: first byte 3 switches an entry off at Record's default
    // size, but the same byte in 8 or 13 bytes leaves it on. 06 is even and still means off, so
    // testing the low bit alone would not do.
    const std::vector<Case> cases{
        {L" 02", Record(2), true},        {L" 03", Record(3), false},        {L" 06", Record(6), false},
        {L" 07", Record(7), false},       {L" 8 bytes", Record(3, 8), true}, {L" 13 bytes", Record(3, 13), true},
        {L" 0 bytes", Bytes{}, true},     {L" none", std::nullopt, true},
    };
    // The first pass's values are still there during the second, under the same names, so the
    // lookup needs both the root and the prefix.
    for (const auto* place : {&kMachineRun, &kUserRun}) {
        for (const auto& c : cases) {
            AddRun(*place, TestTag() + c.name, L"C:\\Tools\\tool.exe");
            if (c.record) AddApproval(place->root, place->approvedKey, TestTag() + c.name, *c.record);
        }
        // Windows finds a value's record by its name whatever the letter case of either.
        AddRun(*place, TestTag() + L" Mixed Case", L"C:\\Tools\\tool.exe");
        // The record has to say off: an entry without a matching record is on, so a missed match
        // would otherwise go unnoticed.
        AddApproval(place->root, place->approvedKey, AsciiUpper(TestTag() + L" Mixed Case"), Record(3));
        const auto list = Read();
        for (const auto& c : cases) {
            const auto* entry =
                Find(list, place == &kUserRun ? L"HKCU" : L"HKLM", place->targetPrefix + TestTag() + c.name);
            ASSERT_NE(entry, nullptr) << c.name;
            EXPECT_EQ(entry->Enabled, c.enabled) << c.name;
        }
        const auto* mixed = Find(list, place == &kUserRun ? L"HKCU" : L"HKLM", place->targetPrefix + TestTag() + L" Mixed Case");
        ASSERT_NE(mixed, nullptr);
        EXPECT_FALSE(mixed->Enabled) << "the record named in capitals";
    }
}

// An off record's bytes 4 to 11 say when the value was switched off, whoever switched it; a
// record without a real time says nothing, nor does one that says on.
TEST_F(RunKeyTest, AnOffRecordTellsWhenItsValueWasSwitchedOff)
{
    constexpr std::uint64_t kMarch2026 = 134'170'056'000'000'000;  // 2026-03-03T10:00:00Z
    constexpr std::uint64_t k1999 = 125'911'584'000'000'000 - 1;
    struct Case {
        const wchar_t* name;
        Bytes record;
        std::optional<UtcTime> time;
    };
    const auto record = [](bool on, std::uint64_t time) {
        const auto made = MakeApprovedRecord(on, time);
        return Bytes(made.begin(), made.end());
    };
    const Case cases[] = {
        {L" Timed", record(false, kMarch2026), UtcTime{2026, 3, 3, 10, 0, 0}},
        {L" Zero", record(false, 0), std::nullopt},
        {L" Old", record(false, k1999), std::nullopt},
        {L" On", record(true, kMarch2026), std::nullopt},
    };
    for (const auto& c : cases) {
        AddRun(kUserRun, TestTag() + c.name, L"C:\\Tools\\tool.exe");
        AddApproval(HKEY_CURRENT_USER, kApprovedRunPath, TestTag() + c.name, c.record);
    }
    // Switched off here: the record's own time, which is now.
    AddRun(kUserRun, TestTag() + L" Switched", L"C:\\Tools\\tool.exe");
    Remember(HKEY_CURRENT_USER, kApprovedRunPath, TestTag() + L" Switched");
    SetRunValueEnabled(HKEY_CURRENT_USER, kRunPath, TestTag() + L" Switched", false);
    Bytes written;
    ASSERT_TRUE(GetValue(HKEY_CURRENT_USER, kApprovedRunPath, TestTag() + L" Switched", written));

    const auto list = Read();
    for (const auto& c : cases) {
        const auto* entry = Find(list, L"HKCU", kUserRun.targetPrefix + TestTag() + c.name);
        ASSERT_NE(entry, nullptr) << EncodeUtf8(c.name);
        EXPECT_EQ(entry->DisabledTime, c.time) << EncodeUtf8(c.name);
    }
    const auto* switched = Find(list, L"HKCU", kUserRun.targetPrefix + TestTag() + L" Switched");
    ASSERT_NE(switched, nullptr);
    ASSERT_TRUE(switched->DisabledTime.has_value());
    EXPECT_EQ(switched->DisabledTime, SwitchOffTime(RecordTime(written)));
    EXPECT_GE(*switched->DisabledTime, *SwitchOffTime(UtcNow() - 60 * 10'000'000ull));
}

TEST_F(RunKeyTest, ApprovalOfAnotherRootOrKeyDoesNotCount)
{
    // The user's record says off, but the machine's value is read under the machine alone.
    AddRun(kMachineRun, TestTag() + L" Machine", L"a.exe");
    AddApproval(HKEY_CURRENT_USER, kApprovedRunPath, TestTag() + L" Machine", Record(3));
    // The 32-bit twin's values take their state from Run32, never from Run.
    AddRun(kMachineRun32, TestTag() + L" Twin Off", L"b.exe");
    AddApproval(HKEY_LOCAL_MACHINE, kApprovedRun32Path, TestTag() + L" Twin Off", Record(3));
    // Contradicts the Run32 record above, so reading the wrong key would show the entry as on.
    AddApproval(HKEY_LOCAL_MACHINE, kApprovedRunPath, TestTag() + L" Twin Off", Record(2));
    AddRun(kMachineRun32, TestTag() + L" Twin On", L"c.exe");
    // Serves both values of this name: the 32-bit one has no Run32 record and stays on, the 64-bit
    // one is switched off by this record.
    AddApproval(HKEY_LOCAL_MACHINE, kApprovedRunPath, TestTag() + L" Twin On", Record(3));
    // The same name in the 64-bit key is a second entry with a state of its own.
    AddRun(kMachineRun, TestTag() + L" Twin On", L"c.exe");

    const auto list = Read();
    const auto enabled = [&](const RunKeyPlace& place, const std::wstring& name) {
        const auto* entry = Find(list, L"HKLM", place.targetPrefix + name);
        EXPECT_NE(entry, nullptr);
        // A missing entry also gives false, which would satisfy EXPECT_FALSE; the check above is
        // what reports it.
        return entry && entry->Enabled;
    };
    EXPECT_TRUE(enabled(kMachineRun, TestTag() + L" Machine"));
    EXPECT_FALSE(enabled(kMachineRun32, TestTag() + L" Twin Off"));
    EXPECT_TRUE(enabled(kMachineRun32, TestTag() + L" Twin On"));
    EXPECT_FALSE(enabled(kMachineRun, TestTag() + L" Twin On"));
}

TEST_F(RunKeyTest, FormsEveryFieldAndKeepsTheOrderOfTheKeys)
{
    const std::wstring command = L"\"%ProgramFiles%\\Vornetta App\\app.exe\" --tray";
    // Written in the reverse of the expected order, so the order checked below can't come from the
    // order of writing.
    AddRun(kUserRun, TestTag() + L" User", L"rundll32.exe \"C:\\X\\x.dll\",Start");
    AddRun(kMachineRun32, TestTag() + L" Twin", L"C:\\\\dir\\\\twin.exe /min");
    AddRun(kMachineRun, TestTag() + L" Machine", command);

    const auto list = Read();
    std::vector<std::wstring> order;
    for (const auto& entry : list)
        if (entry->Caption.starts_with(TestTag())) order.push_back(entry->Caption);
    EXPECT_EQ(order, (std::vector<std::wstring>{TestTag() + L" Machine", TestTag() + L" Twin", TestTag() + L" User"}));

    const auto* machine = Find(list, L"HKLM", kMachineRun.targetPrefix + TestTag() + L" Machine");
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->Caption, TestTag() + L" Machine");
    // The command stays as stored, with quotes, placeholder and arguments; only FileName is
    // expanded and stripped to the path.
    EXPECT_EQ(machine->RawData, command);
    EXPECT_EQ(machine->FileName, L"C:\\Program Files\\Vornetta App\\app.exe");
    const auto* twin = Find(list, L"HKLM", kMachineRun32.targetPrefix + TestTag() + L" Twin");
    ASSERT_NE(twin, nullptr);
    // The doubled backslashes are collapsed and /min is dropped.
    EXPECT_EQ(twin->FileName, L"C:\\dir\\twin.exe");
    const auto* user = Find(list, L"HKCU", kUserRun.targetPrefix + TestTag() + L" User");
    ASSERT_NE(user, nullptr);
    // For rundll32 the program is the DLL it loads, without the quotes and the entry point after
    // the comma.
    EXPECT_EQ(user->FileName, L"C:\\X\\x.dll");
    EXPECT_EQ(user->RawData, L"rundll32.exe \"C:\\X\\x.dll\",Start");
}

TEST_F(RunKeyTest, OddValuesStillGiveEntries)
{
    // The key's default value: no caption, an address that ends in a backslash. Tests in other
    // processes write it too, and the user's own is put back.
    ScopedSharedValue defaultValue(HKEY_CURRENT_USER, kRunPath, L"");
    defaultValue.Set(L"C:\\Default\\d.exe");
    // A number where a command belongs: no command and no program path, but still an entry.
    Remember(HKEY_CURRENT_USER, kRunPath, TestTag() + L" Number");
    const DWORD number = 7;
    // Written directly because AddRun stores only strings, hence the separate Remember.
    SetValue(HKEY_CURRENT_USER, kRunPath, TestTag() + L" Number", REG_DWORD, &number, sizeof number);
    // A long name, and an approval value that is not binary (read by its bytes all the same).
    const std::wstring longName = TestTag() + std::wstring(2000, L'L');
    AddRun(kUserRun, longName, L"long.exe");
    Remember(HKEY_CURRENT_USER, kApprovedRunPath, longName);
    // Five characters and the terminator at two bytes each make the 12. 't' is 0x74, not 2, so the
    // entry is expected to be off.
    SetString(HKEY_CURRENT_USER, kApprovedRunPath, longName, L"text!");  // 12 bytes, first byte 't'

    const auto list = Read();
    // The default value's name is empty, so its target is the bare prefix.
    const auto* byDefault = Find(list, L"HKCU", kUserRun.targetPrefix);
    ASSERT_NE(byDefault, nullptr);
    EXPECT_EQ(byDefault->Caption, L"");
    EXPECT_EQ(byDefault->FileName, L"C:\\Default\\d.exe");
    const auto* numbered = Find(list, L"HKCU", kUserRun.targetPrefix + TestTag() + L" Number");
    ASSERT_NE(numbered, nullptr);
    EXPECT_EQ(numbered->RawData, L"");
    EXPECT_EQ(numbered->FileName, L"");
    EXPECT_TRUE(numbered->Enabled);
    const auto* longOne = Find(list, L"HKCU", kUserRun.targetPrefix + longName);
    ASSERT_NE(longOne, nullptr);
    EXPECT_FALSE(longOne->Enabled);
}

TEST_F(RunKeyTest, MissingKeyContributesNothing)
{
    TAutorunList list;
    ReadRunKey(HKEY_CURRENT_USER, L"\\Software\\Vornetta\\No Such Run", list);
    ReadRunKey(nullptr, kRunKey, list);
    // One list went through both calls, so this covers the absent key and the null root.
    EXPECT_TRUE(list.empty());
}

TEST(MakeStartupApprovedTest, StampsTheCurrentUtcTime)
{
    for (const bool enabled : {true, false}) {
        const auto before = UtcNow();
        const auto record = MakeStartupApproved(enabled);
        const auto after = UtcNow();
        const Bytes bytes(record.begin(), record.end());
        EXPECT_EQ(bytes[0], enabled ? 2 : 3);
        // Parentheses matter: Bytes(3, 0) is three zeros, while braces would make the two bytes 3
        // and 0.
        EXPECT_EQ(Bytes(bytes.begin() + 1, bytes.begin() + 4), Bytes(3, 0));
        // The clock is read to the millisecond.
        EXPECT_GE(RecordTime(bytes), before - before % 10000);
        EXPECT_LE(RecordTime(bytes), after);
    }
}

}  // namespace
}  // namespace vornetta
