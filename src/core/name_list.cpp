#include "core/name_list.h"

#include <optional>

#include "core/folder_placeholders.h"
#include "core/text.h"
#include "core/text_lines.h"

namespace vornetta {
namespace {

// The value a list is matched against. Path fragments compare upper-cased, and the value is
// upper-cased once for all lines rather than once for each.
class MatchValue {
public:
    explicit MatchValue(std::wstring_view value) : value_(value) {}
    std::wstring_view Text() const { return value_; }
    const std::wstring& Upper()
    {
        if (!upper_) upper_ = UpperCaseText(value_);
        return *upper_;
    }

private:
    std::wstring_view value_;
    std::optional<std::wstring> upper_;
};

bool LineMatches(std::wstring_view line, MatchValue& value, MatchMode mode)
{
    // A line is matched as it stands, without a copy, unless a placeholder starts it.
    const std::wstring_view trimmed = Trim(line);
    std::wstring expanded;
    std::wstring_view s = trimmed;
    if (LeadingFolderPlaceholder(trimmed, FolderPlaceholders())) s = expanded = ExpandFolderPlaceholder(trimmed);
    if (s.empty() || s.starts_with(L"//")) return false;
    const std::wstring_view text = value.Text();
    if (mode == MatchMode::Name)
        return text.size() >= s.size() && CompareTextIgnoringCase(text.substr(0, s.size()), s) == 0;
    if (s.ends_with(L'*'))
        return EqualsIgnoringAsciiCase(FileNamePart(text), s.substr(0, s.size() - 1));
    return value.Upper().find(UpperCaseText(s)) != std::wstring::npos;
}

}  // namespace

bool NameList::Add(std::wstring_view line)
{
    // On a duplicate the spelling added first stays.
    if (lines_.contains(line)) return false;
    lines_.emplace(line);
    return true;
}

bool MatchesList(const NameList& list, std::wstring_view value, MatchMode mode)
{
    MatchValue matched(value);
    for (const auto& line : list)
        if (LineMatches(line, matched, mode)) return true;
    return false;
}

void LoadListText(NameList& list, std::string_view bytes)
{
    list.Clear();
    for (const auto& line : ReadTextLines(bytes)) list.Add(line);
}

}  // namespace vornetta
