#pragma once
// The console companion's diff: the current catalogue against a baseline that `list --all --json`
// wrote earlier, on this machine or another.

#include "cli/cli_arguments.h"
#include "cli/console_output.h"

namespace vornetta::cli {

// Prints what was added, removed and changed; ends with kExitAdded when the catalogue holds an
// entry that the baseline does not, else kExitDone; kExitUsage when the baseline cannot be read
// or is not such a list (saying which file and what is wrong); kExitFailed when the output cannot
// be written.
int Diff(const Arguments& args, ConsoleStream& out, ConsoleStream& err);

}  // namespace vornetta::cli
