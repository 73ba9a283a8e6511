/*
 * Checks how an icon reference, a path with an optional icon number after a comma, is taken apart.
 * ParseIconReference gives a cleaned key, the path and a 16-bit number, or nothing if cleaning
 * leaves no text.
 */
#include "core/icon_reference.h"

#include <gtest/gtest.h>

namespace vornetta {
namespace {

// The key is the reference without quotes and outer blanks but with its number; the path is the
// part before the first comma.
struct ReferenceCase {
    std::wstring_view reference;
    std::int32_t defaultIndex;
    std::wstring_view key;
    std::wstring_view path;
    // Holds the low 16 bits: -101 becomes 65536 - 101 = 65435, and 65537 becomes 1.
    std::uint16_t iconNumber;
};

TEST(IconReferenceTest, SplitsPathAndIconNumber)
{
    // The default index applies only when a comma is followed by something that is not a whole
    // 32-bit integer. Without a comma the number is 0, even with a default of 7.
    const ReferenceCase cases[] = {
        {L"C:\\Program Files\\App\\app.exe", 7, L"C:\\Program Files\\App\\app.exe", L"C:\\Program Files\\App\\app.exe", 0},
        {L"\"C:\\Program Files\\App\\app.exe\"", 7, L"C:\\Program Files\\App\\app.exe", L"C:\\Program Files\\App\\app.exe", 0},
        {L"  \"c:\\program files\\app\\app.exe\" \t", 0, L"c:\\program files\\app\\app.exe", L"c:\\program files\\app\\app.exe", 0},
        {L"C:\\Windows\\system32\\shell32.dll,4", 0, L"C:\\Windows\\system32\\shell32.dll,4", L"C:\\Windows\\system32\\shell32.dll", 4},
        {L"\"C:\\a b\\x.dll\" , 12", 0, L"C:\\a b\\x.dll , 12", L"C:\\a b\\x.dll", 12},
        {L"C:\\x.dll,abc", 3, L"C:\\x.dll,abc", L"C:\\x.dll", 3},
        {L"C:\\x.dll,", 3, L"C:\\x.dll,", L"C:\\x.dll", 3},
        {L"C:\\x.dll,4x", 3, L"C:\\x.dll,4x", L"C:\\x.dll", 3},
        {L"C:\\x.dll,0x10", 3, L"C:\\x.dll,0x10", L"C:\\x.dll", 3},
        {L"C:\\x.dll,+2", 3, L"C:\\x.dll,+2", L"C:\\x.dll", 2},
        {L"C:\\x.dll,+-2", 3, L"C:\\x.dll,+-2", L"C:\\x.dll", 3},
        {L"C:\\x.dll,-101", 0, L"C:\\x.dll,-101", L"C:\\x.dll", 65435},
        {L"C:\\x.dll,65537", 0, L"C:\\x.dll,65537", L"C:\\x.dll", 1},
        {L"C:\\x.dll,4294967297", 5, L"C:\\x.dll,4294967297", L"C:\\x.dll", 5},  // beyond 32 bits: invalid
        {L"C:\\x.dll,abc", -1, L"C:\\x.dll,abc", L"C:\\x.dll", 65535},
        {L"C:\\x.dll,1,2", 0, L"C:\\x.dll,1,2", L"C:\\x.dll", 0},  // "1,2" is no integer
        {L",5", 0, L",5", L"", 5},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseIconReference(c.reference, c.defaultIndex);
        // Must stop here on failure, as the lines below dereference the result.
        ASSERT_TRUE(parsed) << testing::PrintToString(std::wstring(c.reference));
        EXPECT_EQ(parsed->Key, c.key);
        EXPECT_EQ(parsed->Path, c.path);
        EXPECT_EQ(parsed->IconNumber, c.iconNumber) << testing::PrintToString(std::wstring(c.reference));
    }
}

TEST(IconReferenceTest, NothingLeftIsNoReference)
{
    // In the last case blanks remain once the quotes are gone, so they must be trimmed too before
    // the text counts as empty.
    for (auto reference : {L"", L"   ", L"\"\"", L" \" \t\" "})
        EXPECT_FALSE(ParseIconReference(reference, 1)) << testing::PrintToString(std::wstring(reference));
}

}  // namespace
}  // namespace vornetta
