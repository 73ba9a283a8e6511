#include "win/files.h"

#include <gtest/gtest.h>

#include "resource_module.h"

namespace vornetta {
namespace {

TEST(FilesTest, FileExistsOnlyForFiles)
{
    const auto folder = TestProgramFolder();
    EXPECT_TRUE(FileExists(folder + L"\\version_korean.exe"));
    EXPECT_FALSE(FileExists(folder));
    EXPECT_FALSE(FileExists(folder + L"\\"));
    EXPECT_FALSE(FileExists(folder + L"\\no_such_file.exe"));
    EXPECT_FALSE(FileExists(L""));
    EXPECT_FALSE(FileExists(folder + std::wstring(L"\\version_korean.exe\0.txt", 24)));
}

}  // namespace
}  // namespace vornetta
