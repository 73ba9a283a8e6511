// The locale seam without Windows: simple Unicode case mapping of the C.UTF-8 locale and ordinal
// order of the upper-cased texts, for the user's rules and the fixed ones alike. Windows sorts
// linguistically; tests of sort order run there.
#include <clocale>
#include <cwctype>
#include <locale.h>

#include "core/locale.h"

namespace vornetta {
namespace {

locale_t UnicodeCType()
{
    static const locale_t ctype = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        return l ? l : newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
    }();
    return ctype;
}

}  // namespace

std::wstring UpperCaseText(std::wstring_view text)
{
    std::wstring result(text);
    const auto ctype = UnicodeCType();
    for (auto& c : result) c = static_cast<wchar_t>(towupper_l(static_cast<wint_t>(c), ctype));
    return result;
}

int CompareTextIgnoringCase(std::wstring_view a, std::wstring_view b)
{
    return UpperCaseText(a).compare(UpperCaseText(b));
}

bool EqualsOrdinalIgnoringCase(std::wstring_view a, std::wstring_view b)
{
    return UpperCaseText(a) == UpperCaseText(b);
}

}  // namespace vornetta
