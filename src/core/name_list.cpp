#include "core/name_list.h"

#include "core/folder_placeholders.h"
#include "core/text.h"
#include "core/text_lines.h"

namespace vornetta {
namespace {

bool LineMatches(std::wstring_view line, std::wstring_view value, MatchMode mode)
{
    const std::wstring s = ExpandFolderPlaceholder(Trim(line));
    if (s.empty() || s.starts_with(L"//")) return false;
    if (mode == MatchMode::Name)
        return value.size() >= s.size() && CompareTextIgnoringCase(value.substr(0, s.size()), s) == 0;
    if (s.ends_with(L'*'))
        return EqualsIgnoringAsciiCase(FileNamePart(value), std::wstring_view(s).substr(0, s.size() - 1));
    return UpperCaseText(value).find(UpperCaseText(s)) != std::wstring::npos;
}

}  // namespace

bool NameList::Add(std::wstring_view line)
{
    if (lines_.contains(line)) return false;
    lines_.emplace(line);
    return true;
}

bool MatchesList(const NameList& list, std::wstring_view value, MatchMode mode)
{
    for (const auto& line : list)
        if (LineMatches(line, value, mode)) return true;
    return false;
}

void LoadListText(NameList& list, std::string_view bytes)
{
    list.Clear();
    for (const auto& line : ReadTextLines(bytes)) list.Add(line);
}

}  // namespace vornetta
