#pragma once
// The registry Run-key source: one entry per value of the machine's Run key, its 32-bit twin and
// the user's Run key, each with Explorer's approval state; and the switch of a Run value.

#include <windows.h>

#include <string>
#include <string_view>
#include <optional>
#include <unordered_map>

#include "core/autorun_info.h"
#include "core/startup_approved.h"
#include "core/utc_time.h"

namespace vornetta {

inline constexpr std::wstring_view kRunKey = L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr std::wstring_view kRun32Key = L"\\Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run";

void ReadRunKeys(TAutorunList& list);
void ReadRunKey(HKEY rootKey, std::wstring_view keyPath, TAutorunList& list);

// The approval records of one key, read in one pass: whether each value name is switched on,
// by the records' reading rule. A key or record that cannot be read means on. Registry names
// ignore case, and so does the lookup.
class StartupApprovals {
public:
    StartupApprovals(HKEY rootKey, std::wstring_view keyPath);
    bool IsApproved(std::wstring_view name) const;
    // When the record of a name that is off says it was switched off; none when it is on or the
    // record keeps no real time.
    std::optional<UtcTime> SwitchedOffAt(std::wstring_view name) const;

private:
    // Upper-cased names whose record says off, with the time it keeps.
    std::unordered_map<std::wstring, std::optional<UtcTime>> off_;
};
// A record stamped with the current UTC time.
StartupApprovedRecord MakeStartupApproved(bool enabled);

// Where Explorer keeps one entry's approval record: under the machine for an entry of every user,
// under the user for one user's own.
struct ApprovalPlace {
    HKEY Root = nullptr;
    std::wstring_view Key;
    std::wstring Name;
};
ApprovalPlace RunValueApproval(HKEY rootKey, std::wstring_view keyPath, std::wstring_view name);

// The value of keyPath under rootKey named name, as ReadRunKey read it. Windows 10 and later:
// writes the value's approval record. Earlier Windows: off deletes the Run value itself (never a
// subkey of that name), on does nothing.
void SetRunValueEnabled(HKEY rootKey, std::wstring_view keyPath, std::wstring_view name, bool enabled);

}  // namespace vornetta
