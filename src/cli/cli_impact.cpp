/*
 * Reports what startup entries cost at the last sign-in, both as fields on a single JSON object
 * and as a full command. The command first needs the sign-in record and stops without one; then it
 * rates every catalogue entry, sorts by cost, and prints totals followed by entries. AddImpact
 * serves both the list command and this one, so the fields match in the two outputs.
 */
#include "cli/cli_impact.h"

#include <windows.h>

#include <algorithm>

#include "cli/cli_commands.h"
#include "core/autorun_filter.h"
#include "core/text_lines.h"
#include "win/autorun.h"
#include "win/entry_facts.h"
#include "win/file_version.h"
#include "win/win32_error.h"

namespace vornetta::cli {
namespace {

// Entry points into the catalogue and does not own it, so the catalogue must outlive the sorted
// vector.
struct Measured {
    const TAutorunInfo* Entry;
    std::wstring Name;
    EntryImpact Impact;
};

}  // namespace

void AddImpact(nlohmann::ordered_json& object, const EntryImpact& impact)
{
    object["Impact"] = ImpactName(impact.Level);
    // Adding 500 rounds to the nearest millisecond: 1499 µs gives 1999 / 1000 = 1, while 1500
    // gives 2000 / 1000 = 2. Unmeasured becomes JSON null, so it can't be mistaken for a cost of
    // 0.
    object["CpuMs"] = impact.Measured() ? nlohmann::ordered_json((impact.CpuUs + 500) / 1000) : nullptr;
    object["DiskBytes"] = impact.Measured() ? nlohmann::ordered_json(impact.DiskBytes) : nullptr;
}

int Impact(const Arguments& args, ConsoleStream& out, ConsoleStream& err)
{
    FactsCache files;
    // The record is reached through files, which therefore stays alive to the end of the function.
    const SignInRecord* record = files.SignIn();
    if (!record) {
        Fail(err, L"no record of the last sign-in can be read: it needs administrator rights (run from an elevated "
                  L"prompt), and Windows keeps none where its sign-in diagnostics are off");
        return kExitFailed;
    }
    TAutorunList catalogue;
    ReadAutorun(catalogue);
    std::vector<Measured> entries;
    for (const auto& entry : catalogue) {
        // false leaves signatures unchecked, since none is printed here.
        const EntryFacts facts = ReadEntryFacts(*entry, false, files);
        entries.push_back({entry.get(), AutorunShownName(*entry, GetProductName), facts.ImpactShown(entry->Enabled)});
    }
    // A stable sort keeps entries of equal cost in catalogue order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Measured& a, const Measured& b) { return CostsMore(a.Impact, b.Impact); });

    const SignInTotals totals = TotalOf(*record);
    std::wstring text;
    if (args.Json) {
        auto list = nlohmann::ordered_json::array();
        for (const auto& [entry, name, impact] : entries) {
            nlohmann::ordered_json object{{"From", EncodeUtf8(entry->From)},
                                          {"Target", EncodeUtf8(entry->Target)},
                                          {"Name", EncodeUtf8(name)}};
            AddImpact(object, impact);
            list.push_back(std::move(object));
        }
        const nlohmann::ordered_json json{{"SignIn", FormatUtcTime(record->When)},
                                          {"CpuMs", (totals.CpuUs + 500) / 1000},
                                          {"DiskBytes", totals.DiskBytes},
                                          {"Processes", totals.Processes},
                                          {"Entries", std::move(list)}};
        text = DecodeUtf8(json.dump(2) + "\n");
    } else {
        text = L"sign-in\t" + DecodeUtf8(FormatUtcTime(record->When)) + L"\r\ntotal\tCPU " + FormatCpuTime(totals.CpuUs) +
               L"\tdisk " + FormatDiskBytes(totals.DiskBytes) + L"\t" + std::to_wstring(totals.Processes) +
               L" processes\r\n";
        for (const auto& [entry, name, impact] : entries) {
            text += ImpactWord(impact.Level) + L"\t" + entry->From + L"\t" + name + L"\t" + entry->Target;
            // Lines of unmeasured entries end after the target, so the number of columns varies.
            if (impact.Measured())
                text += L"\tCPU " + FormatCpuTime(impact.CpuUs) + L"\tdisk " + FormatDiskBytes(impact.DiskBytes);
            text += L"\r\n";
        }
    }
    if (out.Write(text)) return kExitDone;
    Fail(err, L"cannot write the impact: " + SystemErrorMessage(GetLastError()));
    return kExitFailed;
}

}  // namespace vornetta::cli
