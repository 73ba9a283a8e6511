#pragma once
// Folders as Windows names them, and the process-wide folder placeholder table built from them.

#include <string>

namespace vornetta {

// The current path of a CSIDL folder without trailing backslash, or "" when Windows names none.
std::wstring GetKnownFolder(int csidl);

// Builds FolderPlaceholders() for this machine; called once at start-up, before any window.
void LoadFolderPlaceholders();

}  // namespace vornetta
