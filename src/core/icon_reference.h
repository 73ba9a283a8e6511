#pragma once
// Icon references as the shell writes icon locations: a path, perhaps in double quotes, perhaps
// followed by a comma and an icon number ("C:\Windows\system32\shell32.dll,4").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vornetta {

struct IconReference {
    std::wstring Key;        // the reference without double quotes, trimmed: the icon cache's key
    std::wstring Path;       // the text before the first comma, trimmed
    std::uint16_t IconNumber = 0;
};

// nullopt when nothing but quotes and blanks is left. An icon number that is not a decimal
// integer is defaultIndex; only the low 16 bits of either count.
std::optional<IconReference> ParseIconReference(std::wstring_view reference, std::int32_t defaultIndex);

}  // namespace vornetta
