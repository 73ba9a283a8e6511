/*
 * Checks how the installation identifier is made, stored and read back, using the real TUID value
 * under the user's registry key. The fixture deletes that value before and after a test, so a test
 * starts without an identifier. New identifiers are checked against local clock readings taken
 * just before and after the call, while values already stored must come back untouched.
 */
#include "win/installation_id.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cwctype>
#include <string>

#include "win/registry.h"

namespace vornetta {
namespace {

constexpr wchar_t kKey[] = L"Software\\Tessarin";

// Lower-case digits are refused, while an empty text passes, so callers check the length first.
bool IsUpperHex(std::wstring_view text)
{
    for (const wchar_t c : text) {
        if (!((c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F'))) return false;
    }
    return true;
}

// Gives -1 for anything but digits, which no date part can equal. The text must reach pos + count;
// the length check in ExpectIdentifierForm sees to that.
int Number(const std::wstring& id, std::size_t pos, std::size_t count)
{
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (!std::iswdigit(id[i])) return -1;
    }
    return std::stoi(id.substr(pos, count));
}

// Checks the 32-character form against the local clock read around its making.
void ExpectIdentifierForm(const std::wstring& id, const SYSTEMTIME& before, const SYSTEMTIME& after)
{
    ASSERT_EQ(id.size(), 32u) << testing::PrintToString(id);
    EXPECT_TRUE(IsUpperHex(id.substr(0, 8)) && IsUpperHex(id.substr(14, 4)) && IsUpperHex(id.substr(24, 8)))
        << testing::PrintToString(id);
    // The hexadecimal groups stay below a limit: at most 7FFFFFFE for the eight-digit ones and
    // FFFE for the four-digit one.
    EXPECT_LT(std::stoul(id.substr(0, 8), nullptr, 16), 2147483647ul);
    EXPECT_LT(std::stoul(id.substr(14, 4), nullptr, 16), 65535ul);
    EXPECT_LT(std::stoul(id.substr(24, 8), nullptr, 16), 2147483647ul);
    const int year = Number(id, 8, 2), month = Number(id, 10, 2), day = Number(id, 12, 2);
    // If midnight passes between the two readings, the stamp may belong to either day, so date and
    // time are not compared.
    const bool sameDay = before.wDay == after.wDay;
    if (sameDay) {
        EXPECT_EQ(year, before.wYear % 100);
        EXPECT_EQ(month, before.wMonth);
        EXPECT_EQ(day, before.wDay);
    }
    // The time stands at positions 18 to 23: 130509 gives 13 * 3600 + 5 * 60 + 9 = 47109.
    const int seconds = Number(id, 18, 2) * 3600 + Number(id, 20, 2) * 60 + Number(id, 22, 2);
    const int from = before.wHour * 3600 + before.wMinute * 60 + before.wSecond;
    const int to = after.wHour * 3600 + after.wMinute * 60 + after.wSecond;
    if (sameDay) {
        EXPECT_GE(seconds, from) << testing::PrintToString(id);
        EXPECT_LE(seconds, to) << testing::PrintToString(id);
    }
}

class InstallationIdTest : public testing::Test {
protected:
    void SetUp() override { TReg::DeleteValue(HKEY_CURRENT_USER, kKey, L"TUID"); }
    void TearDown() override { TReg::DeleteValue(HKEY_CURRENT_USER, kKey, L"TUID"); }
};

TEST_F(InstallationIdTest, MadeOnceThenReadUnchanged)
{
    SYSTEMTIME before{}, after{};
    GetLocalTime(&before);
    const std::wstring id = GetTUID();
    GetLocalTime(&after);
    ExpectIdentifierForm(id, before, after);
    EXPECT_EQ(TReg::ReadString(HKEY_CURRENT_USER, kKey, L"TUID", L"?"), id);
    EXPECT_EQ(GetTUID(), id);
    EXPECT_EQ(GetTUID(), id);
}

TEST_F(InstallationIdTest, NewIdentifiersDiffer)
{
    SYSTEMTIME before{}, after{};
    GetLocalTime(&before);
    const std::wstring first = CreateTUID();
    const std::wstring second = CreateTUID();
    GetLocalTime(&after);
    ExpectIdentifierForm(first, before, after);
    ExpectIdentifierForm(second, before, after);
    // Only the first and last eight digits are compared, since two identifiers made in the same
    // second share their date and time.
    EXPECT_NE(first.substr(0, 8) + first.substr(24), second.substr(0, 8) + second.substr(24));
}

TEST_F(InstallationIdTest, StoredValueOfAnyFormIsUsedAsItIs)
{
    // An empty stored text counts as an identifier too and must not be replaced by a new one.
    for (const std::wstring stored : {L"not an identifier at all", L"", L"\u00e9\uac00"}) {
        TReg::WriteString(HKEY_CURRENT_USER, kKey, L"TUID", stored);
        EXPECT_EQ(GetTUID(), stored);
        EXPECT_EQ(TReg::ReadString(HKEY_CURRENT_USER, kKey, L"TUID", L"?"), stored);
    }
}

TEST_F(InstallationIdTest, ValueThatIsNotAStringGivesEmptyAndStays)
{
    // A number under the name gives an empty result, and the call must not overwrite it.
    TReg::WriteInteger(HKEY_CURRENT_USER, kKey, L"TUID", 42);
    EXPECT_EQ(GetTUID(), L"");
    EXPECT_EQ(TReg::ReadInteger(HKEY_CURRENT_USER, kKey, L"TUID", 0), 42);
}

}  // namespace
}  // namespace vornetta
