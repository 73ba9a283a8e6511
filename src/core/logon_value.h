#pragma once
// The Winlogon values Shell and Userinit: comma-separated lists of commands, every one of which
// Windows starts at sign-in, and which of those commands are Windows' own.

#include <string>
#include <string_view>
#include <vector>

namespace vornetta {

// Where Windows keeps its own sign-in programs, without trailing backslash.
struct WindowsFolders {
    std::wstring Windows;  // "C:\Windows"
    std::wstring System;   // "C:\Windows\system32"
};

// The commands of a Shell or Userinit value: the text split at the commas outside double quotes,
// each part trimmed, empty parts (a trailing or a doubled comma) left out.
std::vector<std::wstring_view> LogonValueCommands(std::wstring_view value);

// Whether the command, quotes aside and without arguments, is a program Windows itself puts in
// the value `name`: for Shell "explorer.exe" or the Windows folder's explorer.exe, for Userinit
// the system folder's userinit.exe. Names and paths compare as the registry and the file system
// compare them, whatever the user's language.
bool IsWindowsOwnLogonCommand(std::wstring_view name, std::wstring_view command, const WindowsFolders& folders);

// Whether the value holds commands and all of them are Windows' own.
bool IsWindowsOwnLogonValue(std::wstring_view name, std::wstring_view value, const WindowsFolders& folders);

// The file that stands for the value: the program (as GetCommandTarget gives it) of its first
// command that is not Windows' own; "" when there is none.
std::wstring AddedLogonProgram(std::wstring_view name, std::wstring_view value, const WindowsFolders& folders);

}  // namespace vornetta
