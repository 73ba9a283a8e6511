#pragma once
// Putting a baseline's states back: every entry that both the baseline (written earlier by
// `list --all --json`) and the catalogue hold, and whose state differs, is switched to the
// baseline's state. Entries only on one side are left alone and listed; nothing but the on/off
// state ever changes.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/catalogue_diff.h"

namespace vornetta {

// Indexes into the two lists, matched as the diff matches them.
struct ApplyPlan {
    std::vector<CatalogueChange> Switches;     // to the baseline's state, in current order
    std::vector<std::size_t> Unchanged;        // current entries already in the baseline's state
    std::vector<std::size_t> OnlyInBaseline;   // baseline entries the catalogue lacks
    std::vector<std::size_t> OnlyHere;         // current entries the baseline lacks
};

ApplyPlan PlanApply(const std::vector<CatalogueRecord>& baseline, const std::vector<CatalogueRecord>& current);

// How each of the plan's switches ended, in its order: whether the state read back afterwards is
// the one asked for. None for a dry run, which switches nothing.
using ApplyResults = std::optional<std::vector<bool>>;

// One line per entry, fields separated by tabs, each ended by CR LF: "on" or "off" (the state
// asked for; for an entry left alone, its own), From, Target, and what happened: "switched",
// "failed", "would switch" (dry run), "unchanged", "only in baseline", "only here".
std::wstring FormatApplyLines(const ApplyPlan& plan, const std::vector<CatalogueRecord>& baseline,
                              const std::vector<CatalogueRecord>& current, const ApplyResults& results);

// {"dryRun", "switched", "failed", "unchanged", "onlyInBaseline", "onlyHere"}, each list of
// {"From", "Target", "Name", "Enabled"} with the state as the lines give it; in a dry run
// "switched" holds what would be switched.
nlohmann::ordered_json ApplyJson(const ApplyPlan& plan, const std::vector<CatalogueRecord>& baseline,
                                 const std::vector<CatalogueRecord>& current, const ApplyResults& results);

}  // namespace vornetta
