#pragma once
// The console companion's commands over the catalogue, the name lists and switching. Each
// returns the process exit code: 0 done, 1 the system did not do it, 2 a usage error or no such
// entry, 3 (diff) something was added.

#include "cli/cli_arguments.h"
#include "cli/console_output.h"
#include "core/autorun_info.h"

#include <string>

namespace vornetta::cli {

inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitAdded = 3;

// "vornetta-cli: " and the message, as one line on standard error.
void Fail(ConsoleStream& err, const std::wstring& message);

// Reads the catalogue and finds the entry the arguments name, by its Target (a value name may hold
// backslashes); null after saying there is no such entry.
const TAutorunInfo* ReadNamedEntry(const Arguments& args, TAutorunList& catalogue, ConsoleStream& err);

int RunCommand(const Arguments& args, ConsoleStream& out, ConsoleStream& err);

}  // namespace vornetta::cli
