/*
 * Compares the folder lookup and the placeholder table with literal paths, so the tests depend on
 * a system laid out on C: with exactly these spellings, including case.
 */
#include "win/folders.h"

#include <windows.h>
#include <lmcons.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include "core/command_line.h"
#include "core/folder_placeholders.h"

namespace vornetta {
namespace {

TEST(KnownFolderTest, StartupFoldersWithoutTrailingBackslash)
{
    EXPECT_EQ(GetKnownFolder(CSIDL_COMMON_STARTUP), L"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp");
    wchar_t user[UNLEN + 1]{};
    // UNLEN leaves out the terminating null, hence the extra element; the size passed in is the
    // buffer's capacity in characters.
    DWORD size = UNLEN + 1;
    ASSERT_TRUE(GetUserNameW(user, &size));
    EXPECT_EQ(GetKnownFolder(CSIDL_STARTUP), std::wstring(L"C:\\users\\") + user +
                                                 L"\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp");
    // A drive root keeps nothing of its backslash either.
    EXPECT_EQ(GetKnownFolder(CSIDL_WINDOWS), L"C:\\windows");
}

TEST(KnownFolderTest, FolderWindowsCannotNameIsEmpty)
{
    EXPECT_EQ(GetKnownFolder(0x7FFF), L"");
    EXPECT_EQ(GetKnownFolder(-1), L"");
}

TEST(KnownFolderTest, PlaceholderTableOfThisMachine)
{
    // Fills the table that the next line reads. The size assertion then guards the fixed positions
    // 6 to 8 used below.
    LoadFolderPlaceholders();
    const auto& table = FolderPlaceholders();
    ASSERT_EQ(table.size(), 9u);
    EXPECT_EQ(table[7].Placeholder, L"%ProgramFiles(x86)%");
    EXPECT_EQ(table[7].Folder, L"C:\\Program Files (x86)");
    EXPECT_EQ(table[8].Folder, L"C:\\Program Files");
    EXPECT_EQ(table[6].Folder, L"C:\\Program Files\\Common Files");
    // Placeholders are expanded, then quotes and arguments dropped. For rundll32 the target is the
    // DLL, not the host: "%SystemRoot%\a.dll,Run" gives C:\windows\a.dll, without the export name
    // after the comma.
    EXPECT_EQ(GetCommandTarget(L"\"%ProgramFiles%\\App\\app.exe\" -s"), L"C:\\Program Files\\App\\app.exe");
    EXPECT_EQ(GetCommandTarget(L"%windir%\\system32\\rundll32.exe %SystemRoot%\\a.dll,Run"), L"C:\\windows\\a.dll");
}

}  // namespace
}  // namespace vornetta
