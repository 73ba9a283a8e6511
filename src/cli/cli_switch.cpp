#include "cli/cli_switch.h"

#include <windows.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>

#include "cli/cli_commands.h"
#include "cli/cli_delay.h"
#include "cli/cli_remove.h"
#include "core/text_lines.h"
#include "win/autorun.h"
#include "win/history_file.h"
#include "win/seen_file.h"
#include "win/unique_handle.h"
#include "win/win32_error.h"

namespace vornetta::cli {
namespace {

// Why an entry of a place that keeps no off state, or whose state a policy sets, is not switched.
std::wstring_view ShownOnlyReason(AutorunPlace place)
{
    switch (place) {
    case AutorunPlace::RunOnce: return L"Runs once at the next sign-in";
    case AutorunPlace::PolicyRun:
    case AutorunPlace::PackagedAppPolicy: return L"Set by policy";
    case AutorunPlace::Winlogon: return L"Replaces or adds to the Windows sign-in";
    default: return L"";
    }
}

bool IsElevated()
{
    HANDLE opened = nullptr;
    // Failure here or in the query below counts as not elevated; the only effect is that Held adds
    // its hint about administrator rights.
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened)) return false;
    const UniqueFileHandle token(opened);  // closed like a file
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    return GetTokenInformation(token.get(), TokenElevation, &elevation, sizeof elevation, &size) &&
           elevation.TokenIsElevated != 0;
}

const wchar_t* StateWord(bool on)
{
    return on ? L"on" : L"off";
}

// The history, or none when it cannot be read, said on standard error.
std::optional<std::vector<HistoryRecord>> ReadUserHistory(ConsoleStream& err)
{
    const std::wstring path = UserHistoryFilePath();
    try {
        return ReadHistory(path);
    } catch (const Win32Error& error) {
        Fail(err, L"cannot read the history " + path + L": " + error.Message());
        return std::nullopt;
    }
}

// Ends in a colon and a space, so the caller appends the reason directly.
std::wstring CannotSwitch(const EntrySwitch& wanted)
{
    return L"cannot switch " + wanted.From + L" " + wanted.Target + L" " + StateWord(wanted.Asked) + L": ";
}

// The line a switch that held prints, or the reason it did not on standard error.
int Report(const EntrySwitch& done, ConsoleStream& out, ConsoleStream& err)
{
    // Refused is tested first because its reason is already on standard error; calling Held as
    // well could print a second message for the same switch.
    if (done.Refused || !Held(done, err)) return kExitFailed;
    out.Write(done.From + L"\t" + done.Target + L"\t" + StateWord(done.After) + L"\r\n");
    return kExitDone;
}

}  // namespace

EntrySwitch SwitchOf(const TAutorunInfo& entry, bool asked)
{
    // Filled by position, so this follows the member order of EntrySwitch: the entry's present
    // state goes into Before, the wanted one into Asked. Swapping those two bools would still
    // compile.
    EntrySwitch wanted{entry.From, entry.Target, entry.Caption, entry.Place, entry.Enabled, asked};
    // A state an administrator's policy set is one Windows keeps: switching it fails.
    if (entry.Place == AutorunPlace::PackagedAppPolicy || !IsSwitchable(entry.Place))
        wanted.Refusal = ShownOnlyReason(entry.Place);
    return wanted;
}

EntrySwitch ReversibleSwitchOf(const TAutorunInfo& entry, bool asked)
{
    EntrySwitch wanted = SwitchOf(entry, asked);
    // An earlier refusal keeps its own reason. Switching on is never refused by this check, only
    // switching off.
    if (wanted.Refusal.empty() && !asked && SwitchingOffRemoves(entry))
        wanted.Refusal = L"before Windows 10, switching it off removes it, and the history cannot bring it back "
                         L"(\"disable\" still does)";
    return wanted;
}

bool Refuse(EntrySwitch& wanted, ConsoleStream& err)
{
    if (wanted.Refusal.empty()) return false;
    Fail(err, CannotSwitch(wanted) + wanted.Refusal);
    wanted.Refused = true;
    return true;
}

void SwitchRecorded(TAutorunList& catalogue, std::vector<EntrySwitch>& switches,
                    const std::optional<HistoryReference>& undoes, ConsoleStream& err)
{
    std::vector<bool> asked(switches.size(), false);
    for (std::size_t i = 0; i < switches.size(); ++i) {
        EntrySwitch& wanted = switches[i];
        if (Refuse(wanted, err)) continue;
        const TAutorunInfo* entry = FindAutorunEntry(catalogue, wanted.From, wanted.Target);
        if (!entry) continue;
        asked[i] = true;
        try {
            SetAutorunEnabled(*entry, wanted.Asked);
        } catch (const Win32Error& error) {
            Fail(err, CannotSwitch(wanted) + error.Message());
            wanted.Refused = true;
        }
    }

    ReadAutorun(catalogue);
    std::vector<HistoryRecord> records;
    for (std::size_t i = 0; i < switches.size(); ++i) {
        EntrySwitch& done = switches[i];
        const TAutorunInfo* now = FindAutorunEntry(catalogue, done.From, done.Target);
        // An entry that switching off removed (a Run value or startup file before Windows 10) is off.
        done.After = now != nullptr && now->Enabled;
        // Refused or not, the switch is remembered with the state read back.
        if (asked[i])
            records.push_back({CurrentUtcTime(), L"cli", done.From, done.Target, done.Caption, done.Before, done.Asked,
                               done.After, undoes.has_value(), undoes});
    }
    AppendRecords(records, L"switch", err);
}

bool Held(const EntrySwitch& done, ConsoleStream& err)
{
    if (done.After == done.Asked) return true;
    Fail(err, L"Windows kept " + done.From + L" " + done.Target + L" " + StateWord(done.After) + ElevationHint(L"switching"));
    return false;
}

std::wstring ElevationHint(std::wstring_view changing)
{
    if (IsElevated()) return L"";
    return L"; " + std::wstring(changing) + L" it may need administrator rights: run from an elevated prompt";
}

void AppendRecords(const std::vector<HistoryRecord>& records, std::wstring_view what, ConsoleStream& err)
{
    const std::wstring history = UserHistoryFilePath();
    std::optional<std::wstring> unwritten;  // why the first record that could not be written is not in it
    for (const HistoryRecord& record : records) {
        if (AppendHistory(history, record)) continue;
        if (!unwritten) unwritten = SystemErrorMessage(GetLastError());
    }
    if (unwritten)
        Fail(err, L"the " + std::wstring(what) + L" is not in the history: cannot write " +
                      (history.empty() ? L"the history file" : history) + L": " + *unwritten);
}

int Switch(const Arguments& args, bool enabled, ConsoleStream& out, ConsoleStream& err)
{
    TAutorunList catalogue;
    const TAutorunInfo* entry = ReadNamedEntry(args, catalogue, err);
    if (!entry) return kExitUsage;
    if (entry->Place != AutorunPlace::PackagedAppPolicy && !IsSwitchable(entry->Place)) {
        Fail(err, L"cannot switch " + entry->From + L" " + entry->Target + L": " +
                      std::wstring(ShownOnlyReason(entry->Place)) +
                      L"; Windows keeps no off state there (change it in the registry editor)");
        return kExitUsage;
    }
    std::vector<EntrySwitch> one{SwitchOf(*entry, enabled)};
    SwitchRecorded(catalogue, one, std::nullopt, err);
    return Report(one[0], out, err);
}

int Undo(ConsoleStream& out, ConsoleStream& err)
{
    const auto records = ReadUserHistory(err);
    if (!records) return kExitFailed;
    const auto next = NextUndo(*records);
    if (!next) {
        Fail(err, L"nothing to undo");
        return kExitUsage;
    }
    const HistoryRecord& last = (*records)[*next];
    // A removed entry is not in the catalogue: its record knows where it goes.
    if (last.Removal) return PutBack(last, out, err);
    TAutorunList catalogue;
    ReadAutorun(catalogue);
    const TAutorunInfo* entry = FindAutorunEntry(catalogue, last.From, last.Target);
    if (!entry) {
        Fail(err, L"cannot undo the " + std::wstring(last.Delay ? L"delay" : L"switch") + L" of " + last.From + L" " +
                      last.Target + L": the entry is gone");
        return kExitUsage;
    }
    if (last.Delay) return SetDelayBack(catalogue, *entry, last, out, err);
    std::vector<EntrySwitch> one{ReversibleSwitchOf(*entry, last.Before)};
    SwitchRecorded(catalogue, one, ReferenceTo(last), err);
    return Report(one[0], out, err);
}

int History(const Arguments& args, ConsoleStream& out, ConsoleStream& err)
{
    auto read = ReadUserHistory(err);
    if (!read) return kExitFailed;
    auto& records = *read;
    std::reverse(records.begin(), records.end());
    if (args.Limit > 0 && records.size() > args.Limit) records.resize(args.Limit);
    if (args.Json) {
        // The file's own objects, as one array.
        auto array = nlohmann::ordered_json::array();
        for (const auto& record : records) array.push_back(nlohmann::ordered_json::parse(FormatHistoryLine(record)));
        return out.Write(DecodeUtf8(array.dump(2) + "\n")) ? kExitDone : kExitFailed;
    }
    std::wstring lines;
    for (const auto& record : records) {
        lines += DecodeUtf8(FormatUtcTime(record.Time)) + L"\t" + record.Program + L"\t" + record.From + L"\t" +
                 record.Target + L"\t" + StateWord(record.Before) + L"\t" + StateWord(record.Asked) + L"\t" +
                 StateWord(record.After);
        if (const auto& delay = record.Delay)
            lines += L"\tdelay " + std::to_wstring(delay->Before) + L"->" + std::to_wstring(delay->Asked) + L"->" +
                     std::to_wstring(delay->After);
        if (const auto& removal = record.Removal)
            lines += record.Undo ? (removal->Gone ? L"\tnot put back" : L"\tput back")
                                 : (removal->Gone ? L"\tremoved" : L"\tnot removed");
        lines += record.Undo ? L"\tundo\r\n" : L"\r\n";
    }
    return out.Write(lines) ? kExitDone : kExitFailed;
}

}  // namespace vornetta::cli
