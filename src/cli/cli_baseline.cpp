#include "cli/cli_baseline.h"

#include <windows.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>

#include "cli/cli_commands.h"
#include "cli/cli_delay.h"
#include "cli/cli_switch.h"
#include "core/autorun_filter.h"
#include "core/baseline_apply.h"
#include "core/catalogue_diff.h"
#include "core/catalogue_json.h"
#include "core/start_delay.h"
#include "core/text_lines.h"
#include "win/autorun.h"
#include "win/file_version.h"
#include "win/files.h"
#include "win/win32_error.h"

namespace vornetta::cli {
namespace {

// Far above what `list --all --json` writes for a machine.
constexpr std::size_t kMaxBaseline = 64 * 1024 * 1024;

// A list as JSON and as the records a comparison reads from it.
struct JsonList {
    nlohmann::ordered_json Json;
    std::vector<CatalogueRecord> Records;
};

// The baseline file's list; none, said on standard error, when it is missing or not such a list.
std::optional<JsonList> ReadBaseline(const std::wstring& file, ConsoleStream& err)
{
    std::string bytes;
    try {
        bytes = ReadFileBytes(file, kMaxBaseline);
    } catch (const Win32Error& error) {
        Fail(err, L"cannot read the baseline " + file + L": " + error.Message());
        return std::nullopt;
    }
    std::wstring wrong;
    auto json = ParseJsonDocument(bytes, wrong);
    if (!json) {
        Fail(err, L"the baseline " + file + L" is not valid JSON: " + wrong);
        return std::nullopt;
    }
    auto records = ReadCatalogueJson(*json, wrong);
    if (!records) {
        Fail(err, L"the baseline " + file + L" is not a list from \"list --all --json\": " + wrong);
        return std::nullopt;
    }
    return JsonList{std::move(*json), std::move(*records)};
}

// The catalogue as `list --all --json` prints it, one record for each entry in the catalogue's
// order. Both sides go through the same reader, so they are compared field for field alike.
JsonList CurrentList(const TAutorunList& catalogue)
{
    JsonList list{nlohmann::ordered_json::array(), {}};
    for (const auto& entry : catalogue)
        list.Json.push_back(AutorunEntryJson(*entry, AutorunShownName(*entry, GetProductName)));
    std::wstring wrong;
    list.Records = ReadCatalogueJson(list.Json, wrong).value_or(std::vector<CatalogueRecord>{});
    return list;
}

// The baseline and the catalogue as it is now, both as lists; none when the baseline is missing
// or not such a list.
struct Compared {
    JsonList Baseline;
    TAutorunList Catalogue;
    JsonList Current;
};

std::optional<Compared> ReadCompared(const Arguments& args, ConsoleStream& err)
{
    auto baseline = ReadBaseline(args.BaselineFile, err);
    if (!baseline) return std::nullopt;
    Compared compared{std::move(*baseline), {}, {}};
    ReadAutorun(compared.Catalogue);
    compared.Current = CurrentList(compared.Catalogue);
    return compared;
}

int Print(const std::wstring& text, ConsoleStream& out, ConsoleStream& err)
{
    if (out.Write(text)) return kExitDone;
    Fail(err, L"cannot write the result: " + SystemErrorMessage(GetLastError()));
    return kExitFailed;
}

}  // namespace

int Diff(const Arguments& args, ConsoleStream& out, ConsoleStream& err)
{
    const auto lists = ReadCompared(args, err);
    if (!lists) return kExitUsage;
    const auto& [baseline, catalogue, current] = *lists;
    const CatalogueDiff diff = DiffCatalogues(baseline.Records, current.Records);
    const std::wstring text = args.Json ? DecodeUtf8(DiffJson(diff, baseline.Json, current.Json).dump(2) + "\n")
                                        : FormatDiffLines(diff, baseline.Records, current.Records);
    if (Print(text, out, err) != kExitDone) return kExitFailed;
    return diff.Added.empty() ? kExitDone : kExitAdded;
}

int Apply(const Arguments& args, ConsoleStream& out, ConsoleStream& err)
{
    auto lists = ReadCompared(args, err);
    if (!lists) return kExitUsage;
    auto& [baseline, catalogue, current] = *lists;
    std::wstring wrong;
    if (!ReadBaselineDelays(baseline.Json, baseline.Records, wrong)) {
        Fail(err, L"the baseline " + args.BaselineFile + L" is not a list from \"list --all --json\": " + wrong);
        return kExitUsage;
    }
    for (std::size_t i = 0; i < current.Records.size(); ++i) current.Records[i].Delay = CurrentDelay(*catalogue[i]);
    const ApplyPlan plan = PlanApply(baseline.Records, current.Records);

    // The current list holds the catalogue's entries in its order, so each switch and delay knows
    // its entry even where the JSON could not keep a name as the registry holds it. What is refused
    // is known before anything is switched, so a dry run says it as the real run does: a delay is
    // refused or not as for the entry the switches leave, on.
    std::vector<EntrySwitch> switches;
    for (const auto& change : plan.Switches)
        switches.push_back(ReversibleSwitchOf(*catalogue[change.After], baseline.Records[change.Before].Enabled));
    std::vector<EntryDelay> delays;
    for (const auto& delay : plan.Delays) {
        TAutorunInfo switched = *catalogue[delay.After];
        switched.Enabled = baseline.Records[delay.Before].Enabled;
        delays.push_back(DelayOf(switched, delay.Seconds));
    }
    if (args.DryRun) {
        for (auto& wanted : switches) Refuse(wanted, err);
        for (auto& wanted : delays) Refuse(wanted, err);
    } else {
        SwitchRecorded(catalogue, switches, std::nullopt, err);
        DelayRecorded(catalogue, delays, std::nullopt, err);
    }
    ApplyResults results{args.DryRun, {}, {}};
    for (const auto& done : switches)
        results.Switches.push_back({done.Refusal, !args.DryRun && !done.Refused && Held(done, err)});
    for (const auto& done : delays)
        results.Delays.push_back({done.Refusal, !args.DryRun && !done.Refused && Held(done, err)});

    const std::wstring text = args.Json
                                  ? DecodeUtf8(ApplyJson(plan, baseline.Records, current.Records, results).dump(2) + "\n")
                                  : FormatApplyLines(plan, baseline.Records, current.Records, results);
    if (Print(text, out, err) != kExitDone) return kExitFailed;
    return AllSwitched(results) ? kExitDone : kExitFailed;
}

}  // namespace vornetta::cli
