/*
 * Fetches the user's language and the phrase table from Windows and hands both to the core, with
 * "en" or an empty table when one cannot be read.
 */
#include "win/translation.h"

#include "core/language.h"
#include "win/resource_data.h"

namespace vornetta {

std::wstring GetUserLanguage()
{
    const LCID locale = GetUserDefaultLCID();
    const int size = GetLocaleInfoW(locale, LOCALE_SISO639LANGNAME, nullptr, 0);
    if (size < 1) return L"en";
    std::wstring name(static_cast<std::size_t>(size), L'\0');
    const int written = GetLocaleInfoW(locale, LOCALE_SISO639LANGNAME, name.data(), size);
    if (written < 1) return L"en";
    // The count includes the terminating null, which is cut off here: "en" is written as 3
    // characters and keeps 2.
    name.resize(wcsnlen(name.c_str(), static_cast<std::size_t>(written)));
    return name;
}

PhraseTable LoadPhraseTable(HMODULE module)
{
    const auto bytes = FindRcData(L"translate", module);
    return bytes ? ParsePhraseTable(*bytes) : PhraseTable{};
}

bool ReadsRightToLeft(const std::wstring& language)
{
    DWORD layout = 0;
    // LOCALE_RETURN_NUMBER writes a DWORD into the text buffer, whose size still counts in
    // characters: 4 / 2 = 2.
    return GetLocaleInfoEx(language.c_str(), LOCALE_IREADINGLAYOUT | LOCALE_RETURN_NUMBER,
                           reinterpret_cast<LPWSTR>(&layout), sizeof layout / sizeof(wchar_t)) > 0 &&
           layout == 1;
}

void LoadTranslation()
{
    SetPhrases(LoadPhraseTable());
    SetCurrentLanguage(LanguageFromIsoName(GetUserLanguage()));
}

}  // namespace vornetta
