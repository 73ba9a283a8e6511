/*
 * Turns the diff of a baseline and the current catalogue into a plan of switches, then reports how
 * they ended as text lines or JSON. PlanApply only sorts entries into groups; the caller carries
 * out the switches and fills ApplyResults in the plan's order. The plan holds indexes, so the same
 * two lists, unchanged, must be passed to the report functions. Both reports draw on ShownEntries
 * and therefore agree on order, state and outcome.
 */
#include "core/baseline_apply.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <unordered_set>

#include "core/text_lines.h"

namespace vornetta {
namespace {

// The values serve as indexes into kOutcomes, so a new outcome needs its row at the same position
// there.
enum class Outcome { Switched, WouldSwitch, Failed, Refused, Unchanged, OnlyInBaseline, OnlyHere };

// The line's word and the JSON list of each outcome; a switch a dry run would make is listed with
// the switched ones, a refused one with the failed ones.
struct OutcomeNames {
    const wchar_t* Line;
    const char* List;
};
constexpr OutcomeNames kOutcomes[] = {
    {L"switched", "switched"},   {L"would switch", "switched"},        {L"failed", "failed"},
    {L"refused", "failed"},      {L"unchanged", "unchanged"},          {L"only in baseline", "onlyInBaseline"},
    {L"only here", "onlyHere"},
};

const OutcomeNames& NamesOf(Outcome outcome)
{
    return kOutcomes[static_cast<std::size_t>(outcome)];
}

// An entry's line or object: the record it is shown by, the state it shows, and why a refused
// switch is refused.
struct Shown {
    // Record and Reason point into the lists and results given to ShownEntries, so a Shown must
    // not outlive them.
    const CatalogueRecord* Record;
    bool State;
    Outcome Result;
    std::wstring_view Reason;
};

// Every entry of the plan in the order the lines list them.
std::vector<Shown> ShownEntries(const ApplyPlan& plan, const std::vector<CatalogueRecord>& baseline,
                                const std::vector<CatalogueRecord>& current, const ApplyResults& results)
{
    std::vector<Shown> shown;
    for (std::size_t i = 0; i < plan.Switches.size(); ++i) {
        // Before indexes the baseline and After the current list: the line shows today's record
        // with the state asked for, not the state it had.
        const bool asked = baseline[plan.Switches[i].Before].Enabled;
        // Read by position without a check, so results must hold at least one outcome for each
        // planned switch.
        const SwitchOutcome& outcome = results.Switches[i];
        // The order of the tests matters. A refusal comes first so that a dry run reports it too,
        // and DryRun comes before Held, which stays false when nothing is switched and would
        // otherwise read as a failure.
        const Outcome result = !outcome.Refusal.empty() ? Outcome::Refused
                               : results.DryRun         ? Outcome::WouldSwitch
                               : outcome.Held           ? Outcome::Switched
                                                        : Outcome::Failed;
        shown.push_back({&current[plan.Switches[i].After], asked, result, outcome.Refusal});
    }
    for (const std::size_t i : plan.Unchanged)
        shown.push_back({&current[i], current[i].Enabled, Outcome::Unchanged, {}});
    for (const std::size_t i : plan.OnlyInBaseline)
        shown.push_back({&baseline[i], baseline[i].Enabled, Outcome::OnlyInBaseline, {}});
    for (const std::size_t i : plan.OnlyHere) shown.push_back({&current[i], current[i].Enabled, Outcome::OnlyHere, {}});
    return shown;
}

}  // namespace

ApplyPlan PlanApply(const std::vector<CatalogueRecord>& baseline, const std::vector<CatalogueRecord>& current)
{
    // The baseline is the "before" side, so Added means present only here and Removed means
    // present only in the baseline.
    const CatalogueDiff diff = DiffCatalogues(baseline, current);
    ApplyPlan plan;
    plan.OnlyHere = diff.Added;
    plan.OnlyInBaseline = diff.Removed;
    for (const auto& change : diff.Changed)
        if (change.Field == ChangedField::State) plan.Switches.push_back(change);
    // The rest of what both hold, each key where it first stands, as the diff counts it.
    std::vector<bool> listed(current.size(), false);
    for (const std::size_t i : diff.Added) listed[i] = true;
    for (const auto& change : plan.Switches) listed[change.After] = true;
    std::unordered_set<std::wstring> seen;
    for (std::size_t i = 0; i < current.size(); ++i) {
        // The key is recorded before listed is checked, so a repeat is skipped even when its first
        // occurrence is a switch. If entries 0 and 2 share a key and 0 is switched, 2 is not
        // reported as unchanged.
        if (!seen.insert(AutorunIdentity(current[i].From, current[i].Target)).second) continue;
        if (!listed[i]) plan.Unchanged.push_back(i);
    }
    return plan;
}

bool AllSwitched(const ApplyResults& results)
{
    // all_of is true for an empty list, so a plan with nothing to switch counts as success.
    return std::all_of(results.Switches.begin(), results.Switches.end(), [&](const SwitchOutcome& outcome) {
        return outcome.Refusal.empty() && (results.DryRun || outcome.Held);
    });
}

std::wstring FormatApplyLines(const ApplyPlan& plan, const std::vector<CatalogueRecord>& baseline,
                              const std::vector<CatalogueRecord>& current, const ApplyResults& results)
{
    std::wstring lines;
    for (const Shown& entry : ShownEntries(plan, baseline, current, results)) {
        // Starting from a std::wstring makes each + join text; on the bare literal, adding L'\t'
        // would move the pointer.
        lines += std::wstring(entry.State ? L"on" : L"off") + L'\t' + entry.Record->From + L'\t' + entry.Record->Target +
                 L'\t' + NamesOf(entry.Result).Line;
        // Only a refused switch carries a reason, so the other lines have four fields and no
        // trailing tab.
        if (!entry.Reason.empty()) lines.append(1, L'\t').append(entry.Reason);
        lines += L"\r\n";
    }
    return lines;
}

nlohmann::ordered_json ApplyJson(const ApplyPlan& plan, const std::vector<CatalogueRecord>& baseline,
                                 const std::vector<CatalogueRecord>& current, const ApplyResults& results)
{
    nlohmann::ordered_json json{{"dryRun", results.DryRun}};
    // Creating the arrays up front keeps empty lists in the output and fixes their order after
    // "dryRun". "switched" and "failed" come up twice, which merely sets a still empty array
    // again.
    for (const auto& names : kOutcomes) json[names.List] = nlohmann::ordered_json::array();
    for (const Shown& entry : ShownEntries(plan, baseline, current, results)) {
        nlohmann::ordered_json object{{"From", EncodeUtf8(entry.Record->From)},
                                      {"Target", EncodeUtf8(entry.Record->Target)},
                                      {"Name", EncodeUtf8(entry.Record->Name)},
                                      {"Enabled", entry.State}};
        if (!entry.Reason.empty()) object["Reason"] = EncodeUtf8(entry.Reason);
        json[NamesOf(entry.Result).List].push_back(std::move(object));
    }
    return json;
}

}  // namespace vornetta
