#pragma once
// Putting a baseline's states back: every entry that both the baseline (written earlier by
// `list --all --json`) and the catalogue hold, and whose state differs, is switched to the
// baseline's state, and then, where the baseline names delays, every such entry the baseline holds
// on whose delay after sign-in differs gets the baseline's delay. Entries only on one side are left
// alone and listed; nothing but the on/off state and the delay ever changes.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/catalogue_diff.h"

namespace vornetta {

// Fills in each record's Delay from the list it was read from by ReadCatalogueJson: "DelaySeconds",
// or a delayed service's "DelayedStart" as kDelayedServiceSeconds, else 0; a service is delayed or
// not, so any number but 0 counts as kDelayedServiceSeconds for it. `list --all --json` names a
// delay only where one is set: a list in which no entry names one comes from before delays were
// kept (or from a machine where none was set), and its records keep none, so no delay changes.
// False when an entry's "DelaySeconds" is not a whole number of seconds up to kMaxDelaySeconds or
// its "DelayedStart" not true or false, and then in `error` which entry (counted from 1).
bool ReadBaselineDelays(const nlohmann::ordered_json& list, std::vector<CatalogueRecord>& records, std::wstring& error);

// A delay to put back: the entry's indexes in the two lists and the baseline's delay in seconds.
struct DelaySetting {
    std::size_t Before = 0;
    std::size_t After = 0;
    std::uint32_t Seconds = 0;
};

// Indexes into the two lists, matched as the diff matches them.
struct ApplyPlan {
    std::vector<CatalogueChange> Switches;     // to the baseline's state, in current order
    std::vector<std::size_t> Unchanged;        // current entries already in the baseline's state
    std::vector<std::size_t> OnlyInBaseline;   // baseline entries the catalogue lacks
    std::vector<std::size_t> OnlyHere;         // current entries the baseline lacks
    // After the switches, in current order: entries whose delay differs from the baseline's, where
    // both lists' records know their delays and the baseline holds the entry on (one that is off
    // starts at no time, so its delay is left as it is).
    std::vector<DelaySetting> Delays;
};

ApplyPlan PlanApply(const std::vector<CatalogueRecord>& baseline, const std::vector<CatalogueRecord>& current);

// How one of the plan's switches ends. A refused switch is never asked of Windows, so a dry run
// knows it as well as the real run.
struct SwitchOutcome {
    std::wstring Refusal;  // why it is not switched; empty when Windows is asked
    bool Held = false;     // after a real run: the state read back is the one asked for
};

// One outcome per switch and per delay of the plan, in its order; a dry run switches nothing.
// A delay's outcome is that of a switch: Held when the delay read back is the one asked for.
struct ApplyResults {
    bool DryRun = true;
    std::vector<SwitchOutcome> Switches;
    std::vector<SwitchOutcome> Delays = {};
};

// Whether the run switches all it plans: nothing refused and, unless it is a dry run, every state
// and delay held. A dry run answers as the real run would, as far as it can be known beforehand.
bool AllSwitched(const ApplyResults& results);

// One line per entry, fields separated by tabs, each ended by CR LF: "on" or "off" (the state
// asked for; for an entry left alone, its own), From, Target, and what happened: "switched",
// "failed", "would switch" (dry run), "refused" and the reason, "unchanged", "only in baseline",
// "only here"; after the switches one line per delay: "delay" and the seconds asked for, From,
// Target, and "set", "failed", "would set" or "refused" and the reason.
std::wstring FormatApplyLines(const ApplyPlan& plan, const std::vector<CatalogueRecord>& baseline,
                              const std::vector<CatalogueRecord>& current, const ApplyResults& results);

// {"dryRun", "switched", "failed", "unchanged", "onlyInBaseline", "onlyHere"}, each list of
// {"From", "Target", "Name", "Enabled"} with the state as the lines give it; in a dry run
// "switched" holds what would be switched; a refused switch is listed with the failed ones, its
// reason added as "Reason". Then "delayed" and "delayFailed", lists of {"From", "Target", "Name",
// "DelaySeconds"} (the delay asked for) alike.
nlohmann::ordered_json ApplyJson(const ApplyPlan& plan, const std::vector<CatalogueRecord>& baseline,
                                 const std::vector<CatalogueRecord>& current, const ApplyResults& results);

}  // namespace vornetta
