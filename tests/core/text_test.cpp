/*
 * Checks that FindIgnoringAsciiCase returns the index of the first match, or npos, and folds ASCII
 * letters only.
 */
#include "core/text.h"

#include <gtest/gtest.h>

#include <string>

namespace vornetta {
namespace {

TEST(FindIgnoringAsciiCaseTest, FirstPositionOrNone)
{
    constexpr auto none = std::wstring_view::npos;
    const struct {
        // Strings with their own length, since a bare literal would end at the NUL in the last
        // case. An empty needle is found at 0, even in empty text.
        std::wstring text;
        std::wstring needle;
        std::size_t expected;
    } cases[] = {
        {L"C:\\Program Files (X86)\\A", L" (x86)", 16},
        {L"Software\\WOW6432NODE\\x", L"Wow6432Node", 9},
        {L"abcabc", L"BC", 1},
        {L"abc", L"abc", 0},
        {L"abc", L"abcd", none},
        {L"abc", L"x", none},
        {L"", L"x", none},
        {L"abc", L"", 0},
        {L"", L"", 0},
        {L"\u00fcber", L"\u00dcber", none},  // only ASCII letters fold
        {std::wstring(L"a\0b", 3), std::wstring(L"\0B", 2), 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindIgnoringAsciiCase(c.text, c.needle), c.expected)
            << testing::PrintToString(c.text) << " " << testing::PrintToString(c.needle);
    }
}

}  // namespace
}  // namespace vornetta
