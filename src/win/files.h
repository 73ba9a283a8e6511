#pragma once
// Questions about files on disk.

#include <string>

namespace vornetta {

// True when a file (not a folder) is at the path; a link counts when its target is a file.
bool FileExists(const std::wstring& path);

}  // namespace vornetta
