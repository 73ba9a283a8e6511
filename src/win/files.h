#pragma once
// Questions about files on disk.

#include <string>
#include <string_view>

namespace vornetta {

// True when a file (not a folder) is at the path; a link counts when its target is a file.
bool FileExists(const std::wstring& path);

// Creates or replaces the file with exactly these bytes; throws Win32Error when it cannot.
void WriteFileBytes(const std::wstring& path, std::string_view bytes);

}  // namespace vornetta
