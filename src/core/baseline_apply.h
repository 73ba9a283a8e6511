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

// How one of the plan's switches ends. A refused switch is never asked of Windows, so a dry run
// knows it as well as the real run.
struct SwitchOutcome {
    std::wstring Refusal;  // why it is not switched; empty when Windows is asked
    bool Held = false;     // after a real run: the state read back is the one asked for
};

// One outcome per switch of the plan, in its order; a dry run switches nothing.
struct ApplyResults {
    bool DryRun = true;
    std::vector<SwitchOutcome> Switches;
};

// Whether the run switches all it plans: nothing refused and, unless it is a dry run, every state
// held. A dry run answers as the real run would, as far as it can be known beforehand.
bool AllSwitched(const ApplyResults& results);

// One line per entry, fields separated by tabs, each ended by CR LF: "on" or "off" (the state
// asked for; for an entry left alone, its own), From, Target, and what happened: "switched",
// "failed", "would switch" (dry run), "refused" and the reason, "unchanged", "only in baseline",
// "only here".
std::wstring FormatApplyLines(const ApplyPlan& plan, const std::vector<CatalogueRecord>& baseline,
                              const std::vector<CatalogueRecord>& current, const ApplyResults& results);

// {"dryRun", "switched", "failed", "unchanged", "onlyInBaseline", "onlyHere"}, each list of
// {"From", "Target", "Name", "Enabled"} with the state as the lines give it; in a dry run
// "switched" holds what would be switched; a refused switch is listed with the failed ones, its
// reason added as "Reason".
nlohmann::ordered_json ApplyJson(const ApplyPlan& plan, const std::vector<CatalogueRecord>& baseline,
                                 const std::vector<CatalogueRecord>& current, const ApplyResults& results);

}  // namespace vornetta
