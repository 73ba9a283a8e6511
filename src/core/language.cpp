/*
 * Keeps one language code for the process, empty until SetCurrentLanguage stores one; access is
 * unlocked.
 */
#include "core/language.h"

namespace vornetta {
namespace {

std::wstring& Language()
{
    static std::wstring language;
    return language;
}

}  // namespace

const std::wstring& CurrentLanguage()
{
    return Language();
}

void SetCurrentLanguage(std::wstring code)
{
    Language() = std::move(code);
}

}  // namespace vornetta
