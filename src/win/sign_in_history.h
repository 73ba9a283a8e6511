#pragma once
// The user's recorded sign-ins side by side, read from where Windows and the program keep them:
// the sign-in records, the log of Windows' starts and the history of switches. Reads files and
// the event log: never on the window's thread.

#include <windows.h>

#include <string>
#include <vector>

#include "core/sign_in_history.h"
#include "win/boot_events.h"

namespace vornetta {

// Why a part is missing, for the one line that says so.
enum class BootLogAnswer { Read, NoLog, NoRights, Failed };
BootLogAnswer AnswerOf(DWORD error);

struct SignInHistory {
    std::vector<SignInSummary> SignIns;  // oldest first
    DWORD RecordsError = 0;    // why there are no sign-ins (see ReadSignIns)
    DWORD DurationsError = 0;  // why the log of starts could not be read (the durations are missing)
    DWORD SwitchesError = 0;   // why the history of switches could not be read (the switches are missing)
};

// The records of the user in the folder, the starts the source gives, the switches of the
// history file; each sign-in's costliest processes named after the listed entries.
SignInHistory ReadSignInHistory(const std::wstring& folder, const std::wstring& sid, const BootEventSource& source,
                                const std::wstring& historyPath, const std::vector<ListedProgram>& listed);
// The same for the user running this process, where Windows and the program keep them.
SignInHistory ReadSignInHistory(const std::vector<ListedProgram>& listed);

}  // namespace vornetta
