#pragma once
// The places Windows starts programs from at sign-in that keep no off state of their own: the
// RunOnce keys, the policy Run keys and a sign-in shell or Userinit that is not Windows' own.
// They are listed so a user sees them; nothing here writes to them.

#include <string_view>

#include "core/autorun_info.h"

namespace vornetta {

inline constexpr std::wstring_view kRunOnceKey = L"\\Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
inline constexpr std::wstring_view kRunOnce32Key = L"\\Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
inline constexpr std::wstring_view kPolicyRunKey = L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer\\Run";

// Appends the values of RunOnce (local machine, its 32-bit twin, current user), of the policy
// Run keys (local machine, current user) and the Winlogon values Shell and Userinit (local
// machine) and Shell (current user) that are not Windows' own (IsWindowsOwnLogonValue), in this
// order. A Winlogon value's file is the first program it adds to Windows' own; its command is the
// whole value. A value with no command text is left out; a key that cannot be read gives nothing.
void ReadLogonValues(TAutorunList& list);

}  // namespace vornetta
