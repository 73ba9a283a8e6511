#include "core/baseline_apply.h"

#include <nlohmann/json.hpp>

#include <unordered_set>

#include "core/text_lines.h"

namespace vornetta {
namespace {

enum class Outcome { Switched, WouldSwitch, Failed, Unchanged, OnlyInBaseline, OnlyHere };

// The line's word and the JSON list of each outcome; a switch a dry run would make is listed with
// the switched ones.
struct OutcomeNames {
    const wchar_t* Line;
    const char* List;
};
constexpr OutcomeNames kOutcomes[] = {
    {L"switched", "switched"},   {L"would switch", "switched"},        {L"failed", "failed"},
    {L"unchanged", "unchanged"}, {L"only in baseline", "onlyInBaseline"}, {L"only here", "onlyHere"},
};

const OutcomeNames& NamesOf(Outcome outcome)
{
    return kOutcomes[static_cast<std::size_t>(outcome)];
}

// An entry's line or object: the record it is shown by and the state it shows.
struct Shown {
    const CatalogueRecord* Record;
    bool State;
    Outcome Result;
};

// Every entry of the plan in the order the lines list them.
std::vector<Shown> ShownEntries(const ApplyPlan& plan, const std::vector<CatalogueRecord>& baseline,
                                const std::vector<CatalogueRecord>& current, const ApplyResults& results)
{
    std::vector<Shown> shown;
    for (std::size_t i = 0; i < plan.Switches.size(); ++i) {
        const bool asked = baseline[plan.Switches[i].Before].Enabled;
        const Outcome result = !results ? Outcome::WouldSwitch : (*results)[i] ? Outcome::Switched : Outcome::Failed;
        shown.push_back({&current[plan.Switches[i].After], asked, result});
    }
    for (const std::size_t i : plan.Unchanged) shown.push_back({&current[i], current[i].Enabled, Outcome::Unchanged});
    for (const std::size_t i : plan.OnlyInBaseline)
        shown.push_back({&baseline[i], baseline[i].Enabled, Outcome::OnlyInBaseline});
    for (const std::size_t i : plan.OnlyHere) shown.push_back({&current[i], current[i].Enabled, Outcome::OnlyHere});
    return shown;
}

}  // namespace

ApplyPlan PlanApply(const std::vector<CatalogueRecord>& baseline, const std::vector<CatalogueRecord>& current)
{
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
        if (!seen.insert(AutorunIdentity(current[i].From, current[i].Target)).second) continue;
        if (!listed[i]) plan.Unchanged.push_back(i);
    }
    return plan;
}

std::wstring FormatApplyLines(const ApplyPlan& plan, const std::vector<CatalogueRecord>& baseline,
                              const std::vector<CatalogueRecord>& current, const ApplyResults& results)
{
    std::wstring lines;
    for (const Shown& entry : ShownEntries(plan, baseline, current, results)) {
        lines += std::wstring(entry.State ? L"on" : L"off") + L'\t' + entry.Record->From + L'\t' + entry.Record->Target +
                 L'\t' + NamesOf(entry.Result).Line + L"\r\n";
    }
    return lines;
}

nlohmann::ordered_json ApplyJson(const ApplyPlan& plan, const std::vector<CatalogueRecord>& baseline,
                                 const std::vector<CatalogueRecord>& current, const ApplyResults& results)
{
    nlohmann::ordered_json json{{"dryRun", !results}};
    for (const auto& names : kOutcomes) json[names.List] = nlohmann::ordered_json::array();
    for (const Shown& entry : ShownEntries(plan, baseline, current, results)) {
        json[NamesOf(entry.Result).List].push_back({{"From", EncodeUtf8(entry.Record->From)},
                                                    {"Target", EncodeUtf8(entry.Record->Target)},
                                                    {"Name", EncodeUtf8(entry.Record->Name)},
                                                    {"Enabled", entry.State}});
    }
    return json;
}

}  // namespace vornetta
