// The locale seam on Windows: the user's own locale decides case and order, and the system's
// case table matches names.
#include <windows.h>

#include <climits>

#include "core/locale.h"

namespace vornetta {

int CompareTextIgnoringCase(std::wstring_view a, std::wstring_view b)
{
    if (a.size() > INT_MAX || b.size() > INT_MAX) return a.compare(b);
    const int result = CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()),
                                      b.data(), static_cast<int>(b.size()));
    // CompareStringW answers 1, 2 or 3 for less, equal, greater; 0 only on failure.
    return result == 0 ? a.compare(b) : result - CSTR_EQUAL;
}

std::wstring UpperCaseText(std::wstring_view text)
{
    std::wstring result(text);
    if (result.size() <= 0xFFFFFFFFu) CharUpperBuffW(result.data(), static_cast<DWORD>(result.size()));
    return result;
}

bool EqualsOrdinalIgnoringCase(std::wstring_view a, std::wstring_view b)
{
    if (a.size() > INT_MAX || b.size() > INT_MAX) return a == b;
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

}  // namespace vornetta
