/*
 * Converts root keys between number and name through one table, and cuts a full path text into
 * root key, key path and value name with the help of that lookup.
 */
#include "core/registry_path.h"

#include <array>

#include "core/text.h"

namespace vornetta {
namespace {

struct RootKeyName {
    RootKeyId id;
    std::wstring_view longName;
    std::wstring_view shortName;  // empty where the root key has none
};

constexpr std::array<RootKeyName, 7> kRootKeys{{
    {kHkeyClassesRoot, L"HKEY_CLASSES_ROOT", L"HKCR"},
    {kHkeyCurrentUser, L"HKEY_CURRENT_USER", L"HKCU"},
    {kHkeyLocalMachine, L"HKEY_LOCAL_MACHINE", L"HKLM"},
    {kHkeyUsers, L"HKEY_USERS", L"HKU"},
    {kHkeyPerformanceData, L"HKEY_PERFORMANCE_DATA", L""},
    {kHkeyCurrentConfig, L"HKEY_CURRENT_CONFIG", L""},
    {kHkeyDynData, L"HKEY_DYN_DATA", L""},
}};

}  // namespace

std::wstring RootKeyName(RootKeyId rootKey, bool shortName)
{
    for (const auto& root : kRootKeys) {
        if (root.id == rootKey)
            return std::wstring(shortName && !root.shortName.empty() ? root.shortName : root.longName);
    }
    return {};
}

RootKeyId RootKeyFromName(std::wstring_view text)
{
    // Some root keys have an empty short name, so an empty text would otherwise come back as
    // HKEY_PERFORMANCE_DATA, the first of them.
    if (text.empty()) return 0;
    for (const auto& root : kRootKeys) {
        if (EqualsIgnoringAsciiCase(text, root.longName) || EqualsIgnoringAsciiCase(text, root.shortName))
            return root.id;
    }
    return 0;
}

bool ParseFullPath(std::wstring_view text, RootKeyId& rootKey, std::wstring& key, std::wstring& name)
{
    // Cleared before text is read, so text must not view into key or name; after a failure both
    // are empty.
    key.clear();
    name.clear();
    const auto first = text.find(L'\\');
    const auto last = text.rfind(L'\\');
    // Three parts need two backslashes; an empty text has no parts at all.
    if (first == std::wstring_view::npos || first == last) return false;
    rootKey = RootKeyFromName(text.substr(0, first));
    // For "HKCU\Software\App" the backslashes are at 4 and 13, so the key is the 8 characters from
    // 5, "Software".
    key = text.substr(first + 1, last - first - 1);
    name = text.substr(last + 1);
    return true;
}

}  // namespace vornetta
