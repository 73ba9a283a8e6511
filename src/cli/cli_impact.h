#pragma once
// What the entries cost at the last sign-in, as the console companion prints it: the fields
// `list --json` adds to each entry, and the impact command.

#include <nlohmann/json.hpp>

#include "cli/cli_arguments.h"
#include "cli/console_output.h"
#include "core/startup_impact.h"

namespace vornetta::cli {

// "Impact" ("high", "medium", "low", "not measured", "none"), "CpuMs" and "DiskBytes" (null
// unless measured).
void AddImpact(nlohmann::ordered_json& object, const EntryImpact& impact);

// The sign-in's time and totals, then every entry by impact, the costliest first; kExitFailed
// when no record of the last sign-in may be read (it needs administrator rights).
int Impact(const Arguments& args, ConsoleStream& out, ConsoleStream& err);

}  // namespace vornetta::cli
