#pragma once
// The console companion's removals: an entry whose program is gone removed, with what puts it back
// kept in the user's history, and put back by undo.

#include "cli/cli_arguments.h"
#include "cli/console_output.h"
#include "core/history_record.h"

namespace vornetta::cli {

// `remove FROM TARGET`: kExitDone when the entry is gone and its removal recorded, its line
// printed; kExitFailed when Windows refused or the history could not hold the record (nothing is
// then removed); kExitUsage when there is no such entry, its file is there, or it is of a kind that
// is not removed or cannot be kept for an undo. The reason goes to standard error.
int Remove(const Arguments& args, ConsoleStream& out, ConsoleStream& err);

// Undo of `removal`, a removal record: puts the entry back where it was and records an undo naming
// it; kExitDone, kExitUsage when something stands in its place again or it was put back
// meanwhile, kExitFailed for every other refusal.
int PutBack(const HistoryRecord& removal, ConsoleStream& out, ConsoleStream& err);

}  // namespace vornetta::cli
