#pragma once
// Command lines as Windows stores them for autorun entries, and the program path they start.

#include <string>
#include <string_view>

#include "core/folder_placeholders.h"

namespace vornetta {

struct CommandLine {
    std::wstring Program;
    std::wstring Arguments;
};

// Splits at a closing quote, else right after the first ".EXE", ".BAT", ".COM", ".CMD" or ".MSI"
// (so unquoted paths with blanks split correctly), else at the first blank.
CommandLine SplitCommandLine(std::wstring_view command);

// The program path of a stored command: "\??\" dropped, the DLL of a rundll32 call, a leading
// folder placeholder expanded, doubled backslashes made single. The file system is not consulted.
std::wstring GetCommandTarget(std::wstring_view text, const FolderPlaceholderTable& placeholders);
std::wstring GetCommandTarget(std::wstring_view text);

}  // namespace vornetta
