#pragma once
// Windows' own record of the last sign-in: for each user, up to five files
// <SID>_StartupInfo<N>.xml in System32\WDI\LogFiles\StartupInfo, the newest by its time being the
// last sign-in, each listing the processes of the first minutes with their CPU time and disk
// bytes. Reading them needs administrator rights.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "core/startup_impact.h"

namespace vornetta {

// System32\WDI\LogFiles\StartupInfo.
std::wstring SignInRecordFolder();

// The string form of the SID of the user this process runs as; empty when it cannot be read.
std::wstring CurrentUserSid();

// The processes of one record file, with the file's time. A file that is not whole XML keeps the
// processes read whole before the damage; at most 100 000 are read. None when the file cannot be
// opened.
std::optional<SignInRecord> ReadSignInRecord(const std::wstring& path);

// The user's records in the folder, oldest first: the newest five, as many as Windows keeps. A
// record's time is its file's last write: Windows writes a file again for a later sign-in, and a
// file written again keeps its creation time. A file that cannot be read or holds no process
// (damaged, or no record at all) is passed over. error: ERROR_SUCCESS when one was read, else
// why none was: ERROR_FILE_NOT_FOUND (none of the user's), ERROR_PATH_NOT_FOUND (no folder),
// ERROR_ACCESS_DENIED (no rights to look), ERROR_INVALID_DATA (listed, none readable).
std::vector<SignInRecord> ReadSignIns(const std::wstring& folder, const std::wstring& sid, DWORD& error);

// The newest record of the user in the folder; none when there is none or it cannot be read.
std::optional<SignInRecord> ReadLastSignIn(const std::wstring& folder, const std::wstring& sid);
// The same for the user running this process, where Windows keeps it.
std::optional<SignInRecord> ReadLastSignIn();

}  // namespace vornetta
