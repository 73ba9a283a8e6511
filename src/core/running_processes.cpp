#include "core/running_processes.h"

#include <vector>

#include "core/locale.h"

namespace vornetta {
namespace {

// CharUpperBuffW upper-cases "i" as "I" in every language, as the file system matches names.
std::wstring Key(std::wstring_view path)
{
    return UpperCaseText(NormalPath(path));
}

}  // namespace

std::wstring NormalPath(std::wstring_view path)
{
    std::wstring text(path);
    for (auto& c : text)
        if (c == L'/') c = L'\\';
    std::wstring_view rest(text);
    std::wstring root;
    if (rest.starts_with(L"\\\\?\\UNC\\")) {
        root = L"\\\\";
        rest.remove_prefix(8);
    } else if (rest.starts_with(L"\\\\?\\")) {
        rest.remove_prefix(4);
    }
    const bool drive = rest.size() >= 3 && rest[1] == L':' && rest[2] == L'\\' &&
                       ((rest[0] >= L'A' && rest[0] <= L'Z') || (rest[0] >= L'a' && rest[0] <= L'z'));
    if (root.empty() && drive) {
        root.assign(rest.substr(0, 3));
        rest.remove_prefix(3);
    } else if (root.empty() && rest.starts_with(L"\\\\")) {
        root = L"\\\\";
        rest.remove_prefix(2);
    } else if (root.empty()) {
        // Relative to a folder of the moment, "C:x" to the drive's: no one file.
        return text;
    }
    // A share's server and name are the root's, as Windows keeps them above any "..".
    std::size_t shareParts = root == L"\\\\" ? 2 : 0;
    std::vector<std::wstring_view> parts;
    while (!rest.empty()) {
        const std::size_t end = rest.find(L'\\');
        const std::wstring_view part = rest.substr(0, end);
        rest.remove_prefix(end == std::wstring_view::npos ? rest.size() : end + 1);
        if (part.empty() || part == L".") continue;
        if (shareParts > 0) {
            root.append(part).append(1, L'\\');
            --shareParts;
            continue;
        }
        if (part == L"..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::wstring normal = std::move(root);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) normal += L'\\';
        normal += parts[i];
    }
    return normal;
}

void RunningProcesses::Add(std::wstring_view imagePath)
{
    ++counts_[Key(imagePath)];
}

std::uint32_t RunningProcesses::Count(std::wstring_view file) const
{
    if (file.empty()) return 0;
    const auto found = counts_.find(Key(file));
    return found == counts_.end() ? 0 : found->second;
}

std::uint32_t RunningCount(const TAutorunInfo& entry, std::wstring_view file, const RunningProcesses& running)
{
    if (KindOf(entry.From) == AutorunKind::Service) return entry.ServiceRunning ? 1 : 0;
    return running.Count(file);
}

}  // namespace vornetta
