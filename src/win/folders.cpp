/*
 * Looks up shell folder paths in one uniform form, empty on failure and without a trailing
 * backslash, and passes that same lookup on to build the placeholder table.
 */
#include "win/folders.h"

#include <windows.h>
#include <shlobj.h>

#include "core/folder_placeholders.h"

namespace vornetta {

std::wstring GetKnownFolder(int csidl)
{
    wchar_t buffer[MAX_PATH + 1]{};
    // S_FALSE means the folder does not exist: no folder either.
    if (SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer) != S_OK) return {};
    std::wstring path(buffer, wcsnlen(buffer, MAX_PATH + 1));
    // A drive root is trimmed too: "D:\" becomes "D:", so callers append "\name" without doubling
    // the separator.
    if (path.ends_with(L'\\')) path.pop_back();
    return path;
}

std::wstring GetUserDataFolder()
{
    const std::wstring local = GetKnownFolder(CSIDL_LOCAL_APPDATA);
    if (local.empty()) return {};
    const std::wstring folder = local + L"\\Vornetta";
    // The result is ignored, so the path comes back even when the folder could not be made.
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

void LoadFolderPlaceholders()
{
    SYSTEM_INFO info{};
    GetNativeSystemInfo(&info);
    SetFolderPlaceholders(MakeFolderPlaceholders(info.wProcessorArchitecture, GetKnownFolder));
}

}  // namespace vornetta
