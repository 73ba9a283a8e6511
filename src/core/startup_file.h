#pragma once
// Which files of a startup folder start with Windows, and how their paths are read.

#include <string_view>

namespace vornetta {

// The text from the last dot of the file name on, dot included; empty without a dot.
std::wstring_view FileExtension(std::wstring_view fileName);

// The file name without its last extension ("a.b.lnk" gives "a.b").
std::wstring_view FileNameWithoutExtension(std::wstring_view fileName);

// ".url", ".lnk", ".exe", ".bat", ".cmd" or ".com", compared in the user's locale without regard
// to case.
bool IsStartupFileName(std::wstring_view fileName);

// Everything before the last backslash of a path; empty when it has none.
std::wstring_view FolderPart(std::wstring_view path);

}  // namespace vornetta
