#pragma once
// The startup-folder source: one entry per program file of the common and the user's startup
// folder, each with Explorer's approval state; and the switch of such a file.

#include <string_view>

#include "core/autorun_info.h"
#include "win/run_keys.h"

namespace vornetta {

inline constexpr int kCsidlCommonStartup = 0x18;
inline constexpr int kCsidlStartup = 0x07;

void ReadStartupFolders(TAutorunList& list);
void ReadStartupFolder(std::wstring_view folder, TAutorunList& list);

// Windows 10 and later: writes the file's approval record, under HKEY_LOCAL_MACHINE for a file of
// the common folder, else under HKEY_CURRENT_USER. Earlier Windows: off sends the file to the
// Recycle Bin, on does nothing; a file that cannot be recycled throws Win32Error.
void SetStartupFileEnabled(std::wstring_view path, bool enabled);

// The approval record of a file of either startup folder; commonFolder, when the caller has it,
// saves asking for it again.
ApprovalPlace StartupFileApproval(std::wstring_view path);
ApprovalPlace StartupFileApproval(std::wstring_view path, std::wstring_view commonFolder);

}  // namespace vornetta
