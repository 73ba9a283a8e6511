#pragma once
// The console companion's switching: enable, disable and undo, each remembered in the user's
// history, and the history itself.

#include <optional>
#include <string>
#include <vector>

#include "cli/cli_arguments.h"
#include "cli/console_output.h"
#include "core/autorun_info.h"
#include "core/history_record.h"

namespace vornetta::cli {

// One entry to switch, and afterwards how it went.
struct EntrySwitch {
    std::wstring From;
    std::wstring Target;
    std::wstring Caption;
    AutorunPlace Place = AutorunPlace::Run;
    bool Before = false;  // the state the catalogue read
    bool Asked = false;
    bool After = false;        // read back afterwards
    bool Refused = false;      // Windows or a policy refused it; the reason is on standard error
};

EntrySwitch SwitchOf(const TAutorunInfo& entry, bool asked);

// Switches each entry of `catalogue` as asked, reads `catalogue` back once, and appends a record
// of every switch Windows was asked for to the user's history, as undos of `undoes` when given; a
// history that cannot be written costs a line on standard error, nothing more. Entries whose
// state a policy sets, or where Windows keeps none, are refused without asking.
void SwitchRecorded(TAutorunList& catalogue, std::vector<EntrySwitch>& switches,
                    const std::optional<HistoryReference>& undoes, ConsoleStream& err);

// Whether the state read back is the one asked for; if not, says so on standard error.
bool Held(const EntrySwitch& done, ConsoleStream& err);

int Switch(const Arguments& args, bool enabled, ConsoleStream& out, ConsoleStream& err);
// Switches back the newest switch of the history not yet undone, and records an undo naming it:
// kExitDone, kExitFailed when the history cannot be read or Windows kept the state, kExitUsage
// when there is nothing to undo or its entry is gone.
int Undo(ConsoleStream& out, ConsoleStream& err);
// kExitFailed when the history cannot be read or the output cannot be written.
int History(const Arguments& args, ConsoleStream& out, ConsoleStream& err);

}  // namespace vornetta::cli
