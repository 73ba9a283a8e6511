/*
 * Sets how long after sign-in an entry starts, and judges success by a second read of the
 * catalogue, not by the call that set the delay. Delay and SetDelayBack both build an EntryDelay
 * with DelayOf, pass it to DelayRecorded and let Report turn the outcome into a line and an exit
 * code. The EntryDelay carries the state between these steps: a filled Refusal keeps Windows from
 * being asked, Refused means the reason is already printed, and Held means the delay read back
 * matches.
 */
#include "cli/cli_delay.h"

#include <windows.h>

#include "cli/cli_commands.h"
#include "cli/cli_switch.h"
#include "core/start_delay.h"
#include "win/autorun.h"
#include "win/seen_file.h"
#include "win/start_delay.h"
#include "win/win32_error.h"
#include "win/windows_version.h"

namespace vornetta::cli {
namespace {

// Why an entry can have no delay, one sentence each.
std::wstring_view NoDelayReason(NoDelay why)
{
    // Possible ends in the empty text, which Refuse takes as leave to go on, so a new reason needs
    // a sentence here or its entries would pass as ones that can be delayed.
    switch (why) {
    case NoDelay::Possible: break;
    case NoDelay::PackagedApp: return L"Windows keeps no delay for a packaged app's startup task.";
    case NoDelay::Off: return L"It is switched off and starts at no time; switch it on first.";
    case NoDelay::ShownOnly:
        return L"Windows starts it from a place that keeps no off state, so nothing can start it later instead.";
    case NoDelay::NotAutomatic: return L"The service does not start automatically, so there is no start to delay.";
    case NoDelay::NotAtSignIn: return L"The task starts neither at sign-in nor at boot, so there is no start to delay.";
    case NoDelay::BeforeWindows10:
        return L"Before Windows 10 it cannot be switched off without removing it, which starting it later needs.";
    }
    return L"";
}

std::wstring RefusalOf(const TAutorunInfo& entry)
{
    return std::wstring(NoDelayReason(DelayWayOf(entry, IsWindows10OrLater()).Why));
}

std::wstring CannotDelay(const EntryDelay& wanted)
{
    return L"cannot delay " + wanted.From + L" " + wanted.Target + L" by " + std::to_wstring(wanted.Asked) +
           L" seconds: ";
}

// The line a delay that held prints, or the reason it did not on standard error.
int Report(const EntryDelay& done, ConsoleStream& out, ConsoleStream& err)
{
    // Refused is tested first because its reason is already on standard error; calling Held as
    // well would print a second message for the same failure.
    if (done.Refused || !Held(done, err)) return kExitFailed;
    out.Write(done.From + L"\t" + done.Target + L"\t" + std::to_wstring(done.After) + L"\r\n");
    return kExitDone;
}

}  // namespace

EntryDelay DelayOf(const TAutorunInfo& entry, std::uint32_t asked)
{
    // The braces fill the members in the order EntryDelay declares them, From to Refusal, so a
    // member inserted among those would shift the values. After, Held and Refused keep their
    // defaults for now.
    return {entry.From, entry.Target, entry.Caption, entry.Enabled, CurrentDelay(entry), asked, RefusalOf(entry)};
}

bool Refuse(EntryDelay& wanted, ConsoleStream& err)
{
    if (wanted.Refusal.empty()) return false;
    Fail(err, CannotDelay(wanted) + wanted.Refusal);
    wanted.Refused = true;
    return true;
}

void DelayRecorded(TAutorunList& catalogue, std::vector<EntryDelay>& delays,
                   const std::optional<HistoryReference>& undoes, ConsoleStream& err)
{
    // Marks by index which delays got as far as SetAutorunDelay, because the records are built in
    // the second loop, once After is known.
    std::vector<bool> asked(delays.size(), false);
    for (std::size_t i = 0; i < delays.size(); ++i) {
        EntryDelay& wanted = delays[i];
        if (Refuse(wanted, err)) continue;
        const TAutorunInfo* entry = FindAutorunEntry(catalogue, wanted.From, wanted.Target);
        if (!entry) continue;
        // As the entry is now: a switch made just before (apply) may not have held.
        wanted.On = entry->Enabled;
        wanted.Before = CurrentDelay(*entry);
        wanted.Refusal = RefusalOf(*entry);
        // A second check with the refusal just worked out anew: the entry may have changed since
        // DelayOf was called.
        if (Refuse(wanted, err)) continue;
        // Set before the call, so an attempt that Windows refuses is recorded too: with Before 0,
        // Asked 60 and After 0 the history shows a try that changed nothing.
        asked[i] = true;
        try {
            SetAutorunDelay(*entry, wanted.Asked);
        } catch (const Win32Error& error) {
            Fail(err, CannotDelay(wanted) + error.Message() +
                          (error.Code() == ERROR_ACCESS_DENIED ? ElevationHint(L"setting") : L""));
            wanted.Refused = true;
        }
    }

    // One read serves the whole batch. It fills the catalogue anew, so the second loop looks each
    // entry up again and uses no pointer from the first.
    ReadAutorun(catalogue);
    std::vector<HistoryRecord> records;
    for (std::size_t i = 0; i < delays.size(); ++i) {
        EntryDelay& done = delays[i];
        const TAutorunInfo* now = FindAutorunEntry(catalogue, done.From, done.Target);
        // An entry no longer in the catalogue counts as 0 seconds and not held, even when 0 was
        // asked for.
        done.After = now ? CurrentDelay(*now) : 0;
        done.Held = now && DelayHeld(*now, done.Asked);
        // Refused or not, the delay is remembered with the delay read back. Its states are the
        // entry's, unchanged, so a reader that knows no delays sees a switch that changed nothing.
        if (asked[i])
            records.push_back({CurrentUtcTime(), L"cli", done.From, done.Target, done.Caption, done.On, done.On,
                               done.On, undoes.has_value(), undoes, DelayChange{done.Before, done.Asked, done.After}});
    }
    AppendRecords(records, L"delay", err);
}

bool Held(const EntryDelay& done, ConsoleStream& err)
{
    if (done.Held) return true;
    Fail(err, L"Windows kept the delay of " + done.From + L" " + done.Target + L" at " + std::to_wstring(done.After) +
                  L" seconds" + ElevationHint(L"setting"));
    return false;
}

int Delay(const Arguments& args, ConsoleStream& out, ConsoleStream& err)
{
    TAutorunList catalogue;
    const TAutorunInfo* entry = ReadNamedEntry(args, catalogue, err);
    if (!entry) return kExitUsage;
    std::vector<EntryDelay> one{DelayOf(*entry, args.Seconds)};
    // A refusal known at this point is a usage error (2); one that DelayRecorded finds later
    // leaves through Report as a failure (1).
    if (Refuse(one[0], err)) return kExitUsage;
    DelayRecorded(catalogue, one, std::nullopt, err);
    return Report(one[0], out, err);
}

int SetDelayBack(TAutorunList& catalogue, const TAutorunInfo& entry, const HistoryRecord& record, ConsoleStream& out,
                 ConsoleStream& err)
{
    // The delay asked for is the one the change found: undoing a change from 0 to 120 seconds asks
    // for 0. Refuse is not called here first, so a refusal is printed within DelayRecorded and
    // ends as kExitFailed.
    std::vector<EntryDelay> one{DelayOf(entry, record.Delay->Before)};
    DelayRecorded(catalogue, one, ReferenceTo(record), err);
    return Report(one[0], out, err);
}

}  // namespace vornetta::cli
