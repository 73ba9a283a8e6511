#pragma once

#include <string>

namespace vornetta {

// The file version (not the product version) of the running program's own file, its four numbers
// (major, minor, release, build) formatted by format, for instance kVersionFormat; "0.0.0.0" when
// the file has no version resource.
std::wstring GetAppVersion(const wchar_t* format);

// The folder that holds the running program's own file, without a trailing backslash.
std::wstring ProgramFolder();

}  // namespace vornetta
