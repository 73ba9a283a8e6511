#pragma once
// Ways from an entry to where Windows keeps it: Explorer at its file, the registry editor at its
// Run key, the management console of its kind; and the clipboard for its text.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "core/autorun_info.h"

namespace vornetta {

// A program to start and the arguments it is given.
struct ProgramStart {
    std::wstring Program;
    std::wstring Arguments;
    bool operator==(const ProgramStart&) const = default;
};

// Explorer with the file selected in its folder; for a file that is not there, the nearest folder
// of its path that is, opened; none when no folder of the path exists.
std::optional<ProgramStart> FileLocationStart(const std::wstring& file);

// Where the registry editor opens the Run value's key: "Computer\HKEY_...\...\Run".
std::wstring RegistryEditorKey(const TAutorunInfo& entry);
// Makes the registry editor open at that key when it next starts, and answers its start: a new
// instance ("-m"), since one already running would not look at it.
ProgramStart RegistryEditorStart(const TAutorunInfo& entry);

// The management console for services or for tasks; none for the other kinds.
std::optional<ProgramStart> ConsoleStart(AutorunKind kind);

// Starts it as the shell starts a program; false when Windows could not.
bool StartProgram(const ProgramStart& start);

// Puts the text on the clipboard as Unicode text; false when the clipboard could not be taken.
bool SetClipboardText(HWND owner, std::wstring_view text);

}  // namespace vornetta
