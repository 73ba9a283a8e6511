#pragma once
// Root-key names and the full path text "ROOT\key\path\name" that addresses one registry value.

#include <cstdint>
#include <string>
#include <string_view>

namespace vornetta {

// A predefined root key as Windows numbers it (the low 32 bits of its handle); 0 is none.
using RootKeyId = std::uint32_t;

inline constexpr RootKeyId kHkeyClassesRoot = 0x80000000;
inline constexpr RootKeyId kHkeyCurrentUser = 0x80000001;
inline constexpr RootKeyId kHkeyLocalMachine = 0x80000002;
inline constexpr RootKeyId kHkeyUsers = 0x80000003;
inline constexpr RootKeyId kHkeyPerformanceData = 0x80000004;
inline constexpr RootKeyId kHkeyCurrentConfig = 0x80000005;
inline constexpr RootKeyId kHkeyDynData = 0x80000006;

// The long name, or the short one where a root key has one and shortName asks for it; "" for
// anything that is not a predefined root key.
std::wstring RootKeyName(RootKeyId rootKey, bool shortName);

// The root key a long or short name stands for, ASCII case ignored; 0 for any other text.
RootKeyId RootKeyFromName(std::wstring_view text);

// Splits a full path text at every backslash: the first part names the root key, the last the
// value, the parts between make the key path (empty parts included). False for fewer than three
// parts, leaving rootKey untouched. An unknown root name gives rootKey 0 and still true.
bool ParseFullPath(std::wstring_view text, RootKeyId& rootKey, std::wstring& key, std::wstring& name);

}  // namespace vornetta
