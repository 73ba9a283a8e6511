#pragma once
// The update client's own texts in eight languages. They bypass the phrase table: the row is
// chosen by the current language code alone.

#include <string_view>

namespace vornetta {

enum class TUpdateTextKind { utPrompt, utStatus, utYes, utNo };

// The text of the current language's row; a code other than ko, ja, zh, de, ru, it or fr (compared
// exactly, with case) gets the English row.
std::wstring_view UpdateText(TUpdateTextKind kind);

}  // namespace vornetta
