#include "win/shortcut.h"

#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <shobjidl.h>

#include "win/com_use.h"
#include "win/files.h"
#include "win/unique_handle.h"
#include "win/win32_error.h"

namespace vornetta {
namespace {

// Far above any shortcut the shell writes; a larger file is not one.
constexpr std::size_t kLargestShortcut = 1 << 20;

}  // namespace

std::optional<ShortcutTarget> ReadShortcut(const std::wstring& path)
{
    const ComUse com;
    if (!com.Usable()) return std::nullopt;
    const auto link = Obtain<IShellLinkW>([](IShellLinkW** raw) {
        return CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(raw));
    });
    // Read whole first, so the file is never held open while a switch moves it to the Recycle Bin.
    std::string bytes;
    try {
        bytes = ReadFileBytes(path, kLargestShortcut);
    } catch (const Win32Error&) {
        return std::nullopt;
    }
    const ComPtr<IStream> stream(
        SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size())));
    const auto persist = Query<IPersistStream>(link);
    // Load only: Resolve would search the disk for a moved target and may show a window.
    if (!stream || !persist || FAILED(persist.get()->Load(stream.get()))) return std::nullopt;

    ShortcutTarget target;
    // Paths and arguments of a shortcut hold at most INFOTIPSIZE characters.
    std::wstring buffer(INFOTIPSIZE, L'\0');
    if (link.get()->GetPath(buffer.data(), INFOTIPSIZE, nullptr, 0) != S_OK) return std::nullopt;
    target.Path.assign(buffer.c_str());
    if (target.Path.empty()) return std::nullopt;
    buffer.assign(INFOTIPSIZE, L'\0');
    if (SUCCEEDED(link.get()->GetArguments(buffer.data(), INFOTIPSIZE))) target.Arguments.assign(buffer.c_str());
    return target;
}

}  // namespace vornetta
