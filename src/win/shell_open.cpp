#include "win/shell_open.h"

#include <windows.h>
#include <shellapi.h>

#include <string>

namespace vornetta {

void ShellOpen(std::wstring_view target)
{
    // A NUL inside would hand the shell only the part before it, another target than asked for.
    if (target.find(L'\0') != std::wstring_view::npos) return;
    ShellExecuteW(nullptr, L"open", std::wstring(target).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace vornetta
