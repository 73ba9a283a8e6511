#include "win/files.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "resource_module.h"
#include "win/win32_error.h"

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

// The names in a folder of its own, for seeing what a replacement leaves behind.
std::vector<std::wstring> FilesIn(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    const HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        if (found.cFileName[0] != L'.') names.emplace_back(found.cFileName);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return names;
}

DWORD ReadError(const std::wstring& path, std::size_t maxSize)
{
    try {
        ReadFileBytes(path, maxSize);
    } catch (const Win32Error& error) {
        return error.Code();
    }
    return ERROR_SUCCESS;
}

// Older shells answer a failed recycling with codes of their own, which as Win32 errors would
// name something unrelated (0x78 "not implemented"): they are told as what they mean.
TEST(FilesTest, ARecyclingFailureSaysWhatHappened)
{
    const struct {
        DWORD code;
        const wchar_t* says;
    } cases[] = {
        {0x78, L"security settings denied access to the file (code 0x78)"},
        {0x71, L"the same file (code 0x71)"},
        {0x88, L"(code 0x88)"},
        {0x402, L"(code 0x402)"},
        {0x10000, L"at the destination (code 0x10000)"},
    };
    for (const auto& c : cases) {
        const Win32Error error = RecycleError(c.code);
        EXPECT_EQ(error.Code(), c.code);
        EXPECT_TRUE(error.Message().starts_with(L"The file could not be moved to the Recycle Bin: ")) << c.code;
        EXPECT_NE(error.Message().find(c.says), std::wstring::npos) << c.code;
        EXPECT_NE(error.Message(), SystemErrorMessage(c.code));
    }
    // Win32 errors keep the system's own message, also where their numbers sit between the old codes.
    for (const DWORD code : {DWORD{ERROR_ACCESS_DENIED}, DWORD{ERROR_INVALID_NAME}, DWORD{ERROR_SHARING_VIOLATION}}) {
        EXPECT_EQ(RecycleError(code).Message(), SystemErrorMessage(code)) << code;
        EXPECT_FALSE(RecycleError(code).Message().empty()) << code;
    }
}

TEST(FilesTest, ReplacingAFileLeavesTheNewBytesOrTheOldFileAndNothingElse)
{
    wchar_t temp[MAX_PATH]{};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"VornettaReplaceTest";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring path = folder + L"\\file.json";

    ReplaceFileBytes(path, "first");
    EXPECT_EQ(ReadFileBytes(path, 100), "first");
    ReplaceFileBytes(path, std::string("second\0with a NUL", 18));
    EXPECT_EQ(ReadFileBytes(path, 100), std::string("second\0with a NUL", 18));
    EXPECT_EQ(FilesIn(folder), std::vector<std::wstring>{L"file.json"});

    // Held open without sharing, the file cannot be replaced: it keeps its bytes and no
    // temporary file stays behind.
    const HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_THROW(ReplaceFileBytes(path, "third"), Win32Error);
    CloseHandle(held);
    EXPECT_EQ(ReadFileBytes(path, 100), std::string("second\0with a NUL", 18));
    EXPECT_EQ(FilesIn(folder), std::vector<std::wstring>{L"file.json"});

    // A reader that shares the file and lets go soon is waited out.
    const HANDLE reader = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    std::thread letGo([reader] {
        Sleep(150);
        CloseHandle(reader);
    });
    EXPECT_NO_THROW(ReplaceFileBytes(path, "fourth"));
    letGo.join();
    EXPECT_EQ(ReadFileBytes(path, 100), "fourth");
    EXPECT_EQ(FilesIn(folder), std::vector<std::wstring>{L"file.json"});

    EXPECT_THROW(ReplaceFileBytes(folder + L"\\no such folder\\file.json", "x"), Win32Error);
    EXPECT_EQ(ReadError(path, 5), static_cast<DWORD>(ERROR_FILE_TOO_LARGE));
    EXPECT_EQ(ReadError(path, 6), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(ReadError(folder + L"\\missing.json", 100), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    DeleteFileW(path.c_str());
    RemoveDirectoryW(folder.c_str());
}

}  // namespace
}  // namespace vornetta
