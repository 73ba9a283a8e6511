/*
 * Reduces a stored command line to the path of the file it starts. GetCommandTarget splits the
 * text with SplitCommandLine, swaps in the DLL for a rundll32 call, then expands a leading
 * placeholder and collapses backslashes. GetServiceImageTarget takes that result and puts the
 * Windows folder in front where the path needs it. The overloads without a table read the
 * process-wide one, so it has to be filled before they are called.
 */
#include "core/command_line.h"

#include <array>
#include <algorithm>

#include "core/text.h"

namespace vornetta {
namespace {

// Upper case because they are searched in upper-cased text; each must be four characters long, as
// SplitCommandLine steps over a match by that length.
constexpr std::array<std::wstring_view, 5> kProgramExtensions{L".EXE", L".BAT", L".COM", L".CMD", L".MSI"};

// Every backslash pair becomes one backslash, scanning once from the left: three make two.
std::wstring CollapseDoubledBackslashes(std::wstring_view path)
{
    std::wstring result;
    result.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        result += path[i];
        if (path[i] == L'\\' && i + 1 < path.size() && path[i + 1] == L'\\') ++i;
    }
    return result;
}

// The DLL path of "rundll32.exe DLL,Entry [args]": quoted or not, cut at its first comma.
std::wstring_view RundllTarget(std::wstring_view arguments)
{
    auto path = Trim(arguments);
    if (!path.empty() && path.front() == L'"') {
        const auto close = path.find(L'"', 1);
        path = close == std::wstring_view::npos ? std::wstring_view{} : path.substr(1, close - 1);
    }
    return path.substr(0, path.find(L','));
}

}  // namespace

CommandLine SplitCommandLine(std::wstring_view command)
{
    const auto s = Trim(command);
    if (s.empty()) return {};

    if (s.front() == L'"') {
        const auto close = s.find(L'"', 1);
        // Without a closing quote the whole rest is the program and there are no arguments.
        if (close == std::wstring_view::npos) return {std::wstring(s.substr(1)), {}};
        return {std::wstring(Trim(s.substr(1, close - 1))), std::wstring(Trim(s.substr(close + 1)))};
    }

    const auto upper = AsciiUpper(s);
    auto end = std::wstring::npos;
    // The earliest match wins, not the first in the list, and npos loses to any match as the
    // largest value: "C:\a.com /run b.exe" finds ".COM" at 4, so the cut falls at 8, after
    // "C:\a.com".
    for (auto extension : kProgramExtensions) end = std::min(end, upper.find(extension));
    if (end != std::wstring::npos) {
        end += 4;
        return {std::wstring(Trim(s.substr(0, end))), std::wstring(Trim(s.substr(end)))};
    }

    const auto blank = s.find(L' ');
    if (blank == std::wstring_view::npos) return {std::wstring(s), {}};
    return {std::wstring(Trim(s.substr(0, blank))), std::wstring(Trim(s.substr(blank + 1)))};
}

std::wstring GetCommandTarget(std::wstring_view text, const FolderPlaceholderTable& placeholders)
{
    constexpr std::wstring_view ntPrefix = L"\\??\\";
    // Dropped first, so that a quote or placeholder behind it stands at the start, where the later
    // steps look for it.
    if (text.starts_with(ntPrefix)) text.remove_prefix(ntPrefix.size());

    const auto command = SplitCommandLine(text);
    const bool rundll = EqualsIgnoringAsciiCase(FileNamePart(command.Program), L"rundll32.exe") &&
                        !command.Arguments.empty();
    // The view points into command, which therefore has to stay alive until the return.
    const std::wstring_view path = rundll ? RundllTarget(command.Arguments) : std::wstring_view(command.Program);
    return CollapseDoubledBackslashes(ExpandFolderPlaceholder(path, placeholders));
}

std::wstring GetCommandTarget(std::wstring_view text)
{
    return GetCommandTarget(text, FolderPlaceholders());
}

std::wstring GetServiceImageTarget(std::wstring_view imagePath, const FolderPlaceholderTable& placeholders)
{
    std::wstring path = GetCommandTarget(imagePath, placeholders);
    const auto windows = std::find_if(placeholders.begin(), placeholders.end(),
                                      [](const auto& row) { return row.Placeholder == L"%SystemRoot%"; });
    if (windows == placeholders.end() || windows->Folder.empty()) return path;

    constexpr std::wstring_view systemRoot = L"\\SystemRoot\\";
    // The prefix's last backslash is kept as the separator: "\SystemRoot\system32\a.sys" becomes
    // "C:\Windows" plus "\system32\a.sys".
    if (StartsWithIgnoringAsciiCase(path, systemRoot))
        return windows->Folder + path.substr(systemRoot.size() - 1);
    // Relative to the Windows folder, as the service manager and the kernel read it; a leading
    // variable or a drive makes the path no relative one.
    const bool relative = !path.empty() && path.front() != L'\\' && path.front() != L'%' &&
                          path.find(L':') == std::wstring::npos && path.find(L'\\') != std::wstring::npos;
    return relative ? windows->Folder + L'\\' + path : path;
}

std::wstring GetServiceImageTarget(std::wstring_view imagePath)
{
    return GetServiceImageTarget(imagePath, FolderPlaceholders());
}

}  // namespace vornetta
