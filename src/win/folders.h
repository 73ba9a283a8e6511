#pragma once
// Folders as Windows names them, and the process-wide folder placeholder table built from them.

#include <string>

namespace vornetta {

// The current path of a CSIDL folder without trailing backslash, or "" when Windows names none.
std::wstring GetKnownFolder(int csidl);

// The program's folder for this user, "Vornetta" in the local application data folder, made when
// missing; "" when Windows names no such folder.
std::wstring GetUserDataFolder();

// Builds FolderPlaceholders() for this machine; called once at start-up, before any window.
void LoadFolderPlaceholders();

}  // namespace vornetta
