#pragma once
// The two text operations that follow the user's locale. On Windows they are CompareStringW
// (LOCALE_USER_DEFAULT, NORM_IGNORECASE) and CharUpperBuffW; elsewhere a plain Unicode fallback
// stands in, so the portable core builds and runs its tests without Windows.

#include <string>
#include <string_view>

namespace vornetta {

// Negative, zero or positive as a sorts before, equal to or after b, case ignored.
int CompareTextIgnoringCase(std::wstring_view a, std::wstring_view b);

std::wstring UpperCaseText(std::wstring_view text);

}  // namespace vornetta
