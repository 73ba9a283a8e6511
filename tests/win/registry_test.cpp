/*
 * Runs TReg against the real registry, each test below a key of its own, and checks it with plain
 * Win32 calls so that an error shared by TReg's reading and writing cannot hide. The raw helpers
 * plant data that TReg's typed writers would not produce and read back exact bytes and types. Two
 * tests use an enumeration hook to change the key in the middle of a read, as another program
 * might. Some tests work below HKEY_LOCAL_MACHINE, so the run needs the right to write there.
 */
#include "win/registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vornetta {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The parent of all the tests' keys; each test adds its own name below it.
constexpr wchar_t kTestKey[] = L"Software\\VornettaTests";

// Test names are C++ identifiers in plain ASCII here, so widening them character by character is
// enough.
std::wstring TestName()
{
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    return std::wstring(name.begin(), name.end());
}

// Every test works below its own key, removed before and after with the plain Win32 calls.
class RegistryTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The key's path is built before Wipe, which works on key_. Wiping at the start clears
        // what an interrupted run may have left.
        key_ = std::wstring(kTestKey) + L"\\" + TestName();
        Wipe();
    }
    void TearDown() override { Wipe(); }

    // Covers both roots, since the Wow6432Node test looks for the same path in HKEY_LOCAL_MACHINE.
    // A key that is not there makes the call fail, and that result is ignored on purpose.
    void Wipe() const
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, key_.c_str());
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, key_.c_str());
    }

    // Gives null when the key cannot be opened; otherwise the caller has to close the handle. The
    // view chooses between the 64-bit and the 32-bit registry.
    static HKEY OpenRaw(HKEY root, const std::wstring& path, REGSAM view = KEY_WOW64_64KEY)
    {
        HKEY key = nullptr;
        return RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | view, &key) == ERROR_SUCCESS ? key : nullptr;
    }

    // Closes the handle it opened and answers from the pointer alone, which is compared but no
    // longer used.
    static bool KeyExists(HKEY root, const std::wstring& path, REGSAM view = KEY_WOW64_64KEY)
    {
        const HKEY key = OpenRaw(root, path, view);
        if (key) RegCloseKey(key);
        return key != nullptr;
    }

    static bool ValueExists(HKEY root, const std::wstring& path, const wchar_t* name)
    {
        // With no buffer and no size asked for, the call just reports whether the value is there,
        // so empty data and any type count as present.
        return RegGetValueW(root, path.c_str(), name, RRF_RT_ANY, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    }

    // Writes the given type and byte count as they are, which is how the tests plant unterminated
    // or odd-length strings. It returns void because ASSERT_EQ needs that, and a failed assertion
    // leaves this helper, not the test that called it.
    static void SetRaw(HKEY root, const std::wstring& path, const wchar_t* name, DWORD type, const void* data,
                       DWORD size)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_WRITE | KEY_WOW64_64KEY, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
        RegCloseKey(key);
    }

    // An empty result can mean a missing key, a missing value or a value without data, so a test
    // that expects empty data also has to ask ValueExists. The type is left as it was when the key
    // does not open.
    static Bytes RawBinary(HKEY root, const std::wstring& path, const wchar_t* name, DWORD& type)
    {
        // Not RegGetValueW: it expands and terminates strings.
        HKEY key = nullptr;
        if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS) return {};
        // Room for the small values of these tests; a longer one makes the query fail with
        // ERROR_MORE_DATA and comes back empty.
        Bytes data(4096);
        DWORD size = static_cast<DWORD>(data.size());
        const LSTATUS status = RegQueryValueExW(key, name, nullptr, &type, data.data(), &size);
        RegCloseKey(key);
        if (status != ERROR_SUCCESS) return {};
        // The query has set size to the bytes really stored, so the spare room is cut off.
        data.resize(size);
        return data;
    }

    std::wstring key_;
};

TEST_F(RegistryTest, WriteBinaryCreatesMissingKeysAndWritesExactLength)
{
    // Three levels are missing below a key that is itself missing, so one write has to create the
    // whole path.
    const auto deep = key_ + L"\\a\\b\\c";
    ASSERT_FALSE(KeyExists(HKEY_CURRENT_USER, key_));
    const Bytes record{2, 0, 0, 0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    TReg::WriteBinary(HKEY_CURRENT_USER, deep, L"Record", record);
    DWORD type = 0;
    EXPECT_EQ(RawBinary(HKEY_CURRENT_USER, deep, L"Record", type), record);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(TReg::ReadBinary(HKEY_CURRENT_USER, deep, L"Record"), record);

    TReg::WriteBinary(HKEY_CURRENT_USER, deep, L"Empty", {});
    // Needed before the next check, because RawBinary gives empty bytes for a missing value too.
    EXPECT_TRUE(ValueExists(HKEY_CURRENT_USER, deep, L"Empty"));
    EXPECT_EQ(RawBinary(HKEY_CURRENT_USER, deep, L"Empty", type), Bytes{});
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
}

// Data put back as it was read: a string without its terminating NUL stays without one, whatever
// lies after it in memory, and so does one of an odd length.
TEST_F(RegistryTest, WriteValueWritesAStringsBytesExactlyWhateverFollowsThem)
{
    // "C:\x" in UTF-16, 8 bytes, followed by zeros. A write that looked past its given size would
    // find a terminator there and store 10 bytes instead of 8.
    const Bytes memory{'C', 0, ':', 0, '\\', 0, 'x', 0, 0, 0, 0, 0};
    for (const DWORD type : {REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ}) {
        // 8 is the four characters without a NUL, 7 cuts the last character in half, and 10 takes
        // one NUL along.
        for (const std::size_t size : {std::size_t{8}, std::size_t{7}, std::size_t{10}}) {
            const std::span<const std::uint8_t> data(memory.data(), size);
            ASSERT_EQ(TReg::WriteValue(HKEY_CURRENT_USER, key_, L"Value", type, data), ERROR_SUCCESS);
            DWORD read = REG_NONE;
            EXPECT_EQ(RawBinary(HKEY_CURRENT_USER, key_, L"Value", read), Bytes(data.begin(), data.end()))
                << type << " " << size;
            EXPECT_EQ(read, type);
        }
    }
}

TEST_F(RegistryTest, ReadsGiveTheirDefaultsForMissingKeysAndValues)
{
    const auto missingKey = key_ + L"\\missing";
    // This write creates the key, so that the second pair below meets an existing key without the
    // value, and not a second missing key.
    TReg::WriteInteger(HKEY_CURRENT_USER, key_, L"Present", 7);
    for (const auto& [path, name] : {std::pair{missingKey, L"Any"}, std::pair{key_, L"Missing"}}) {
        SCOPED_TRACE(testing::Message() << "name " << testing::PrintToString(std::wstring(name)));
        EXPECT_EQ(TReg::ReadBinary(HKEY_CURRENT_USER, path, name), Bytes{});
        // Both defaults are tried, so a fixed answer of either kind would fail.
        EXPECT_TRUE(TReg::ReadBool(HKEY_CURRENT_USER, path, name, true));
        EXPECT_FALSE(TReg::ReadBool(HKEY_CURRENT_USER, path, name, false));
        EXPECT_EQ(TReg::ReadInteger(HKEY_CURRENT_USER, path, name, -5), -5);
        EXPECT_EQ(TReg::ReadString(HKEY_CURRENT_USER, path, name, L"dflt"), L"dflt");
    }
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, missingKey)) << "reading must never create a key";
}

TEST_F(RegistryTest, NumbersAndBooleansReadOnlyFromDwords)
{
    TReg::WriteInteger(HKEY_CURRENT_USER, key_, L"Negative", -123456);
    TReg::WriteInteger(HKEY_CURRENT_USER, key_, L"Zero", 0);
    TReg::WriteString(HKEY_CURRENT_USER, key_, L"Text", L"1");
    // The bytes would make 1 as a number, but the type is not REG_DWORD and there are two bytes
    // instead of four.
    const std::uint8_t shortData[2] = {1, 0};
    SetRaw(HKEY_CURRENT_USER, key_, L"Short", REG_BINARY, shortData, sizeof shortData);

    DWORD type = 0;
    EXPECT_EQ(RawBinary(HKEY_CURRENT_USER, key_, L"Negative", type).size(), 4u);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(TReg::ReadInteger(HKEY_CURRENT_USER, key_, L"Negative", 0), -123456);
    // Any nonzero number is true, a negative one included. Here and in the next line the default
    // is the opposite of the expected answer, so the answer must come from the value.
    EXPECT_TRUE(TReg::ReadBool(HKEY_CURRENT_USER, key_, L"Negative", false));
    EXPECT_FALSE(TReg::ReadBool(HKEY_CURRENT_USER, key_, L"Zero", true));
    // A text "1" is not converted: the default 9 comes back, as it does for the short binary
    // value.
    EXPECT_EQ(TReg::ReadInteger(HKEY_CURRENT_USER, key_, L"Text", 9), 9);
    EXPECT_EQ(TReg::ReadInteger(HKEY_CURRENT_USER, key_, L"Short", 9), 9);
    EXPECT_TRUE(TReg::ReadBool(HKEY_CURRENT_USER, key_, L"Text", true));
}

TEST_F(RegistryTest, StringsAreStoredWithTheirNulAndReadUnexpandedUpToTheFirstNul)
{
    TReg::WriteString(HKEY_CURRENT_USER, key_, L"Korean", L"\uc548\ub155 Vornetta");
    DWORD type = 0;
    const auto raw = RawBinary(HKEY_CURRENT_USER, key_, L"Korean", type);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // Two Korean characters, a space and eight letters make 11, plus the NUL, at two bytes each:
    // 24 bytes.
    EXPECT_EQ(raw.size(), (11u + 1u) * 2u);
    EXPECT_EQ(TReg::ReadString(HKEY_CURRENT_USER, key_, L"Korean", L""), L"\uc548\ub155 Vornetta");

    const wchar_t expandable[] = L"%SystemRoot%\\app.exe";
    // sizeof counts the literal's NUL, so this value is stored properly terminated.
    SetRaw(HKEY_CURRENT_USER, key_, L"Expand", REG_EXPAND_SZ, expandable, sizeof expandable);
    EXPECT_EQ(TReg::ReadString(HKEY_CURRENT_USER, key_, L"Expand", L""), L"%SystemRoot%\\app.exe");

    // The stored data runs on past the inner NUL; the read has to stop there and drop "second".
    const wchar_t twoParts[] = L"first\0second";
    SetRaw(HKEY_CURRENT_USER, key_, L"Nul", REG_SZ, twoParts, sizeof twoParts);
    EXPECT_EQ(TReg::ReadString(HKEY_CURRENT_USER, key_, L"Nul", L""), L"first");

    const wchar_t unterminated[] = L"abc";
    // Three characters are 6 bytes, which leaves the terminating NUL out; the read has to end by
    // the size alone.
    SetRaw(HKEY_CURRENT_USER, key_, L"Bare", REG_SZ, unterminated, 3 * sizeof(wchar_t));
    EXPECT_EQ(TReg::ReadString(HKEY_CURRENT_USER, key_, L"Bare", L""), L"abc");

    // Three bytes hold one and a half characters. The first two, 0x61 and 0x62, are the
    // little-endian character 0x6261, and the odd third byte is dropped.
    SetRaw(HKEY_CURRENT_USER, key_, L"Odd", REG_SZ, "ab\0", 3);
    EXPECT_EQ(TReg::ReadString(HKEY_CURRENT_USER, key_, L"Odd", L""), L"\u6261");

    TReg::WriteInteger(HKEY_CURRENT_USER, key_, L"Number", 5);
    // A number is not turned into text: a value of another type gives the default.
    EXPECT_EQ(TReg::ReadString(HKEY_CURRENT_USER, key_, L"Number", L"dflt"), L"dflt");

    // The empty name addresses the key's default value, in writing and in reading.
    TReg::WriteString(HKEY_CURRENT_USER, key_, L"", L"default value");
    EXPECT_EQ(TReg::ReadString(HKEY_CURRENT_USER, key_, L"", L""), L"default value");
}

TEST_F(RegistryTest, NameListsAreClearedAndFilledInRegistryOrder)
{
    // The list starts filled, so that a read of a missing key is seen to clear it and not just to
    // return 0.
    std::vector<std::wstring> names{L"stale", L"names"};
    EXPECT_EQ(TReg::ReadValueNames(HKEY_CURRENT_USER, key_ + L"\\missing", names), 0);
    EXPECT_TRUE(names.empty());
    names = {L"stale"};
    EXPECT_EQ(TReg::ReadKeyNames(HKEY_CURRENT_USER, key_ + L"\\missing", names), 0);
    EXPECT_TRUE(names.empty());

    // 16383 characters is the longest value name the registry allows, so a shorter name buffer in
    // the reader would fail here.
    const std::wstring longName(16383, L'v');
    for (const auto* name : {L"Zeta", L"alpha", L"\uc2dc\uc791"}) TReg::WriteString(HKEY_CURRENT_USER, key_, name, L"");
    TReg::WriteString(HKEY_CURRENT_USER, key_, longName, L"");
    TReg::WriteInteger(HKEY_CURRENT_USER, key_ + L"\\Sub1", L"x", 1);
    // Creates Sub2 on the way. Deeper lies one level further down and must not show up among the
    // key names.
    TReg::WriteInteger(HKEY_CURRENT_USER, key_ + L"\\Sub2\\Deeper", L"x", 1);

    // The expected order comes from a raw enumeration, not from the order of the writes, since the
    // registry does not promise to keep that.
    std::vector<std::wstring> expected;
    const HKEY raw = OpenRaw(HKEY_CURRENT_USER, key_);
    ASSERT_NE(raw, nullptr);
    std::wstring buffer(32768, L'\0');
    for (DWORD i = 0;; ++i) {
        // Set anew on each pass: the call overwrites it with the length of the name found, which
        // would be too small for a longer name after it.
        DWORD length = static_cast<DWORD>(buffer.size());
        if (RegEnumValueW(raw, i, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        expected.emplace_back(buffer.data(), length);
    }
    RegCloseKey(raw);
    // Three short names and the long one. It also catches a raw enumeration that stopped early on
    // an error, since the loop ends on any failure.
    ASSERT_EQ(expected.size(), 4u);

    names = {L"stale"};
    EXPECT_EQ(TReg::ReadValueNames(HKEY_CURRENT_USER, key_, names), 4);
    EXPECT_EQ(names, expected);
    EXPECT_EQ(TReg::ReadKeyNames(HKEY_CURRENT_USER, key_, names), 2);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Sub1", L"Sub2"}));
}

// One pass gives what a read per name gives: every value in the registry's order, with its type
// and data, the longest name and large data included.
TEST_F(RegistryTest, ValuesWithTheirDataComeInOnePassAsReadOneByOne)
{
    // One stale entry, to show that a missing key empties the list.
    std::vector<TRegValue> values(1);
    EXPECT_EQ(TReg::ReadValues(HKEY_CURRENT_USER, key_ + L"\\missing", values), 0);
    EXPECT_TRUE(values.empty());

    const std::wstring longName(16383, L'v');
    // 100000 characters and the NUL take 200,002 bytes, far more than the other values in the key.
    const std::wstring longText(100000, L'x');
    TReg::WriteString(HKEY_CURRENT_USER, key_, L"Zeta", L"\"C:\\App\\zeta.exe\" /tray");
    TReg::WriteString(HKEY_CURRENT_USER, key_, L"", L"default value");
    TReg::WriteInteger(HKEY_CURRENT_USER, key_, L"\uc2dc\uc791", 7);
    TReg::WriteBinary(HKEY_CURRENT_USER, key_, L"Empty", {});
    TReg::WriteString(HKEY_CURRENT_USER, key_, longName, longText);
    // Twelve bytes of UTF-16: "%A%", a NUL, "b" and another NUL. As text it has to end at the
    // first NUL and keep its percent signs.
    SetRaw(HKEY_CURRENT_USER, key_, L"Expand", REG_EXPAND_SZ, "%\0A\0%\0\0\0b\0\0\0", 12);

    std::vector<std::wstring> names;
    // Both counts are asserted, not just expected, because the loop below indexes values by the
    // length of names.
    ASSERT_EQ(TReg::ReadValueNames(HKEY_CURRENT_USER, key_, names), 6);
    ASSERT_EQ(TReg::ReadValues(HKEY_CURRENT_USER, key_, values), 6);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto& value = values[i];
        EXPECT_EQ(value.Name, names[i]);
        EXPECT_EQ(value.Data, TReg::ReadBinary(HKEY_CURRENT_USER, key_, names[i])) << i;
        // Values that are not strings give "none" on both sides, so the two ways of reading also
        // have to agree on what counts as text.
        EXPECT_EQ(RegValueText(value, L"none"), TReg::ReadString(HKEY_CURRENT_USER, key_, names[i], L"none")) << i;
    }
    // Returns a copy of the value. The name has to be one written above, as the search result is
    // used without a check.
    const auto find = [&](std::wstring_view name) {
        return *std::find_if(values.begin(), values.end(), [&](const TRegValue& v) { return v.Name == name; });
    };
    EXPECT_EQ(RegValueText(find(longName), L""), longText);
    EXPECT_EQ(RegValueText(find(L"Expand"), L""), L"%A%");
    EXPECT_EQ(find(L"\uc2dc\uc791").Type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(RegValueText(find(L"\uc2dc\uc791"), L"none"), L"none");
}

// Another program writing between the size query and the read: a value that gets data, or one
// added, where every value of the key had none (so no data buffer was needed), is read whole.
TEST_F(RegistryTest, AValueWrittenWhileTheKeyIsReadComesInWhole)
{
    const std::vector<std::uint8_t> written(40, 0xA5);
    // "Grows" is there without data and gets some during the read; with "Other", the value named
    // Grows is added beside an existing one.
    for (const wchar_t* before : {L"Grows", L"Other"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(before)));
        // Clears the key between the two cases, so that the count at the end holds for each.
        RegDeleteTreeW(HKEY_CURRENT_USER, key_.c_str());
        TReg::WriteBinary(HKEY_CURRENT_USER, key_, before, {});
        bool wrote = false;
        SetEnumerationHook([&](DWORD) {
            // The flag is set before the write, so it happens once, on the hook's first call, and
            // later calls leave the key alone.
            if (std::exchange(wrote, true)) return;
            TReg::WriteBinary(HKEY_CURRENT_USER, key_, L"Grows", written);
        });
        std::vector<TRegValue> values;
        TReg::ReadValues(HKEY_CURRENT_USER, key_, values);
        // The hook refers to locals of this pass of the loop, so it has to be taken out before
        // they go.
        SetEnumerationHook({});
        // Without this, a read that did not call the hook would leave the race untested.
        EXPECT_TRUE(wrote);
        const auto grown = std::find_if(values.begin(), values.end(), [](const TRegValue& v) { return v.Name == L"Grows"; });
        ASSERT_NE(grown, values.end());
        EXPECT_EQ(grown->Data, written);
        // Grows alone in the first case, Other and Grows in the second.
        EXPECT_EQ(values.size(), std::wstring_view(before) == L"Grows" ? 1u : 2u);
    }
}

// Another program deleting a value or key the reading has passed, while the key is read: those
// after it move one index down, and none of them is missed.
TEST_F(RegistryTest, AnEntryDeletedWhileTheKeyIsReadMakesNoOtherMissing)
{
    // The three readers are each reduced to a list of names, so one table and one expectation
    // serve them all.
    const auto readValues = [&] {
        std::vector<TRegValue> values;
        TReg::ReadValues(HKEY_CURRENT_USER, key_, values);
        std::vector<std::wstring> names;
        for (const auto& value : values) names.push_back(value.Name);
        return names;
    };
    const auto readValueNames = [&] {
        std::vector<std::wstring> names;
        TReg::ReadValueNames(HKEY_CURRENT_USER, key_, names);
        return names;
    };
    const auto readKeyNames = [&] {
        std::vector<std::wstring> names;
        TReg::ReadKeyNames(HKEY_CURRENT_USER, key_, names);
        return names;
    };
    const struct {
        const char* Reading;
        std::function<std::vector<std::wstring>()> Read;
        // Says whether A, B and C are made as subkeys or as values, and so also how A is deleted.
        bool Keys;
    } cases[] = {{"values", readValues, false}, {"value names", readValueNames, false}, {"key names", readKeyNames, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Reading);
        // The case before has left B and C behind, so each one starts from an empty key.
        RegDeleteTreeW(HKEY_CURRENT_USER, key_.c_str());
        for (const wchar_t* name : {L"A", L"B", L"C"}) {
            if (c.Keys) {
                TReg::WriteInteger(HKEY_CURRENT_USER, key_ + L"\\" + name, L"v", 1);
            } else {
                TReg::WriteInteger(HKEY_CURRENT_USER, key_, name, 1);
            }
        }
        bool deleted = false;
        SetEnumerationHook([&](DWORD index) {
            // At index 1 the entry A at index 0 has been passed. Deleting it moves B to 0 and C to
            // 1, so a reader that simply went on at 1 would get C and miss B.
            if (index != 1 || std::exchange(deleted, true)) return;
            if (c.Keys) {
                RegDeleteTreeW(HKEY_CURRENT_USER, (key_ + L"\\A").c_str());
            } else {
                TReg::RemoveValue(HKEY_CURRENT_USER, key_, L"A");
            }
        });
        const auto names = c.Read();
        SetEnumerationHook({});
        EXPECT_TRUE(deleted);
        // The list is that of the key after the deletion: A is gone although the reading had
        // passed it, and B and C each come once.
        EXPECT_EQ(names, (std::vector<std::wstring>{L"B", L"C"}));
    }
}

TEST_F(RegistryTest, IsKeyAndTheLeadingBackslash)
{
    EXPECT_FALSE(TReg::IsKey(HKEY_CURRENT_USER, key_));
    // The path starts with a backslash, yet the raw check below finds the key at the plain path:
    // the leading backslash is dropped.
    TReg::WriteInteger(HKEY_CURRENT_USER, L"\\" + key_, L"x", 1);
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, key_));
    EXPECT_TRUE(TReg::IsKey(HKEY_CURRENT_USER, key_));
    EXPECT_TRUE(TReg::IsKey(HKEY_CURRENT_USER, L"\\" + key_));
    EXPECT_EQ(TReg::ReadInteger(HKEY_CURRENT_USER, L"\\" + key_, L"x", 0), 1);
    // x exists, but as a value, and a value is no key.
    EXPECT_FALSE(TReg::IsKey(HKEY_CURRENT_USER, key_ + L"\\x"));
}

TEST_F(RegistryTest, DeleteRemovesAWholeSubkeyTreeOrElseAValue)
{
    TReg::WriteInteger(HKEY_CURRENT_USER, key_ + L"\\Tree\\Child\\Grandchild", L"v", 1);
    TReg::WriteInteger(HKEY_CURRENT_USER, key_ + L"\\Tree", L"v", 1);
    // Shares its first letters with the subkey Tree, so a delete that matched by prefix would take
    // it as well.
    TReg::WriteInteger(HKEY_CURRENT_USER, key_, L"Tree2", 1);
    TReg::WriteInteger(HKEY_CURRENT_USER, key_, L"Keep", 1);

    TReg::Delete(L"HKCU\\" + key_ + L"\\Tree");
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, key_ + L"\\Tree"));
    EXPECT_TRUE(ValueExists(HKEY_CURRENT_USER, key_, L"Tree2"));

    // No subkey is called Tree2, so the last part is taken as a value name. The long root name
    // works as the short one does.
    TReg::Delete(L"HKEY_CURRENT_USER\\" + key_ + L"\\Tree2");
    EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, key_, L"Tree2"));
    EXPECT_TRUE(ValueExists(HKEY_CURRENT_USER, key_, L"Keep"));

    // A trailing backslash names the default value, never the key itself.
    TReg::WriteString(HKEY_CURRENT_USER, key_, L"", L"default");
    // Gives the key a subkey that would disappear if the path were taken as the key itself.
    TReg::WriteInteger(HKEY_CURRENT_USER, key_ + L"\\Sub", L"v", 1);
    TReg::Delete(L"HKCU\\" + key_ + L"\\");
    EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, key_, L""));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, key_ + L"\\Sub"));
    EXPECT_TRUE(ValueExists(HKEY_CURRENT_USER, key_, L"Keep"));
}

TEST_F(RegistryTest, DeleteKeyAndDeleteValue)
{
    // Same is made both a subkey and a value, so each delete has to pick the right one of the two.
    TReg::WriteInteger(HKEY_CURRENT_USER, key_ + L"\\Same\\Below", L"v", 1);
    TReg::WriteInteger(HKEY_CURRENT_USER, key_, L"Same", 1);

    TReg::DeleteValue(HKEY_CURRENT_USER, key_, L"Same");
    EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, key_, L"Same"));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, key_ + L"\\Same\\Below")) << "a value delete spares the subkey";

    TReg::DeleteKey(HKEY_CURRENT_USER, key_, L"Same");
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, key_ + L"\\Same"));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, key_));

    // An empty subkey name does nothing. Passed on to the tree deletion, it would address key_
    // itself.
    TReg::DeleteKey(HKEY_CURRENT_USER, key_, L"");
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, key_));

    // Deleting below a key that did not exist leaves that key behind, empty.
    TReg::DeleteValue(HKEY_CURRENT_USER, key_ + L"\\Ghost", L"v");
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, key_ + L"\\Ghost"));
}

TEST_F(RegistryTest, Wow6432NodeIsReachedOnlyThroughItsExplicitPath)
{
    // Spelled out in full, because key_ is the path without Wow6432Node and the two must stay
    // different places.
    const auto node = L"Software\\Wow6432Node\\VornettaTests\\" + TestName();
    // Wipe covers key_ alone, so this path is cleared here and again at the end.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, node.c_str());

    TReg::WriteString(HKEY_LOCAL_MACHINE, node, L"App", L"C:\\x86\\app.exe");
    EXPECT_EQ(TReg::ReadString(HKEY_LOCAL_MACHINE, node, L"App", L""), L"C:\\x86\\app.exe");
    // The same path without the node finds nothing: access goes to the 64-bit view and is not
    // redirected.
    EXPECT_EQ(TReg::ReadString(HKEY_LOCAL_MACHINE, key_, L"App", L"none"), L"none");
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, key_));

    // In the 32-bit view Windows maps Software to Software\Wow6432Node, so key_ leads to the value
    // written above.
    const HKEY view32 = OpenRaw(HKEY_LOCAL_MACHINE, key_, KEY_WOW64_32KEY);
    ASSERT_NE(view32, nullptr) << "the 32-bit view sees the value under its own path";
    RegCloseKey(view32);

    HKEY rootKey = nullptr;
    std::wstring key;
    std::wstring valueName;
    // The parts are taken before the delete, and the read after it uses them, so Parse and Delete
    // have to mean the same value.
    ASSERT_TRUE(TReg::Parse(L"HKLM\\" + node + L"\\App", rootKey, key, valueName));
    TReg::Delete(L"HKLM\\" + node + L"\\App");
    EXPECT_EQ(TReg::ReadString(rootKey, key, valueName, L"gone"), L"gone");
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, node.c_str());
}

TEST_F(RegistryTest, ParseGivesRegistryHandles)
{
    HKEY rootKey = nullptr;
    std::wstring key;
    std::wstring name;
    ASSERT_TRUE(TReg::Parse(L"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\Tool", rootKey, key, name));
    EXPECT_EQ(rootKey, HKEY_LOCAL_MACHINE);
    EXPECT_EQ(key, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run");
    EXPECT_EQ(name, L"Tool");
    ASSERT_TRUE(TReg::Parse(L"hkcu\\a\\b", rootKey, key, name));
    EXPECT_EQ(rootKey, HKEY_CURRENT_USER);
    // The split succeeds although the root is not known, and the handle is then null. A caller has
    // to check the handle as well as the result.
    ASSERT_TRUE(TReg::Parse(L"HKCC\\a\\b", rootKey, key, name));
    EXPECT_EQ(rootKey, nullptr);
    // Set to a root the path does not name, to show that a failed parse leaves the handle alone
    // while it clears the key and the name. The path fails because nothing is left for a value
    // after the key.
    rootKey = HKEY_USERS;
    EXPECT_FALSE(TReg::Parse(L"HKLM\\Software", rootKey, key, name));
    EXPECT_EQ(rootKey, HKEY_USERS);
    EXPECT_TRUE(key.empty());
    EXPECT_TRUE(name.empty());
}

TEST_F(RegistryTest, RootKeyNamesOfHandles)
{
    EXPECT_EQ(RootKeyToStr(HKEY_USERS, true), L"HKU");
    EXPECT_EQ(RootKeyToStr(HKEY_LOCAL_MACHINE, true), L"HKLM");
    EXPECT_EQ(RootKeyToStr(HKEY_LOCAL_MACHINE, false), L"HKEY_LOCAL_MACHINE");
    // This root has no short form, so the long one comes back even when the short one is asked
    // for.
    EXPECT_EQ(RootKeyToStr(HKEY_CURRENT_CONFIG, true), L"HKEY_CURRENT_CONFIG");
    EXPECT_EQ(RootKeyToStr(nullptr, true), L"");
    // In a 64-bit program HKEY_LOCAL_MACHINE is 0xFFFFFFFF80000002. This handle has zeros in its
    // upper half, so it is another value and gets no name.
    EXPECT_EQ(RootKeyToStr(reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002u)), true), L"")
        << "only the sign-extended handle is the predefined key";
    EXPECT_EQ(StrToRootKey(L"HKCU"), HKEY_CURRENT_USER);
    // The case of the letters does not matter, and long names are accepted beside short ones.
    EXPECT_EQ(StrToRootKey(L"hkey_classes_root"), HKEY_CLASSES_ROOT);
    EXPECT_EQ(StrToRootKey(L"HKCC"), nullptr);
}

TEST_F(RegistryTest, BadInputGivesDefaultsAndTouchesNothing)
{
    // A null handle, one that looks like a predefined root but is compared with none here, and an
    // ordinary number that was not opened as a key.
    const HKEY invalidRoots[] = {nullptr, reinterpret_cast<HKEY>(static_cast<LONG_PTR>(0x80000009)),
                                 reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x1234))};
    std::vector<std::wstring> names{L"x"};
    for (const HKEY root : invalidRoots) {
        EXPECT_FALSE(TReg::IsKey(root, L"Software"));
        EXPECT_EQ(TReg::ReadBinary(root, L"Software", L"x"), Bytes{});
        EXPECT_EQ(TReg::ReadInteger(root, L"Software", L"x", 3), 3);
        EXPECT_EQ(TReg::ReadString(root, L"Software", L"x", L"d"), L"d");
        EXPECT_EQ(TReg::ReadKeyNames(root, L"Software", names), 0);
        EXPECT_TRUE(names.empty());
        // These two give no result to check; what counts is that they return and the test goes on.
        TReg::WriteString(root, L"Software\\VornettaTests", L"x", L"y");
        TReg::DeleteKey(root, L"Software", L"VornettaTests");
    }
    TReg::Delete(L"HKCC\\Software\\x");
    // The path has a root and one part and no value name, so it does not parse. Taking it as a key
    // would remove the user's whole Software tree, which is what the check below looks for.
    TReg::Delete(L"HKCU\\Software");
    TReg::Delete(L"");
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, L"Software"));

    // A NUL inside a name would address a shorter, different name: nothing is read or written.
    TReg::WriteString(HKEY_CURRENT_USER, key_, L"Real", L"value");
    // The length is given because the constructor would otherwise stop at the NUL: four
    // characters, the NUL and four more make 9.
    const std::wstring nulName(L"Real\0Fake", 9);
    EXPECT_EQ(TReg::ReadString(HKEY_CURRENT_USER, key_, nulName, L"d"), L"d");
    TReg::DeleteValue(HKEY_CURRENT_USER, key_, nulName);
    TReg::Delete(L"HKCU\\" + key_ + L"\\" + nulName);
    TReg::WriteString(HKEY_CURRENT_USER, key_, nulName, L"overwritten");
    EXPECT_EQ(TReg::ReadString(HKEY_CURRENT_USER, key_, L"Real", L""), L"value");
    // Cut at the NUL, this path would be Software, and the call would remove the parent key of all
    // these tests.
    TReg::DeleteKey(HKEY_CURRENT_USER, std::wstring(L"Software\0X", 10), L"VornettaTests");
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, key_));

    // Longer than the registry allows for a key name (255 characters) or a value name (16383), so
    // the calls must fail cleanly.
    const std::wstring huge(70000, L'k');
    EXPECT_EQ(TReg::ReadString(HKEY_CURRENT_USER, huge, huge, L"d"), L"d");
    TReg::WriteString(HKEY_CURRENT_USER, key_ + L"\\" + huge, L"x", L"y");
    // The write with the long path must not have left a subkey behind.
    EXPECT_EQ(TReg::ReadKeyNames(HKEY_CURRENT_USER, key_, names), 0);
    EXPECT_FALSE(TReg::IsKey(HKEY_CURRENT_USER, huge));
}

}  // namespace
}  // namespace vornetta
