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
    EXPECT_EQ(UpperCaseText(std::wstring(L"a\0b", 3)), std::wstring(L"A\0B", 3));
}

TEST(LocaleTest, ComparesIgnoringCase)
{
    EXPECT_EQ(CompareTextIgnoringCase(L"OneDrive", L"onedrive"), 0);
    EXPECT_EQ(CompareTextIgnoringCase(L"\u0421\u041b\u0423\u0416\u0411\u0410", L"\u0441\u043b\u0443\u0436\u0431\u0430"), 0);
    EXPECT_LT(CompareTextIgnoringCase(L"alpha", L"BETA"), 0);
    EXPECT_GT(CompareTextIgnoringCase(L"Beta", L"alpha"), 0);
    EXPECT_LT(CompareTextIgnoringCase(L"", L"a"), 0);
    EXPECT_EQ(CompareTextIgnoringCase(L"", L""), 0);
    EXPECT_NE(CompareTextIgnoringCase(L"a", L"b"), 0);
}

}  // namespace
}  // namespace vornetta
