#pragma once

#include <string_view>

namespace vornetta {

// Hands a file path or web address to the shell's "open" handler; whether anything opened is
// not reported.
void ShellOpen(std::wstring_view target);

}  // namespace vornetta
