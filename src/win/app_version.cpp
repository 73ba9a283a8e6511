/*
 * Finds the running program's own file and derives its version text and its folder from that path.
 */
#include "win/app_version.h"

#include <windows.h>

#include <cstddef>
#include <cwchar>
#include <iterator>
#include <vector>

namespace vornetta {
namespace {

std::wstring OwnFileName()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        // A path that does not fit is cut off and its length reported as the full buffer size, so
        // only a smaller value is complete. The buffer doubles from 260 to 520 and so on.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace

std::wstring GetAppVersion(const wchar_t* format)
{
    std::wstring result = L"0.0.0.0";
    const std::wstring file = OwnFileName();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0) return result;
    std::vector<std::byte> block(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, block.data())) return result;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    // fixed points into block, which must stay alive while it is read.
    if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize) || !fixed ||
        fixedSize < sizeof(VS_FIXEDFILEINFO))
        return result;
    wchar_t text[128]{};
    const int written = std::swprintf(text, std::size(text), format, HIWORD(fixed->dwFileVersionMS),
                                      LOWORD(fixed->dwFileVersionMS), HIWORD(fixed->dwFileVersionLS),
                                      LOWORD(fixed->dwFileVersionLS));
    if (written >= 0) result = text;
    return result;
}

std::wstring ProgramFolder()
{
    const std::wstring file = OwnFileName();
    // "C:\Apps\a.exe" gives "C:\Apps"; a path without a backslash gives an empty string.
    return file.substr(0, file.find_last_of(L'\\') == std::wstring::npos ? 0 : file.find_last_of(L'\\'));
}

}  // namespace vornetta
