#pragma once
// The installation identifier sent with every start-up request: made once per user account and
// kept in HKEY_CURRENT_USER\Software\Tessarin, value TUID.

#include <string>

namespace vornetta {

// The stored identifier, made and stored first when there is none. A stored value is used as it
// is, whatever its form; a value that is not a string, or a registry that cannot be used, gives
// the empty text.
std::wstring GetTUID();

// A new identifier from the process's generator and the local clock.
std::wstring CreateTUID();

}  // namespace vornetta
