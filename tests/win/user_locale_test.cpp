#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/locale.h"
#include "core/logon_value.h"

namespace {

// Run by CTest as a Korean, a Japanese and a Turkish user (LANG); skipped when run without a wish.
TEST(UserLocaleTest, FollowsTheLanguageTheTestRunsIn)
{
    const char* expected = std::getenv("VORNETTA_EXPECT_LOCALE");
    if (!expected) GTEST_SKIP() << "no locale asked for";
    wchar_t name[LOCALE_NAME_MAX_LENGTH]{};
    ASSERT_GT(GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH), 0);
    EXPECT_EQ(std::wstring(name), std::wstring(expected, expected + std::char_traits<char>::length(expected)));
    EXPECT_EQ(vornetta::CompareTextIgnoringCase(L"\uc2dc\uc791 Program", L"\uc2dc\uc791 PROGRAM"), 0);
}

// Paths match as the file system matches them, whatever the language: in Turkish "I" and "i" are
// no pair of letters, yet C:\WINDOWS is C:\Windows.
TEST(UserLocaleTest, WindowsOwnSignInProgramsAreItsOwnInEveryLanguage)
{
    const vornetta::WindowsFolders folders{L"C:\\Windows", L"C:\\Windows\\system32"};
    struct Case {
        const wchar_t* name;
        const wchar_t* value;
    };
    const Case cases[] = {
        {L"Userinit", L"C:\\WINDOWS\\system32\\userinit.exe,"},
        {L"USERINIT", L"c:\\windows\\SYSTEM32\\USERINIT.EXE"},
        {L"UserInit", L"C:\\Windows\\System32\\UserInit.exe,,"},
        {L"SHELL", L"EXPLORER.EXE"},
        {L"shell", L"C:\\WINDOWS\\Explorer.exe,"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(vornetta::IsWindowsOwnLogonValue(c.name, c.value, folders))
            << testing::PrintToString(std::wstring(c.value));
}

}  // namespace
