/*
 * Works out which on/off states and delays must change to bring a catalogue back to a baseline,
 * and reports how each change ended. ReadBaselineDelays first fills in the baseline records'
 * delays, then PlanApply compares the two lists, and the outcomes gathered for the plan go to
 * AllSwitched, FormatApplyLines and ApplyJson. The plan holds only indexes, so the same two lists,
 * in the same order, must be passed again when results are shown. Both renderers go through
 * ShownEntries and NamesOf, which keeps the text and the JSON in step.
 */
#include "core/baseline_apply.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "core/start_delay.h"
#include "core/text_lines.h"

namespace vornetta {
namespace {

// The values index kOutcomes, and the first four index kDelayOutcomes too, so a new or moved value
// needs the same move in the tables.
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
// The same for a delay, which can only be set, fail or be refused.
constexpr OutcomeNames kDelayOutcomes[] = {
    {L"set", "delayed"},
    {L"would set", "delayed"},
    {L"failed", "delayFailed"},
    {L"refused", "delayFailed"},
};

// An entry's line or object: the record it is shown by, the state it shows (or the delay asked
// for), and why a refused switch or delay is refused.
struct Shown {
    // Points into one of the caller's two lists, as Reason views a text inside the results, so an
    // entry must not outlive either.
    const CatalogueRecord* Record;
    bool State;
    Outcome Result;
    std::wstring_view Reason;
    std::optional<std::uint32_t> Delay = std::nullopt;
};

// An entry with a delay must end in one of the first four outcomes, since the delay table has no
// more rows. ShownEntries sets a delay only together with a result of OutcomeOf, which yields just
// those four.
const OutcomeNames& NamesOf(const Shown& entry)
{
    const auto index = static_cast<std::size_t>(entry.Result);
    return entry.Delay ? kDelayOutcomes[index] : kOutcomes[index];
}

Outcome OutcomeOf(const SwitchOutcome& outcome, bool dryRun)
{
    // The refusal is tested first so that a dry run shows it too. Held says something only after a
    // real run, so the dry run is settled before it is looked at.
    return !outcome.Refusal.empty() ? Outcome::Refused
           : dryRun                 ? Outcome::WouldSwitch
           : outcome.Held           ? Outcome::Switched
                                    : Outcome::Failed;
}

// Every entry of the plan in the order the lines list them.
std::vector<Shown> ShownEntries(const ApplyPlan& plan, const std::vector<CatalogueRecord>& baseline,
                                const std::vector<CatalogueRecord>& current, const ApplyResults& results)
{
    std::vector<Shown> shown;
    for (std::size_t i = 0; i < plan.Switches.size(); ++i) {
        // The state shown is the baseline's, the one asked for, while the record shown is the
        // current one, whose own Enabled is still the opposite.
        const bool asked = baseline[plan.Switches[i].Before].Enabled;
        // Outcomes are matched to the plan by position with no bounds check, so the results need
        // at least one outcome for each planned switch, and likewise for each delay below.
        const SwitchOutcome& outcome = results.Switches[i];
        shown.push_back({&current[plan.Switches[i].After], asked, OutcomeOf(outcome, results.DryRun), outcome.Refusal});
    }
    for (std::size_t i = 0; i < plan.Delays.size(); ++i) {
        const DelaySetting& delay = plan.Delays[i];
        const SwitchOutcome& outcome = results.Delays[i];
        // A delay of 0 is still a delay here: the optional is set, so the entry is shown as "delay
        // 0" and not as an on/off line.
        shown.push_back({&current[delay.After], baseline[delay.Before].Enabled, OutcomeOf(outcome, results.DryRun),
                         outcome.Refusal, delay.Seconds});
    }
    for (const std::size_t i : plan.Unchanged)
        shown.push_back({&current[i], current[i].Enabled, Outcome::Unchanged, {}});
    for (const std::size_t i : plan.OnlyInBaseline)
        shown.push_back({&baseline[i], baseline[i].Enabled, Outcome::OnlyInBaseline, {}});
    for (const std::size_t i : plan.OnlyHere) shown.push_back({&current[i], current[i].Enabled, Outcome::OnlyHere, {}});
    return shown;
}

// The delay an entry's object names, in seconds; none when it names none, or when it is not a
// whole number of seconds up to kMaxDelaySeconds or the flag is no flag, and then what is wrong in
// `wrong`.
std::optional<std::uint32_t> ReadDelay(const nlohmann::ordered_json& object, std::wstring& wrong)
{
    std::optional<std::uint32_t> delay;
    // A number written with a fraction is refused even when it is whole, as 60.0 is not an integer
    // to the JSON library.
    if (const auto seconds = object.find("DelaySeconds"); seconds != object.end()) {
        // Parsed text gives an unsigned number for 60, a list built in code a signed one.
        if (!seconds->is_number_integer() || seconds->get<std::int64_t>() < 0 ||
            seconds->get<std::uint64_t>() > kMaxDelaySeconds) {
            wrong = L"no whole number of seconds up to " + std::to_wstring(kMaxDelaySeconds) + L" as \"DelaySeconds\"";
            return std::nullopt;
        }
        delay = seconds->get<std::uint32_t>();
    }
    if (const auto flag = object.find("DelayedStart"); flag != object.end()) {
        if (!flag->is_boolean()) {
            wrong = L"no \"DelayedStart\" true or false";
            return std::nullopt;
        }
        // The flag decides only where the seconds are missing or 0. With 60 seconds and a false
        // flag the result stays 60; with 0 seconds and a true flag it is kDelayedServiceSeconds; a
        // false flag alone gives 0, which still counts as naming a delay.
        if (delay.value_or(0) == 0) delay = flag->get<bool>() ? kDelayedServiceSeconds : 0;
    }
    return delay;
}

}  // namespace

bool ReadBaselineDelays(const nlohmann::ordered_json& list, std::vector<CatalogueRecord>& records, std::wstring& error)
{
    // Everything is read before a record is touched, so a bad entry leaves all the records as they
    // came. The list must have an entry for each record at the same place; at() throws when it is
    // shorter.
    std::vector<std::optional<std::uint32_t>> named(records.size());
    bool any = false;
    for (std::size_t i = 0; i < records.size(); ++i) {
        std::wstring wrong;
        named[i] = ReadDelay(list.at(i), wrong);
        if (!wrong.empty()) {
            error = L"entry " + std::to_wstring(i + 1) + L" has " + wrong;
            return false;
        }
        any = any || named[i].has_value();
    }
    if (!any) return true;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // From here on some entry names a delay, so one that names none is known to have none and
        // gets 0, not an empty Delay. That lets PlanApply take a delay away again.
        std::uint32_t seconds = named[i].value_or(0);
        if (KindOf(records[i].From) == AutorunKind::Service && seconds != 0) seconds = kDelayedServiceSeconds;
        records[i].Delay = seconds;
    }
    return true;
}

ApplyPlan PlanApply(const std::vector<CatalogueRecord>& baseline, const std::vector<CatalogueRecord>& current)
{
    const CatalogueDiff diff = DiffCatalogues(baseline, current);
    ApplyPlan plan;
    plan.OnlyHere = diff.Added;
    plan.OnlyInBaseline = diff.Removed;
    // A changed command is not put back. An entry that differs only in its command therefore ends
    // up among the unchanged ones.
    for (const auto& change : diff.Changed)
        if (change.Field == ChangedField::State) plan.Switches.push_back(change);
    // The rest of what both hold, each key where it first stands, as the diff counts it.
    std::vector<bool> listed(current.size(), false);
    for (const std::size_t i : diff.Added) listed[i] = true;
    for (const auto& change : plan.Switches) listed[change.After] = true;
    // try_emplace keeps the first place of a repeated key, so a later duplicate in the baseline
    // cannot supply the delay.
    std::unordered_map<std::wstring, std::size_t> baselinePlaces;
    for (std::size_t i = 0; i < baseline.size(); ++i)
        baselinePlaces.try_emplace(AutorunIdentity(baseline[i].From, baseline[i].Target), i);
    std::unordered_set<std::wstring> seen;
    for (std::size_t i = 0; i < current.size(); ++i) {
        std::wstring identity = AutorunIdentity(current[i].From, current[i].Target);
        // A repeated key in the current list is dropped here and appears in no part of the plan.
        if (!seen.insert(identity).second) continue;
        if (!listed[i]) plan.Unchanged.push_back(i);
        const auto found = baselinePlaces.find(identity);
        if (found == baselinePlaces.end()) continue;
        const CatalogueRecord& then = baseline[found->second];
        const CatalogueRecord& now = current[i];
        // Checked apart from the state, so one entry can be in Switches or Unchanged and in Delays
        // as well. If the baseline has it on with 60 and it is now off with 0, it is switched on
        // and then given 60 seconds. An unknown delay on either side compares with nothing and
        // plans nothing.
        if (then.Enabled && then.Delay && now.Delay && *then.Delay != *now.Delay)
            plan.Delays.push_back({found->second, i, *then.Delay});
    }
    return plan;
}

bool AllSwitched(const ApplyResults& results)
{
    const auto done = [&](const SwitchOutcome& outcome) {
        return outcome.Refusal.empty() && (results.DryRun || outcome.Held);
    };
    // An empty plan counts as done, because all_of is true for an empty list.
    return std::all_of(results.Switches.begin(), results.Switches.end(), done) &&
           std::all_of(results.Delays.begin(), results.Delays.end(), done);
}

std::wstring FormatApplyLines(const ApplyPlan& plan, const std::vector<CatalogueRecord>& baseline,
                              const std::vector<CatalogueRecord>& current, const ApplyResults& results)
{
    std::wstring lines;
    for (const Shown& entry : ShownEntries(plan, baseline, current, results)) {
        lines += entry.Delay ? L"delay " + std::to_wstring(*entry.Delay) : std::wstring(entry.State ? L"on" : L"off");
        lines += L'\t' + entry.Record->From + L'\t' + entry.Record->Target + L'\t' + NamesOf(entry).Line;
        // Only refused entries carry a reason, so the other lines end after the fourth field.
        if (!entry.Reason.empty()) lines.append(1, L'\t').append(entry.Reason);
        lines += L"\r\n";
    }
    return lines;
}

nlohmann::ordered_json ApplyJson(const ApplyPlan& plan, const std::vector<CatalogueRecord>& baseline,
                                 const std::vector<CatalogueRecord>& current, const ApplyResults& results)
{
    nlohmann::ordered_json json{{"dryRun", results.DryRun}};
    // Every list is created up front, so it is there even when it stays empty and the members keep
    // a fixed order. Names that occur twice in a table, such as "switched", just set the same
    // empty list again; this has to come before entries are added.
    for (const auto& names : kOutcomes) json[names.List] = nlohmann::ordered_json::array();
    for (const auto& names : kDelayOutcomes) json[names.List] = nlohmann::ordered_json::array();
    for (const Shown& entry : ShownEntries(plan, baseline, current, results)) {
        nlohmann::ordered_json object{{"From", EncodeUtf8(entry.Record->From)},
                                      {"Target", EncodeUtf8(entry.Record->Target)},
                                      {"Name", EncodeUtf8(entry.Record->Name)}};
        if (entry.Delay) {
            object["DelaySeconds"] = *entry.Delay;
        } else {
            object["Enabled"] = entry.State;
        }
        if (!entry.Reason.empty()) object["Reason"] = EncodeUtf8(entry.Reason);
        json[NamesOf(entry).List].push_back(std::move(object));
    }
    return json;
}

}  // namespace vornetta
