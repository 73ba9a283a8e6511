/*
 * Reads named texts from a file's version resource. GetFileVersionStrings loads the resource into
 * a buffer, takes the first language and code page pair it lists, and looks up each key in the
 * block of that pair; GetProductName uses it for a single key. A missing file, resource or key
 * raises no error: the text is just left out.
 */
#include "win/file_version.h"

#include <windows.h>

#include <cwchar>
#include <vector>

#include "win/files.h"

namespace vornetta {

std::int32_t GetFileVersionStrings(const std::wstring& path, std::span<const std::wstring> keys,
                                   VersionStrings& strings)
{
    if (!FileExists(path)) return 0;
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0) return 0;
    std::vector<std::byte> buffer(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, buffer.data())) return 0;

    void* translation = nullptr;
    UINT translationBytes = 0;
    if (!VerQueryValueW(buffer.data(), L"\\VarFileInfo\\Translation\\", &translation, &translationBytes) ||
        translationBytes < 2 * sizeof(WORD))
        return 0;
    const auto* pair = static_cast<const WORD*>(translation);
    wchar_t block[9]{};
    // The block is named by both words in hex, four digits each: 0x0409 and 0x04B0 give 040904B0,
    // 8 characters plus the null.
    swprintf(block, std::size(block), L"%04X%04X", pair[0], pair[1]);

    for (const auto& key : keys) {
        const std::wstring subBlock = L"\\StringFileInfo\\" + std::wstring(block) + L"\\" + key;
        void* text = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(buffer.data(), subBlock.c_str(), &text, &length)) continue;
        const auto* chars = static_cast<const wchar_t*>(text);
        // The text lies inside buffer, so it is copied out, up to its first null or length,
        // whichever comes first.
        strings.emplace(key, text ? std::wstring(chars, wcsnlen(chars, length)) : std::wstring());
    }
    return static_cast<std::int32_t>(strings.size());
}

std::wstring GetProductName(const std::wstring& path)
{
    // Not static: a lookup thread may still be here while the process ends and frees statics.
    const std::wstring kKeys[] = {L"ProductName"};
    VersionStrings strings;
    GetFileVersionStrings(path, kKeys, strings);
    const auto found = strings.find(kKeys[0]);
    return found == strings.end() ? std::wstring() : found->second;
}

}  // namespace vornetta
