#include "core/folder_placeholders.h"

#include "core/text.h"

namespace vornetta {
namespace {

FolderPlaceholderTable& ProcessTable()
{
    static FolderPlaceholderTable table;
    return table;
}

}  // namespace

// Off x64 both rows of an "(x86)" pair ask for the same CSIDL. GetServiceImageTarget looks up
// "%SystemRoot%" by exact spelling, so that row must keep it.
FolderPlaceholderTable MakeFolderPlaceholders(std::uint16_t processorArchitecture, const FolderLookup& folder)
{
    const bool x64 = processorArchitecture == kProcessorArchitectureAmd64;
    // On x64 a 32-bit caller is handed the "(x86)" folders for the plain CSIDLs; strip the suffix
    // so "%ProgramFiles%" always names the native folder.
    return {
        {L"%ProgramData%", folder(kCsidlCommonAppData)},
        {L"%SystemRoot%", folder(kCsidlWindows)},
        {L"%Public%", folder(kCsidlCommonDocuments)},
        {L"%AppData%", folder(kCsidlAppData)},
        {L"%WinDir%", folder(kCsidlWindows)},
        {L"%CommonProgramFiles(x86)%", folder(x64 ? kCsidlProgramFilesCommonX86 : kCsidlProgramFilesCommon)},
        {L"%CommonProgramFiles%", x64 ? RemoveX86Suffix(folder(kCsidlProgramFilesCommon))
                                      : folder(kCsidlProgramFilesCommon)},
        {L"%ProgramFiles(x86)%", folder(x64 ? kCsidlProgramFilesX86 : kCsidlProgramFiles)},
        {L"%ProgramFiles%", x64 ? RemoveX86Suffix(folder(kCsidlProgramFiles)) : folder(kCsidlProgramFiles)},
    };
}

const FolderPlaceholderTable& FolderPlaceholders()
{
    return ProcessTable();
}

void SetFolderPlaceholders(FolderPlaceholderTable table)
{
    // Destroys the old rows, so references to them taken through FolderPlaceholders() end here.
    ProcessTable() = std::move(table);
}

std::wstring RemoveX86Suffix(std::wstring_view path)
{
    constexpr std::wstring_view suffix = L" (x86)";
    std::wstring result(path);
    if (auto at = FindIgnoringAsciiCase(path, suffix); at != std::wstring_view::npos)
        result.erase(at, suffix.size());
    return result;
}

const FolderPlaceholder* LeadingFolderPlaceholder(std::wstring_view text, const FolderPlaceholderTable& table)
{
    for (const auto& row : table) {
        const auto n = row.Placeholder.size();
        if (StartsWithIgnoringAsciiCase(text, row.Placeholder) && text.size() > n && text[n] == L'\\') return &row;
    }
    return nullptr;
}

std::wstring ExpandFolderPlaceholder(std::wstring_view text, const FolderPlaceholderTable& table)
{
    const FolderPlaceholder* row = LeadingFolderPlaceholder(text, table);
    return row ? row->Folder + std::wstring(text.substr(row->Placeholder.size())) : std::wstring(text);
}

std::wstring ExpandFolderPlaceholder(std::wstring_view text)
{
    return ExpandFolderPlaceholder(text, FolderPlaceholders());
}

}  // namespace vornetta
