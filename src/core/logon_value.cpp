/*
 * Cuts a logon value into commands and tells Windows' own from added ones.
 * IsWindowsOwnLogonCommand judges a single command, and the functions for whole values apply it to
 * what LogonValueCommands returns. Those commands are views into the caller's value, which has to
 * outlive them.
 */
#include "core/logon_value.h"

#include <algorithm>

#include "core/command_line.h"
#include "core/locale.h"
#include "core/text.h"

namespace vornetta {

std::vector<std::wstring_view> LogonValueCommands(std::wstring_view value)
{
    std::vector<std::wstring_view> commands;
    bool quoted = false;
    std::size_t start = 0;
    // Runs one step past the end, so that the end closes the last command as a comma does, even
    // inside an unclosed quote.
    for (std::size_t i = 0; i <= value.size(); ++i) {
        if (i < value.size() && value[i] == L'"') quoted = !quoted;
        if (i < value.size() && (quoted || value[i] != L',')) continue;
        const std::wstring_view command = Trim(value.substr(start, i - start));
        if (!command.empty()) commands.push_back(command);
        start = i + 1;
    }
    return commands;
}

bool IsWindowsOwnLogonCommand(std::wstring_view name, std::wstring_view command, const WindowsFolders& folders)
{
    const CommandLine split = SplitCommandLine(command);
    if (!split.Arguments.empty()) return false;
    if (EqualsOrdinalIgnoringCase(name, L"Shell"))
        return EqualsOrdinalIgnoringCase(split.Program, L"explorer.exe") ||
               EqualsOrdinalIgnoringCase(split.Program, folders.Windows + L"\\explorer.exe");
    return EqualsOrdinalIgnoringCase(name, L"Userinit") &&
           EqualsOrdinalIgnoringCase(split.Program, folders.System + L"\\userinit.exe");
}

bool IsWindowsOwnLogonValue(std::wstring_view name, std::wstring_view value, const WindowsFolders& folders)
{
    const auto commands = LogonValueCommands(value);
    // all_of is true for an empty list, so without the first test a blank value would count as
    // Windows' own.
    return !commands.empty() && std::ranges::all_of(commands, [&](std::wstring_view command) {
        return IsWindowsOwnLogonCommand(name, command, folders);
    });
}

std::wstring AddedLogonProgram(std::wstring_view name, std::wstring_view value, const WindowsFolders& folders)
{
    for (const auto command : LogonValueCommands(value))
        if (!IsWindowsOwnLogonCommand(name, command, folders)) return GetCommandTarget(command);
    return {};
}

}  // namespace vornetta
