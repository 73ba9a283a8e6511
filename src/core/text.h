#pragma once
// Text rules shared across the program. "ASCII case" folds A-Z and a-z only, never other letters.

#include <string>
#include <string_view>

namespace vornetta {

// Removes every character of code 32 or less from both ends.
std::wstring_view Trim(std::wstring_view text);

wchar_t AsciiUpper(wchar_t c);
wchar_t AsciiLower(wchar_t c);
std::wstring AsciiUpper(std::wstring_view text);
std::wstring AsciiLower(std::wstring_view text);

bool EqualsIgnoringAsciiCase(std::wstring_view a, std::wstring_view b);
bool StartsWithIgnoringAsciiCase(std::wstring_view text, std::wstring_view prefix);
// Position of the first occurrence of needle in text, or npos.
std::size_t FindIgnoringAsciiCase(std::wstring_view text, std::wstring_view needle);

// The text after the last "\" or ":" of a path.
std::wstring_view FileNamePart(std::wstring_view path);

}  // namespace vornetta
