#pragma once
// The console companion's commands over a baseline that `list --all --json` wrote earlier, on this
// machine or another: diff compares the catalogue with it, apply puts its states back.

#include "cli/cli_arguments.h"
#include "cli/console_output.h"

namespace vornetta::cli {

// Prints what was added, removed and changed; ends with kExitAdded when the catalogue holds an
// entry that the baseline does not, else kExitDone; kExitUsage when the baseline cannot be read
// or is not such a list (saying which file and what is wrong); kExitFailed when the output cannot
// be written.
int Diff(const Arguments& args, ConsoleStream& out, ConsoleStream& err);

// Switches every entry both hold in another state to the baseline's state (with --dry-run,
// none) and prints every entry with what happened; kExitDone when every switch held, kExitFailed
// when a switch is refused (a dry run too) or Windows kept a state (the others are still
// switched) or the output cannot be written, kExitUsage for a baseline as Diff.
int Apply(const Arguments& args, ConsoleStream& out, ConsoleStream& err);

}  // namespace vornetta::cli
