#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/locale.h"

namespace {

// Run by CTest as a Korean and as a Japanese user (LANG); skipped when run without a wish.
TEST(UserLocaleTest, FollowsTheLanguageTheTestRunsIn)
{
    const char* expected = std::getenv("VORNETTA_EXPECT_LOCALE");
    if (!expected) GTEST_SKIP() << "no locale asked for";
    wchar_t name[LOCALE_NAME_MAX_LENGTH]{};
    ASSERT_GT(GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH), 0);
    EXPECT_EQ(std::wstring(name), std::wstring(expected, expected + std::char_traits<char>::length(expected)));
    EXPECT_EQ(vornetta::CompareTextIgnoringCase(L"\uc2dc\uc791 Program", L"\uc2dc\uc791 PROGRAM"), 0);
}

}  // namespace
