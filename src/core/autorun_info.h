#pragma once
// One autorun entry as the catalogue produces it, the owning entry list, and the kind codes that
// say which source an entry comes from.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/utc_time.h"

namespace vornetta {

// Where Windows keeps an entry. The first four and a packaged app's startup task keep an off state
// that can be switched; the others are shown only: switching one off would mean deleting what
// another program wrote, or overriding an administrator's policy (a startup task whose state a
// policy set).
enum class AutorunPlace { StartupFolder, Run, Task, Service, RunOnce, PolicyRun, Winlogon, PackagedApp, PackagedAppPolicy };

class TAutorunInfo {
public:
    std::wstring FileName;  // the file whose description and icon stand for the entry
    std::wstring Caption;   // the entry's own name; empty for a key's default value
    std::wstring RawData;   // the command text exactly as the source stores it
    std::wstring Target;    // the entry's full address: what switching is given
    std::wstring From;      // kind code; with Target it identifies the entry
    bool Enabled = true;
    // Where a Run value was read, under the root key that From names. Target cannot stand in for
    // them: a value's name may itself hold backslashes. Empty for the other kinds.
    std::wstring KeyPath;
    std::wstring ValueName;
    AutorunPlace Place = AutorunPlace::Run;
    // A packaged app's publisher as its manifest names it; empty for the other kinds.
    std::wstring Publisher;
    // How long after sign-in (or boot) a task's trigger holds its start back; 0 for none and for
    // the other kinds.
    std::uint32_t DelaySeconds = 0;
    // A service in Windows' "Automatic (Delayed Start)": started after the automatic services.
    // Windows keeps no number for it.
    bool DelayedStart = false;
    // A task with a logon or boot trigger, whose delay can be set; false for the other kinds.
    bool StartsAtSignIn = false;
    // A Run value or startup file that a task of ours starts later: the task's path, empty for none.
    std::wstring DelayTask;
    // Switched on again where Windows keeps the state while our task still starts it later.
    bool StartsTwice = false;
    // When Windows' own state says the entry was switched off, the time it keeps of that switch:
    // an approval record's, a packaged app's LastDisabledTime. None where that state says on, where
    // no real time is kept, and for tasks and services, which keep none (the history may know:
    // OffSince).
    std::optional<UtcTime> DisabledTime;
    // A service that the service manager reported running (or starting, stopping, paused) as the
    // catalogue was read; false for the other kinds.
    bool ServiceRunning = false;
};

// Owns its entries: clearing the list frees them. Entries keep their address while listed.
using TAutorunList = std::vector<std::unique_ptr<TAutorunInfo>>;

inline constexpr std::wstring_view kFromFile = L"FILE";
inline constexpr std::wstring_view kFromTask = L"SCHE";
inline constexpr std::wstring_view kFromService = L"SERV";
inline constexpr std::wstring_view kFromPackagedApp = L"APPX";

enum class AutorunKind { File, Task, Service, Registry, PackagedApp };

// "FILE", "SCHE", "SERV", "APPX" compared in the user's locale without regard to case; every other code
// (a root-key name) is a registry entry.
AutorunKind KindOf(std::wstring_view from);

bool IsSwitchable(AutorunPlace place);
// The place's name as the console companion writes it: "Startup folder", "Run", "Task",
// "Service", "RunOnce", "Policy Run", "Winlogon", "Packaged app", "Packaged app (policy)".
std::wstring_view PlaceName(AutorunPlace place);

// The first entry with this kind code and Target, ASCII case ignored, or null. A Target as UTF-8
// text gave it back, a lone surrogate turned into U+FFFD, finds the entry too.
const TAutorunInfo* FindAutorunEntry(const TAutorunList& list, std::wstring_view from, std::wstring_view target);

// The key under which two entries are one: From and Target with ASCII case ignored, as the list
// finds its rows.
std::wstring AutorunIdentity(std::wstring_view from, std::wstring_view target);

// A Run value's address: short root name, key path (with its leading backslash), "\", name.
std::wstring RunValueTarget(std::wstring_view rootName, std::wstring_view keyPath, std::wstring_view name);

// A task's path: the folder without a trailing backslash, "\", the name ("\Name" for the root).
std::wstring TaskTarget(std::wstring_view folder, std::wstring_view name);

}  // namespace vornetta
