#pragma once
// The program itself, from the start-up tables to the end of the message loop, with the address
// of the web service it asks at start-up.

#include <string>

namespace vornetta {

// Returns the process's exit code.
int RunProgram(const std::wstring& serviceUrl);

}  // namespace vornetta
