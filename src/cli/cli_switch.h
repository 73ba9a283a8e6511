#pragma once
// The console companion's switching: enable, disable and undo, each remembered in the user's
// history, and the history itself.

#include <optional>
#include <string>
#include <string_view>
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
    std::wstring Refusal{};    // why Windows is not asked at all; empty when it is
    bool After = false;        // read back afterwards
    bool Refused = false;      // refused, by Windows or beforehand; the reason is on standard error
};

// The switch of the entry to the state asked for; refused beforehand where a policy sets the
// state or Windows keeps none.
EntrySwitch SwitchOf(const TAutorunInfo& entry, bool asked);

// The same for apply and undo, which switch only what the history can switch back: switching off
// what that removes (a Run value or a startup file before Windows 10) is refused too.
EntrySwitch ReversibleSwitchOf(const TAutorunInfo& entry, bool asked);

// For a switch refused beforehand: says why on standard error, marks it refused and answers true.
bool Refuse(EntrySwitch& wanted, ConsoleStream& err);

// Switches each entry of `catalogue` as asked, reads `catalogue` back once, and appends a record
// of every switch Windows was asked for to the user's history, as undos of `undoes` when given; a
// history that cannot be written costs a line on standard error, nothing more. Switches refused
// beforehand are not asked for.
void SwitchRecorded(TAutorunList& catalogue, std::vector<EntrySwitch>& switches,
                    const std::optional<HistoryReference>& undoes, ConsoleStream& err);

// Whether the state read back is the one asked for; if not, says so on standard error.
bool Held(const EntrySwitch& done, ConsoleStream& err);

// What a message that Windows kept a state or a delay adds for a prompt without administrator
// rights, which machine-wide entries and services need: "; ", what may need them, and the advice.
std::wstring ElevationHint(std::wstring_view changing);

// Appends the records to the user's history; a history that cannot be written costs a line on
// standard error naming what (the switch, the delay) is not in it, nothing more.
void AppendRecords(const std::vector<HistoryRecord>& records, std::wstring_view what, ConsoleStream& err);

int Switch(const Arguments& args, bool enabled, ConsoleStream& out, ConsoleStream& err);
// Switches back the newest switch of the history not yet undone, sets the delay of a delay change
// back, or puts a removed entry back (PutBack), and records an undo naming it: kExitDone,
// kExitFailed when the history cannot be read or the switch or delay is refused or Windows kept the
// state or delay, kExitUsage when there is nothing to undo or its entry is gone.
int Undo(ConsoleStream& out, ConsoleStream& err);
// kExitFailed when the history cannot be read or the output cannot be written.
int History(const Arguments& args, ConsoleStream& out, ConsoleStream& err);

}  // namespace vornetta::cli
