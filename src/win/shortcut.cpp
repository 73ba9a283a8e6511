#include "win/shortcut.h"

#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "win/com_use.h"
#include "win/unique_handle.h"

namespace vornetta {

std::optional<ShortcutTarget> ReadShortcut(const std::wstring& path)
{
    const ComUse com;
    if (!com.Usable()) return std::nullopt;
    const auto link = Obtain<IShellLinkW>([](IShellLinkW** raw) {
        return CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(raw));
    });
    const auto file = Query<IPersistFile>(link);
    // Load only: Resolve would search the disk for a moved target and may show a window.
    if (!file || FAILED(file.get()->Load(path.c_str(), STGM_READ))) return std::nullopt;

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
