#pragma once
// Named strings ("ProductName", ...) of a file's version resource.

#include <cstdint>
#include <map>
#include <span>
#include <string>

namespace vornetta {

using VersionStrings = std::map<std::wstring, std::wstring>;

// Adds each key that the string block of the file's first translation holds to `strings`;
// returns the number of entries of `strings` afterwards, or 0 (and adds nothing) when the file
// is missing or has no readable version resource or translation.
std::int32_t GetFileVersionStrings(const std::wstring& path, std::span<const std::wstring> keys,
                                   VersionStrings& strings);

// The file's "ProductName"; "" when it has none.
std::wstring GetProductName(const std::wstring& path);

}  // namespace vornetta
