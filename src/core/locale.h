#pragma once
// The text operations whose rules Windows holds: two that follow the user's locale, and the
// comparison of names that does not. On Windows they are CompareStringW (LOCALE_USER_DEFAULT,
// NORM_IGNORECASE), CharUpperBuffW and CompareStringOrdinal; elsewhere a plain Unicode fallback
// stands in, so the portable core builds and runs its tests without Windows.

#include <string>
#include <string_view>

namespace vornetta {

// Negative, zero or positive as a sorts before, equal to or after b, case ignored.
int CompareTextIgnoringCase(std::wstring_view a, std::wstring_view b);

std::wstring UpperCaseText(std::wstring_view text);

// Whether a and b are the same text, each letter's case ignored by one fixed table and nothing
// else ignored, whatever the user's language: how the file system and the registry match names.
bool EqualsOrdinalIgnoringCase(std::wstring_view a, std::wstring_view b);

}  // namespace vornetta
