#pragma once
// Questions about files on disk, and the few things done to them.

#include <string>
#include <string_view>

namespace vornetta {

// True when a file (not a folder) is at the path; a link counts when its target is a file.
bool FileExists(const std::wstring& path);

// Sends the file (never a folder) at the path to the Recycle Bin, from where the user can restore
// it; throws Win32Error when it cannot. Where the bin cannot take a file (a network share, a file
// too large for it), Windows deletes the file for good instead, without asking.
void RecycleFile(const std::wstring& path);

// Creates or replaces the file with exactly these bytes; throws Win32Error when it cannot.
void WriteFileBytes(const std::wstring& path, std::string_view bytes);

}  // namespace vornetta
