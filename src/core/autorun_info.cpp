#include "core/autorun_info.h"

#include <array>
#include <utility>

#include "core/locale.h"
#include "core/text.h"

namespace vornetta {

AutorunKind KindOf(std::wstring_view from)
{
    static constexpr std::array<std::pair<std::wstring_view, AutorunKind>, 3> kKinds{{
        {kFromFile, AutorunKind::File},
        {kFromTask, AutorunKind::Task},
        {kFromService, AutorunKind::Service},
    }};
    for (const auto& [code, kind] : kKinds)
        if (CompareTextIgnoringCase(from, code) == 0) return kind;
    return AutorunKind::Registry;
}

const TAutorunInfo* FindAutorunEntry(const TAutorunList& list, std::wstring_view from, std::wstring_view target)
{
    for (const auto& entry : list)
        if (EqualsIgnoringAsciiCase(entry->From, from) && EqualsIgnoringAsciiCase(entry->Target, target))
            return entry.get();
    return nullptr;
}

std::wstring AutorunIdentity(std::wstring_view from, std::wstring_view target)
{
    // One allocation: every entry of every load is looked up.
    std::wstring key;
    key.reserve(from.size() + 1 + target.size());
    for (const wchar_t c : from) key += AsciiLower(c);
    key += L'|';
    for (const wchar_t c : target) key += AsciiLower(c);
    return key;
}

std::wstring RunValueTarget(std::wstring_view rootName, std::wstring_view keyPath, std::wstring_view name)
{
    std::wstring target;
    target.reserve(rootName.size() + keyPath.size() + 1 + name.size());
    target.append(rootName).append(keyPath).append(1, L'\\').append(name);
    return target;
}

std::wstring TaskTarget(std::wstring_view folder, std::wstring_view name)
{
    if (folder.ends_with(L'\\')) folder.remove_suffix(1);
    std::wstring target(folder);
    target.append(1, L'\\').append(name);
    return target;
}

}  // namespace vornetta
