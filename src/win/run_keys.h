#pragma once
// The registry Run-key source: one entry per value of the machine's Run key, its 32-bit twin and
// the user's Run key, each with Explorer's approval state; and the switch of a Run value.

#include <windows.h>

#include <string_view>

#include "core/autorun_info.h"
#include "core/startup_approved.h"

namespace vornetta {

inline constexpr std::wstring_view kRunKey = L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr std::wstring_view kRun32Key = L"\\Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run";

void ReadRunKeys(TAutorunList& list);
void ReadRunKey(HKEY rootKey, std::wstring_view keyPath, TAutorunList& list);

// The approval record's reading rule on the value the registry holds; on when it cannot be read.
bool IsStartupApproved(HKEY rootKey, std::wstring_view keyPath, std::wstring_view name);
// A record stamped with the current UTC time.
StartupApprovedRecord MakeStartupApproved(bool enabled);

// Windows 10 and later: writes the value's approval record. Earlier Windows: off deletes the Run
// value itself (never a subkey of that name), on does nothing.
void SetRunValueEnabled(std::wstring_view target, bool enabled);

}  // namespace vornetta
