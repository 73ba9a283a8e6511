/*
 * Classifies entries by kind code and place, builds the Target addresses of Run values and tasks,
 * and finds entries by From and Target together. Lookup by scan and lookup by key both ignore
 * ASCII case only, whereas KindOf compares through the locale-aware helper. The functions keep no
 * state between calls.
 */
#include "core/autorun_info.h"

#include <array>
#include <utility>

#include "core/locale.h"
#include "core/text.h"
#include "core/text_lines.h"

namespace vornetta {

AutorunKind KindOf(std::wstring_view from)
{
    static constexpr std::array<std::pair<std::wstring_view, AutorunKind>, 4> kKinds{{
        {kFromFile, AutorunKind::File},
        {kFromTask, AutorunKind::Task},
        {kFromService, AutorunKind::Service},
        {kFromPackagedApp, AutorunKind::PackagedApp},
    }};
    // Registry has no code of its own: a root-key name matches none of the four and falls through.
    for (const auto& [code, kind] : kKinds)
        if (CompareTextIgnoringCase(from, code) == 0) return kind;
    return AutorunKind::Registry;
}

bool IsSwitchable(AutorunPlace place)
{
    // There is no default label, so a compiler that checks enum switches can point out a new place
    // missing here; until it is added, it counts as not switchable.
    switch (place) {
    case AutorunPlace::StartupFolder:
    case AutorunPlace::Run:
    case AutorunPlace::Task:
    case AutorunPlace::Service:
    case AutorunPlace::PackagedApp:
        return true;
    case AutorunPlace::RunOnce:
    case AutorunPlace::PolicyRun:
    case AutorunPlace::Winlogon:
    case AutorunPlace::PackagedAppPolicy:
        break;
    }
    return false;
}

std::wstring_view PlaceName(AutorunPlace place)
{
    switch (place) {
    case AutorunPlace::StartupFolder: return L"Startup folder";
    case AutorunPlace::Run: return L"Run";
    case AutorunPlace::Task: return L"Task";
    case AutorunPlace::Service: return L"Service";
    case AutorunPlace::RunOnce: return L"RunOnce";
    case AutorunPlace::PolicyRun: return L"Policy Run";
    case AutorunPlace::Winlogon: return L"Winlogon";
    case AutorunPlace::PackagedApp: return L"Packaged app";
    case AutorunPlace::PackagedAppPolicy: return L"Packaged app (policy)";
    }
    return L"";
}

const TAutorunInfo* FindAutorunEntry(const TAutorunList& list, std::wstring_view from, std::wstring_view target)
{
    // The direct comparison runs over the whole list first, so an entry whose Target really holds
    // U+FFFD wins over one that only turns into it.
    for (const auto& entry : list)
        if (EqualsIgnoringAsciiCase(entry->From, from) && EqualsIgnoringAsciiCase(entry->Target, target))
            return entry.get();
    // A registry value's name may hold a UTF-16 surrogate without its partner, which every text
    // written as UTF-8 (the JSON list, the history) holds as U+FFFD: such a Target finds its entry.
    if (target.find(L'\uFFFD') == std::wstring_view::npos) return nullptr;
    // Converting each candidate to UTF-8 and back gives it the same replacement characters as the
    // text being looked up. Targets that differ only in their lone surrogates become equal here,
    // and the first in the list is returned.
    for (const auto& entry : list)
        if (EqualsIgnoringAsciiCase(entry->From, from) &&
            EqualsIgnoringAsciiCase(DecodeUtf8(EncodeUtf8(entry->Target)), target))
            return entry.get();
    return nullptr;
}

std::wstring AutorunIdentity(std::wstring_view from, std::wstring_view target)
{
    // One allocation: every entry of every load is looked up.
    std::wstring key;
    key.reserve(from.size() + 1 + target.size());
    for (const wchar_t c : from) key += AsciiLower(c);
    // The bar marks where From ends: without it "AB" with "C" and "A" with "BC" would share a key.
    key += L'|';
    for (const wchar_t c : target) key += AsciiLower(c);
    return key;
}

std::wstring RunValueTarget(std::wstring_view rootName, std::wstring_view keyPath, std::wstring_view name)
{
    std::wstring target;
    target.reserve(rootName.size() + keyPath.size() + 1 + name.size());
    // No separator goes between root and key path, as the path brings its own: "HKCU",
    // "\Software\Run" and "App" give "HKCU\Software\Run\App".
    target.append(rootName).append(keyPath).append(1, L'\\').append(name);
    return target;
}

std::wstring TaskTarget(std::wstring_view folder, std::wstring_view name)
{
    // For the root folder "\" this leaves an empty string, so the result is "\Name" and not
    // "\\Name".
    if (folder.ends_with(L'\\')) folder.remove_suffix(1);
    std::wstring target(folder);
    target.append(1, L'\\').append(name);
    return target;
}

}  // namespace vornetta
