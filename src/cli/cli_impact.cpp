/*
 * Prints what sign-ins cost in processor time and disk use, either each entry's share of the last
 * one or one summary per recorded sign-in. Impact hands over to ImpactHistory when args.SignIns is
 * set; otherwise it measures every catalogue entry against one sign-in record and sorts by cost.
 * Both build the whole output as one string before writing it, as tabbed lines or as JSON, so a
 * failure found earlier leaves standard output empty. Times are held in microseconds and rounded
 * to milliseconds for the JSON.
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
#include "win/sign_in_history.h"
#include "win/win32_error.h"

namespace vornetta::cli {
namespace {

// One row of the impact list. Entry points into the catalogue, which has to outlive the rows and
// must not be read again while they are in use. The loops that print unpack the members by
// position, so their order matters.
struct Measured {
    const TAutorunInfo* Entry;
    std::wstring Name;
    EntryImpact Impact;
};

// Shared by both forms of the command, which end with kExitFailed when they have no sign-in to
// show.
constexpr wchar_t kNoRecord[] = L"no record of the last sign-in can be read: it needs administrator rights (run from an elevated "
                                L"prompt), and Windows keeps none where its sign-in diagnostics are off";

std::uint64_t Milliseconds(std::uint64_t microseconds)
{
    // Rounds to the nearest millisecond, halves up: 1499 gives 1 + 0 = 1 and 1500 gives 1 + 1 = 2.
    // Working from the remainder avoids adding 500 to the full value, which could overflow near
    // the top of the range.
    return microseconds / 1000 + (microseconds % 1000 >= 500);
}

// "2 switched off, 1 switched on, 1 delayed", "no switches"; "-" for the oldest sign-in, whose
// previous one is not recorded.
std::wstring SwitchesText(const SignInSummary& signIn, bool oldest)
{
    // Tells "not known" apart from "none": with no earlier sign-in to compare with, "no switches"
    // would claim too much.
    if (oldest) return L"-";
    const SwitchCounts counts = CountSwitches(signIn.Switches);
    std::wstring text;
    // Skips counts of zero and puts the comma before every part but the first, so counts of 2 off,
    // 0 on and 1 delayed give "2 switched off, 1 delayed".
    const auto add = [&](std::size_t count, const wchar_t* what) {
        if (count == 0) return;
        text += (text.empty() ? L"" : L", ") + std::to_wstring(count) + L" " + what;
    };
    add(counts.Off, L"switched off");
    add(counts.On, L"switched on");
    add(counts.Delayed, L"delayed");
    return text.empty() ? L"no switches" : text;
}

// Why the starts' durations are missing; empty when the log was read.
std::wstring DurationsMissing(DWORD error)
{
    switch (AnswerOf(error)) {
    case BootLogAnswer::Read: return {};
    case BootLogAnswer::NoLog: return L"no start durations: Windows keeps no log of its starts here";
    case BootLogAnswer::NoRights:
        return L"no start durations: reading the log of Windows' starts needs an elevated prompt or the Event Log "
               L"Readers group";
    // Leaves the switch for the general sentence below, which adds the system's own message for
    // the error code.
    case BootLogAnswer::Failed: break;
    }
    return L"no start durations: the log of Windows' starts cannot be read: " + SystemErrorMessage(error);
}

// The catalogue's entries under the names the list shows, which name the costliest processes
// that are theirs.
std::vector<ListedProgram> CatalogueListed()
{
    // Read only for the JSON form. The names come from AutorunShownName with GetProductName, as in
    // Impact, so both forms call an entry by the same name.
    TAutorunList catalogue;
    ReadAutorun(catalogue);
    std::vector<ShownEntry> shown;
    for (const auto& entry : catalogue) shown.push_back({AutorunShownName(*entry, GetProductName), *entry});
    return ReadListedPrograms(shown);
}

int ImpactHistory(const Arguments& args, ConsoleStream& out, ConsoleStream& err)
{
    // Only the JSON names the costliest processes: the lines stay as they were, and need no catalogue.
    const SignInHistory history = ReadSignInHistory(args.Json ? CatalogueListed() : std::vector<ListedProgram>{});
    if (history.SignIns.empty()) {
        Fail(err, kNoRecord);
        return kExitFailed;
    }
    std::wstring text;
    auto list = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < history.SignIns.size(); ++i) {
        const SignInSummary& signIn = history.SignIns[i];
        // The sign-ins are in order of time from the oldest, so index 0 is the one with no
        // predecessor.
        const bool oldest = i == 0;
        if (args.Json) {
            // Null stands for "not known" and an empty array for "no switches". The null lasts
            // only while the oldest sign-in's Switches is empty, because push_back turns a null
            // value into an array.
            nlohmann::ordered_json switches = oldest ? nullptr : nlohmann::ordered_json::array();
            // Parsed back from the history's own line format, so each switch appears as a JSON
            // object with the history's fields and not as a quoted string.
            for (const auto& record : signIn.Switches) switches.push_back(nlohmann::ordered_json::parse(FormatHistoryLine(record)));
            auto top = nlohmann::ordered_json::array();
            for (const auto& cost : signIn.Costliest) {
                nlohmann::ordered_json object{{"Name", EncodeUtf8(cost.Name)}};
                AddImpact(object, cost.Impact);
                top.push_back(std::move(object));
            }
            list.push_back({{"SignIn", FormatUtcTime(signIn.When)},
                            {"CpuMs", Milliseconds(signIn.Totals.CpuUs)},
                            {"DiskBytes", signIn.Totals.DiskBytes},
                            {"DurationMs", signIn.Duration ? nlohmann::ordered_json(signIn.Duration->BootMs) : nullptr},
                            {"Processes", signIn.Totals.Processes},
                            {"Switches", std::move(switches)},
                            {"Top", std::move(top)}});
        } else {
            // Six tabbed fields, with "-" for a missing duration so that the columns stay in
            // place. FormatCpuTime takes microseconds, hence BootMs times 1000.
            text += DecodeUtf8(FormatUtcTime(signIn.When)) + L"\tCPU " + FormatCpuTime(signIn.Totals.CpuUs) + L"\tdisk " +
                    FormatDiskBytes(signIn.Totals.DiskBytes) + L"\tstart " +
                    (signIn.Duration ? FormatCpuTime(signIn.Duration->BootMs * 1000) : L"-") + L"\t" +
                    std::to_wstring(signIn.Totals.Processes) + L" processes\t" + SwitchesText(signIn, oldest) + L"\r\n";
        }
    }
    if (args.Json) text = DecodeUtf8(list.dump(2) + "\n");
    // The error code is fetched while Fail's argument is built, before Fail itself writes and
    // could replace it.
    if (!out.Write(text)) {
        Fail(err, L"cannot write the sign-ins: " + SystemErrorMessage(GetLastError()));
        return kExitFailed;
    }
    // Told beside the figures, which stand without them.
    if (const std::wstring missing = DurationsMissing(history.DurationsError); !missing.empty()) Fail(err, missing);
    // Like missing durations, an unreadable history is only reported: the exit code stays 0, since
    // the costs were printed.
    if (history.SwitchesError != ERROR_SUCCESS)
        Fail(err, L"no switches: the history cannot be read: " + SystemErrorMessage(history.SwitchesError));
    return kExitDone;
}

}  // namespace

void AddImpact(nlohmann::ordered_json& object, const EntryImpact& impact)
{
    object["Impact"] = ImpactName(impact.Level);
    // Null keeps "not measured" apart from a measured cost of 0. Adding 500 before dividing rounds
    // to the nearest millisecond: 2499 gives 2 and 2500 gives 3.
    object["CpuMs"] = impact.Measured() ? nlohmann::ordered_json((impact.CpuUs + 500) / 1000) : nullptr;
    object["DiskBytes"] = impact.Measured() ? nlohmann::ordered_json(impact.DiskBytes) : nullptr;
}

int Impact(const Arguments& args, ConsoleStream& out, ConsoleStream& err)
{
    if (args.SignIns) return ImpactHistory(args, out, err);
    // One cache serves all the entries and also hands out the sign-in record, which is used down
    // to the output, so it stays in scope for the whole function.
    FactsCache files;
    const SignInRecord* record = files.SignIn();
    if (!record) {
        Fail(err, kNoRecord);
        return kExitFailed;
    }
    TAutorunList catalogue;
    ReadAutorun(catalogue);
    std::vector<Measured> entries;
    for (const auto& entry : catalogue) {
        const EntryFacts facts = ReadEntryFacts(*entry, false, files);
        entries.push_back({entry.get(), AutorunShownName(*entry, GetProductName), facts.ImpactShown(entry->Enabled)});
    }
    // Stable, so entries of which neither costs more keep the catalogue's order and the output
    // does not shuffle them.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Measured& a, const Measured& b) { return CostsMore(a.Impact, b.Impact); });

    // Taken from the whole record and not summed over the entries, so the total need not equal the
    // sum of the rows.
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
            // An entry without a measurement ends after its Target, so a line has four fields or
            // six; a reader of the lines must allow for both.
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
