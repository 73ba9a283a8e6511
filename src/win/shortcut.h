#pragma once
// What a shell shortcut (.lnk) starts, read without resolving it and without any window.

#include <optional>
#include <string>

namespace vornetta {

struct ShortcutTarget {
    std::wstring Path;  // environment variables expanded
    std::wstring Arguments;
};

// None when the file cannot be read as a shortcut or names no file (a shortcut to a shell item
// such as a control panel page).
std::optional<ShortcutTarget> ReadShortcut(const std::wstring& path);

}  // namespace vornetta
