#pragma once
// The console companion's delays: how long after sign-in an entry starts, set where Windows keeps
// it, read back and remembered in the user's history as switches are, and set back by undo.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_arguments.h"
#include "cli/console_output.h"
#include "core/autorun_info.h"
#include "core/history_record.h"

namespace vornetta::cli {

// One entry's delay to set, and afterwards how it went. A delay leaves the entry's state as it is.
struct EntryDelay {
    std::wstring From;
    std::wstring Target;
    std::wstring Caption;
    bool On = false;           // the entry's state when it is set
    std::uint32_t Before = 0;  // the delay the catalogue read when it is set
    std::uint32_t Asked = 0;
    std::wstring Refusal{};    // why Windows is not asked at all; empty when it is
    std::uint32_t After = 0;   // read back afterwards
    bool Held = false;         // the delay read back is the one asked for (a service: delayed or not)
    bool Refused = false;      // refused, by Windows or beforehand; the reason is on standard error
};

// The delay asked for the entry as the catalogue read it; refused beforehand where Windows keeps
// no delay for it (DelayWayOf), with the reason in words.
EntryDelay DelayOf(const TAutorunInfo& entry, std::uint32_t asked);

// For a delay refused beforehand: says why on standard error, marks it refused and answers true.
bool Refuse(EntryDelay& wanted, ConsoleStream& err);

// Sets each delay on its entry in `catalogue` as it is now (refused beforehand where the entry can
// have none now), reads `catalogue` back once, and appends a record of every delay Windows was
// asked for to the user's history, as undos of `undoes` when given.
void DelayRecorded(TAutorunList& catalogue, std::vector<EntryDelay>& delays,
                   const std::optional<HistoryReference>& undoes, ConsoleStream& err);

// Whether the delay read back is the one asked for; if not, says so on standard error.
bool Held(const EntryDelay& done, ConsoleStream& err);

// `delay FROM TARGET SECONDS`: kExitDone when the delay read back is the one asked for, and its
// line printed; kExitFailed when Windows refused it or kept another delay; kExitUsage when there
// is no such entry or it can have no delay.
int Delay(const Arguments& args, ConsoleStream& out, ConsoleStream& err);

// Undo of `record`, a delay change (Delay set): sets the delay of `entry` (in `catalogue`) back to the one
// the change found and records an undo naming it; the exit codes of Undo.
int SetDelayBack(TAutorunList& catalogue, const TAutorunInfo& entry, const HistoryRecord& record, ConsoleStream& out,
                 ConsoleStream& err);

}  // namespace vornetta::cli
