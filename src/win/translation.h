#pragma once
// The start-up step of the translation: the phrase table from the program's resources and the
// language of the user.

#include <windows.h>

#include <string>

#include "core/translation.h"

namespace vornetta {

// The ISO 639 name of the user's default locale ("ko", "en", ...), or "en" when it cannot be read.
std::wstring GetUserLanguage();

// The RT_RCDATA resource "translate" as a phrase table; empty when missing. A null module is
// the program's own.
PhraseTable LoadPhraseTable(HMODULE module = nullptr);

// Fills Phrases() and chooses CurrentLanguage(); called once at start-up, before any window.
void LoadTranslation();
// Whether the language (an ISO 639 code, as CurrentLanguage) is read from right to left, as its
// locale's reading layout says.
bool ReadsRightToLeft(const std::wstring& language);

}  // namespace vornetta
