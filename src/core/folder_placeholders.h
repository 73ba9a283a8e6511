#pragma once
// The folder placeholders ("%ProgramFiles%" and eight more) that stored paths may start with,
// and their expansion.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vornetta {

// CSIDL values of the folders the table is built from.
inline constexpr int kCsidlAppData = 0x1A;
inline constexpr int kCsidlCommonAppData = 0x23;
inline constexpr int kCsidlWindows = 0x24;
inline constexpr int kCsidlProgramFiles = 0x26;
inline constexpr int kCsidlProgramFilesX86 = 0x2A;
inline constexpr int kCsidlProgramFilesCommon = 0x2B;
inline constexpr int kCsidlProgramFilesCommonX86 = 0x2C;
inline constexpr int kCsidlCommonDocuments = 0x2E;

inline constexpr std::uint16_t kProcessorArchitectureAmd64 = 9;

struct FolderPlaceholder {
    std::wstring Placeholder;
    std::wstring Folder;  // without trailing backslash; empty when Windows could not name it
};
using FolderPlaceholderTable = std::vector<FolderPlaceholder>;

// A folder path for a CSIDL value, or "".
using FolderLookup = std::function<std::wstring(int csidl)>;

// The nine rows in their fixed order, for the native processor architecture of the machine.
FolderPlaceholderTable MakeFolderPlaceholders(std::uint16_t processorArchitecture, const FolderLookup& folder);

// The process-wide table: set once at start-up, before any window exists, read-only afterwards.
const FolderPlaceholderTable& FolderPlaceholders();
void SetFolderPlaceholders(FolderPlaceholderTable table);

// The path with its first " (x86)" removed, ASCII case ignored.
std::wstring RemoveX86Suffix(std::wstring_view path);

// The row whose placeholder stands at the very start of text with a backslash after it, or null.
const FolderPlaceholder* LeadingFolderPlaceholder(std::wstring_view text, const FolderPlaceholderTable& table);

// Replaces a placeholder at the very start of text, when a backslash follows it, by its folder.
std::wstring ExpandFolderPlaceholder(std::wstring_view text, const FolderPlaceholderTable& table);
std::wstring ExpandFolderPlaceholder(std::wstring_view text);

}  // namespace vornetta
