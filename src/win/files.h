#pragma once
// Questions about files on disk, and the few things done to them.

#include <functional>
#include <string>
#include <string_view>

#include "win/win32_error.h"

namespace vornetta {

// True when a file (not a folder) is at the path; a link counts when its target is a file.
bool FileExists(const std::wstring& path);

// Sends the file (never a folder) at the path to the Recycle Bin, from where the user can restore
// it; throws Win32Error when it cannot. Where the bin cannot take a file (a network share, a file
// too large for it), Windows deletes the file for good instead, without asking.
void RecycleFile(const std::wstring& path);

// What a failed recycling tells the user: the system's message for a Win32 error, or for the
// codes older shells answer instead (0x71-0x88, 0x402, 0x10000) what they mean.
Win32Error RecycleError(DWORD code);

// Creates or replaces the file with exactly these bytes; throws Win32Error when it cannot.
void WriteFileBytes(const std::wstring& path, std::string_view bytes);

// The whole file, at most maxSize bytes; throws Win32Error when it cannot be read or is larger.
// A folder in the file's place says so.
std::string ReadFileBytes(const std::wstring& path, std::size_t maxSize);

// The last maxSize bytes of the file, all of it when it is not larger; throws Win32Error as
// ReadFileBytes does.
std::string ReadFileTail(const std::wstring& path, std::size_t maxSize);

// Replaces the file with these bytes in one step, so a reader finds the old file or the new one,
// never a part: they go to a new file in the same folder, which reaches the disk before it is
// moved over the path, so a power loss leaves one or the other whole. A file held open by a
// reader is tried again for about half a second. Throws Win32Error when it cannot; the file is
// then as it was.
void ReplaceFileBytes(const std::wstring& path, std::string_view bytes);

// Deletes the file, waiting briefly while another reader holds it; false, with the last error,
// when it cannot be deleted.
[[nodiscard]] bool DeleteHeldFile(const std::wstring& path);

// Runs before a file's facts, picture or folder are looked at, on whichever thread looks. Tests
// only, to make a file hang as one on a share whose server is gone; an empty function removes it.
void SetFileLookHook(std::function<void(const std::wstring& file)> hook);
void RunFileLookHook(const std::wstring& file);

}  // namespace vornetta
