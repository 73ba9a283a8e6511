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

// The program file of a service's image path as the service manager finds it: the program as
// GetCommandTarget gives it, with "\SystemRoot\" and a relative path that names a folder
// ("system32\svc.exe") taken under the Windows folder ("%SystemRoot%" of the table). A bare file
// name stays as it is: it is searched for like any program.
std::wstring GetServiceImageTarget(std::wstring_view imagePath, const FolderPlaceholderTable& placeholders);
std::wstring GetServiceImageTarget(std::wstring_view imagePath);

}  // namespace vornetta
