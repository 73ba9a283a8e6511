/*
 * Pins down three text helpers: upper-casing, an ordering comparison and an equality test for file
 * names. The first two fold case beyond ASCII, and the ordering is checked by its sign, not by a
 * fixed number. The equality test is kept apart from the ordering, since names that sort alike may
 * still belong to different files.
 */
#include "core/locale.h"

#include <gtest/gtest.h>

namespace vornetta {
namespace {

TEST(LocaleTest, UpperCasesBeyondAscii)
{
    EXPECT_EQ(UpperCaseText(L"discord.exe"), L"DISCORD.EXE");
    EXPECT_EQ(UpperCaseText(L"\u00e9t\u00e9 \u0434\u0438\u0441\u043a"), L"\u00c9T\u00c9 \u0414\u0418\u0421\u041a");
    EXPECT_EQ(UpperCaseText(L"\u01c6"), L"\u01c4");       // dz digraph
    EXPECT_EQ(UpperCaseText(L"stra\u00dfe"), L"STRA\u00dfE");  // sharp s has no one-letter capital
    EXPECT_EQ(UpperCaseText(L"\uac00\ub098 123"), L"\uac00\ub098 123");
    EXPECT_EQ(UpperCaseText(L""), L"");
    // The length is given because a constructor without it would stop at the NUL; the b behind it
    // must still become B.
    EXPECT_EQ(UpperCaseText(std::wstring(L"a\0b", 3)), std::wstring(L"A\0B", 3));
}

TEST(LocaleTest, ComparesIgnoringCase)
{
    EXPECT_EQ(CompareTextIgnoringCase(L"OneDrive", L"onedrive"), 0);
    EXPECT_EQ(CompareTextIgnoringCase(L"\u0421\u041b\u0423\u0416\u0411\u0410", L"\u0441\u043b\u0443\u0436\u0431\u0430"), 0);
    // By raw code B (0x42) comes before a (0x61), so this order holds only when case is folded
    // first.
    EXPECT_LT(CompareTextIgnoringCase(L"alpha", L"BETA"), 0);
    EXPECT_GT(CompareTextIgnoringCase(L"Beta", L"alpha"), 0);
    EXPECT_LT(CompareTextIgnoringCase(L"", L"a"), 0);
    EXPECT_EQ(CompareTextIgnoringCase(L"", L""), 0);
    EXPECT_NE(CompareTextIgnoringCase(L"a", L"b"), 0);
}

// Names as the file system matches them: case aside, every letter counts.
TEST(LocaleTest, MatchesNamesIgnoringCaseOnly)
{
    struct Case {
        std::wstring_view a, b;
        bool same;
    };
    const Case cases[] = {
        {L"C:\\WINDOWS\\System32\\USERINIT.EXE", L"c:\\windows\\system32\\userinit.exe", true},
        {L"\u0421\u041b\u0423\u0416\u0411\u0410.exe", L"\u0441\u043b\u0443\u0436\u0431\u0430.EXE", true},
        {L"\u00c9T\u00c9", L"\u00e9t\u00e9", true},
        {L"", L"", true},
        {L"system32", L"sys\u00adtem32", false},  // a soft hyphen, which sorting passes over
        {L"explorer.exe", L"\uff45xplorer.exe", false},  // a full-width letter
        {L"explorer.exe", L"explorer.ex", false},
        {L"STRASSE", L"stra\u00dfe", false},
        {L"a", L"b", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EqualsOrdinalIgnoringCase(c.a, c.b), c.same) << testing::PrintToString(std::wstring(c.a));
        // The answer must not depend on which name comes first.
        EXPECT_EQ(EqualsOrdinalIgnoringCase(c.b, c.a), c.same) << testing::PrintToString(std::wstring(c.b));
    }
}

}  // namespace
}  // namespace vornetta
