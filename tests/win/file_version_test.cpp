#include "win/file_version.h"

#include <gtest/gtest.h>

#include <vector>

#include "resource_module.h"

namespace vornetta {
namespace {

struct VersionCase {
    const wchar_t* file;  // in the test program's folder, or a full path
    std::vector<std::wstring> keys;
    VersionStrings before;
    std::int32_t result;
    VersionStrings after;
};

TEST(FileVersionTest, ReadsTheStringsOfTheFirstTranslation)
{
    const std::vector<std::wstring> productKeys{L"ProductName", L"CompanyName", L"Comments", L"FileVersion"};
    const VersionCase cases[] = {
        // Block 041204B0; "Comments" is empty, "FileVersion" is not in the block.
        {L"version_korean.exe", productKeys, {}, 3,
         {{L"ProductName", L"보안 도구"}, {L"CompanyName", L"Tessarin"}, {L"Comments", L""}}},
        // The result counts what the map held before as well.
        {L"version_korean.exe", {L"ProductName"}, {{L"Other", L"kept"}}, 2,
         {{L"Other", L"kept"}, {L"ProductName", L"보안 도구"}}},
        {L"version_two_pairs.exe", productKeys, {}, 1, {{L"ProductName", L"First pair"}}},
        {L"version_no_product.exe", {L"ProductName", L"FileDescription"}, {}, 1,
         {{L"FileDescription", L"Only a description"}}},
        {L"version_no_product.exe", {L"ProductName"}, {}, 0, {}},
        {L"version_no_translation.exe", {L"ProductName"}, {{L"Other", L"kept"}}, 0, {{L"Other", L"kept"}}},
        {L"plain_program.exe", {L"ProductName"}, {{L"Other", L"kept"}}, 0, {{L"Other", L"kept"}}},
        {L"no_such_program.exe", {L"ProductName"}, {{L"Other", L"kept"}}, 0, {{L"Other", L"kept"}}},
        {L"", {L"ProductName"}, {}, 0, {}},  // the folder itself
    };
    for (const auto& c : cases) {
        const std::wstring path = TestProgramFolder() + L"\\" + c.file;
        auto strings = c.before;
        EXPECT_EQ(GetFileVersionStrings(path, c.keys, strings), c.result) << testing::PrintToString(path);
        EXPECT_EQ(strings, c.after) << testing::PrintToString(path);
    }
}

}  // namespace
}  // namespace vornetta
