/*
 * Splits full registry paths into root key, key path and value name, and translates root keys to
 * and from their names. The parameterised test gives ParseFullPath outputs that already hold old
 * data, so it also shows what a failure leaves behind. The name tests go both ways through one
 * table and then try texts that must give 0, the answer for no known root.
 */
#include "core/registry_path.h"

#include <gtest/gtest.h>

namespace vornetta {
namespace {

struct ParseCase {
    std::wstring_view text;
    bool parsed;
    RootKeyId rootKey;
    std::wstring_view key;
    std::wstring_view name;
};

class ParseFullPathTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseFullPathTest, SplitsRootKeyPathAndName)
{
    const auto& c = GetParam();
    RootKeyId rootKey = 0xDEADBEEF;  // must stay untouched when parsing fails
    // Unlike the root key, both texts are emptied on failure: the failing cases all ask for empty
    // ones.
    std::wstring key = L"stale key";
    std::wstring name = L"stale name";
    EXPECT_EQ(ParseFullPath(c.text, rootKey, key, name), c.parsed);
    EXPECT_EQ(rootKey, c.parsed ? c.rootKey : 0xDEADBEEF);
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(name, c.name);
}

// The first backslash ends the root and the last one starts the name, so at least two are needed:
// HKCU\Software fails, while two backslashes alone parse as an unknown root with empty texts. What
// lies between is kept as it is, doubled backslashes included.
INSTANTIATE_TEST_SUITE_P(
    Examples, ParseFullPathTest,
    testing::Values(
        ParseCase{L"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\OneDrive", true, kHkeyLocalMachine,
                  L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", L"OneDrive"},
        ParseCase{L"HKEY_LOCAL_MACHINE\\Software\\Run\\A", true, kHkeyLocalMachine, L"Software\\Run", L"A"},
        ParseCase{L"hkcu\\Software\\X", true, kHkeyCurrentUser, L"Software", L"X"},
        ParseCase{L"HkEy_UsErS\\S-1-5-18\\V", true, kHkeyUsers, L"S-1-5-18", L"V"},
        // No short name exists for HKEY_CURRENT_CONFIG: unknown root, still parsed.
        ParseCase{L"HKCC\\System\\V", true, 0, L"System", L"V"},
        ParseCase{L"HKCU\\Software\\\\Vendor\\V", true, kHkeyCurrentUser, L"Software\\\\Vendor", L"V"},
        ParseCase{L"HKCU\\Software\\Vendor\\", true, kHkeyCurrentUser, L"Software\\Vendor", L""},
        ParseCase{L"HKCU\\\\Name", true, kHkeyCurrentUser, L"", L"Name"},
        ParseCase{L"\\\\", true, 0, L"", L""},
        ParseCase{L"HKCU\\Software", false, 0, L"", L""},
        ParseCase{L"HKCU\\", false, 0, L"", L""},
        ParseCase{L"HKCU", false, 0, L"", L""},
        ParseCase{L"", false, 0, L"", L""}));

TEST(ParseFullPathTest, KeepsNulCharactersAndLongTextsAsData)
{
    RootKeyId rootKey = 0;
    std::wstring key;
    std::wstring name;
    // The length, 4 + 1 + 9 + 1 + 5 = 20, keeps the text from being cut at its first NUL.
    const std::wstring withNul(L"HKCU\\Soft\0ware\\Na\0me", 20);
    ASSERT_TRUE(ParseFullPath(withNul, rootKey, key, name));
    EXPECT_EQ(key, std::wstring(L"Soft\0ware", 9));
    EXPECT_EQ(name, std::wstring(L"Na\0me", 5));

    const std::wstring longKey(100000, L'k');
    ASSERT_TRUE(ParseFullPath(L"HKLM\\" + longKey + L"\\v", rootKey, key, name));
    EXPECT_EQ(rootKey, kHkeyLocalMachine);
    EXPECT_EQ(key, longKey);
}

TEST(RootKeyNameTest, LongAndShortNames)
{
    struct Case {
        RootKeyId rootKey;
        std::wstring_view longName;
        std::wstring_view shortName;
    };
    // Known root keys without a short name give the long one in both forms; numbers outside the
    // table give empty texts.
    const Case cases[] = {
        {kHkeyClassesRoot, L"HKEY_CLASSES_ROOT", L"HKCR"},
        {kHkeyCurrentUser, L"HKEY_CURRENT_USER", L"HKCU"},
        {kHkeyLocalMachine, L"HKEY_LOCAL_MACHINE", L"HKLM"},
        {kHkeyUsers, L"HKEY_USERS", L"HKU"},
        {kHkeyPerformanceData, L"HKEY_PERFORMANCE_DATA", L"HKEY_PERFORMANCE_DATA"},
        {kHkeyCurrentConfig, L"HKEY_CURRENT_CONFIG", L"HKEY_CURRENT_CONFIG"},
        {kHkeyDynData, L"HKEY_DYN_DATA", L"HKEY_DYN_DATA"},
        {0, L"", L""},
        {0x80000007, L"", L""},
        {0x00000002, L"", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.rootKey);
        EXPECT_EQ(RootKeyName(c.rootKey, false), c.longName);
        EXPECT_EQ(RootKeyName(c.rootKey, true), c.shortName);
        // An empty name leads back to 0, not to a number such as 0x80000007, so the way back is
        // tried for known roots alone.
        if (!c.longName.empty()) {
            EXPECT_EQ(RootKeyFromName(c.longName), c.rootKey);
            EXPECT_EQ(RootKeyFromName(c.shortName), c.rootKey);
        }
    }
}

TEST(RootKeyNameTest, NamesOutsideTheTableGiveNone)
{
    for (std::wstring_view text : {L"", L"HKC", L"HKCU ", L" HKCU", L"HKEY_CURRENT_USERS", L"HKCC", L"HKPD",
                                   L"\u0130KLM"}) {
        EXPECT_EQ(RootKeyFromName(text), 0u) << testing::PrintToString(std::wstring(text));
    }
    // The fifth character is a NUL, which must count as a difference and not end the text.
    EXPECT_EQ(RootKeyFromName(std::wstring(L"HKCU\0", 5)), 0u);
}

}  // namespace
}  // namespace vornetta
