#pragma once
// The program-wide language code ("ko", "en", "ja", ...): chosen once at start-up, before any
// thread or window exists, and only read afterwards.

#include <string>

namespace vornetta {

const std::wstring& CurrentLanguage();
void SetCurrentLanguage(std::wstring code);

}  // namespace vornetta
