#pragma once

#include <string_view>

struct IShellWindows;

namespace vornetta {

// Hands a file path or web address to the shell's "open" handler; whether anything opened is
// not reported. The desktop shell's own process opens it where that shell answers, so that a
// browser started for an elevated program runs with the user's normal rights; elsewhere this
// process hands it to the shell itself.
void ShellOpen(std::wstring_view target);

// The same, asking shellWindows for the desktop shell; nullptr when there is none to ask.
void ShellOpen(std::wstring_view target, IShellWindows* shellWindows);

}  // namespace vornetta
