/*
 * Checks the ways from an entry back to its source: the Explorer and registry editor commands that
 * show it, and its text on the clipboard. The starts are compared as values and no program is run.
 * The tests do touch the user's real clipboard and the registry editor's LastKey value.
 */
#include "win/entry_source.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "autorun_fixture.h"
#include "clipboard_text.h"
#include "win/registry.h"

namespace vornetta {
namespace {

constexpr wchar_t kRegeditKey[] = L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Regedit";

// A folder of this test's own, with one file in it.
class EntrySourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = std::filesystem::temp_directory_path() / (L"EntrySource" + test::TestTag());
        std::filesystem::create_directories(folder_);
        std::ofstream(folder_ / L"app.exe") << "MZ";
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Without an argument the result ends in a separator, because joining an empty path adds one.
    std::wstring Path(const std::wstring& rest = {}) const { return (folder_ / rest).wstring(); }

    std::filesystem::path folder_;
};

TEST_F(EntrySourceTest, FileLocationSelectsTheFileOrOpensTheNearestFolderThatIsThere)
{
    const std::wstring folder = std::filesystem::path(Path()).lexically_normal().wstring();
    // Takes that separator off, since the expected commands name the folder without it.
    const std::wstring base = folder.back() == L'\\' ? folder.substr(0, folder.size() - 1) : folder;
    // For \no\such\folder\gone.exe the search climbs past three missing folders to base. With no
    // existing drive or folder to climb to, there is no start at all.
    const struct {
        std::wstring file;
        std::optional<ProgramStart> start;
    } cases[] = {
        {base + L"\\app.exe", ProgramStart{L"explorer.exe", L"/select,\"" + base + L"\\app.exe\""}},
        {base + L"\\gone.exe", ProgramStart{L"explorer.exe", L"\"" + base + L"\""}},
        {base + L"\\no\\such\\folder\\gone.exe", ProgramStart{L"explorer.exe", L"\"" + base + L"\""}},
        // A drive's own folder keeps its backslash.
        {L"C:\\NoSuchFolder" + test::TestTag() + L"\\gone.exe", ProgramStart{L"explorer.exe", L"\"C:\\\""}},
        {L"Q:\\gone\\app.exe", std::nullopt},  // no such drive
        {L"gone.exe", std::nullopt},
        {L"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(FileLocationStart(c.file), c.start) << c.file;
}

TEST_F(EntrySourceTest, TheRegistryEditorIsStartedAnewAtTheRunValuesKey)
{
    TAutorunInfo entry;
    entry.From = L"HKLM";
    entry.KeyPath = L"\\Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run";
    entry.ValueName = L"App";
    EXPECT_EQ(RegistryEditorKey(entry),
              L"Computer\\HKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run");

    entry.From = L"HKCU";
    entry.KeyPath = L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    EXPECT_EQ(RegistryEditorStart(entry), (ProgramStart{L"regedit.exe", L"-m"}));
    // The start itself names no key: it goes through LastKey, so this value has to be written
    // before the editor runs.
    EXPECT_EQ(TReg::ReadString(HKEY_CURRENT_USER, kRegeditKey, L"LastKey", L""),
              L"Computer\\HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
    TReg::DeleteValue(HKEY_CURRENT_USER, kRegeditKey, L"LastKey");
}

TEST_F(EntrySourceTest, TextPutOnTheClipboardIsReadBackWhole)
{
    // Line ends, quotes and a character outside ASCII must all survive.
    const std::wstring text = L"Source: HKCU\r\nName: \uC571 \"App\"\r\n";
    ASSERT_TRUE(SetClipboardText(nullptr, text));
    EXPECT_EQ(test::ClipboardText(), text);
}

}  // namespace
}  // namespace vornetta
