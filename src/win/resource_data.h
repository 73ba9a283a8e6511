#pragma once
// Raw data (RT_RCDATA) resources of a module.

#include <windows.h>

#include <optional>
#include <string_view>

namespace vornetta {

// The bytes of the RT_RCDATA resource `name` (looked up ignoring case), valid as long as the
// module stays loaded; nullopt when there is none or it cannot be read. A null module is the
// program's own.
std::optional<std::string_view> FindRcData(const wchar_t* name, HMODULE module = nullptr);

}  // namespace vornetta
