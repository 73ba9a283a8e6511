/*
 * Removes an autorun entry and puts a removed one back, turning the outcome of either into one
 * message and an exit code. Remove finds the entry in the catalogue, while PutBack works from the
 * history record of the removal alone. Both pass the user's history file to the call that does the
 * work and get a RemovalResult, whose Fault chooses the wording through Reason and also the exit
 * code. The two map faults to exit codes differently, so a new fault has to be considered in both.
 */
#include "cli/cli_remove.h"

#include <windows.h>

#include <string>
#include <variant>

#include "cli/cli_commands.h"
#include "cli/cli_switch.h"
#include "core/entry_removal.h"
#include "win/autorun.h"
#include "win/entry_removal.h"
#include "win/history_file.h"
#include "win/win32_error.h"

namespace vornetta::cli {
namespace {

std::wstring_view NoRemovalReason(NoRemoval why)
{
    // Each text is the end of a sentence begun with "cannot remove ...: ", hence the small first
    // letters and no full stop. Where there is another way to stop the entry, the text names the
    // command for it.
    switch (why) {
    case NoRemoval::Possible: break;
    case NoRemoval::FileUnknown: return L"whether its program's file is there cannot be told";
    case NoRemoval::FileThere: return L"its program's file is there; switch it off instead (\"disable\")";
    case NoRemoval::Service: return L"a service is removed by its own uninstaller; switch it off instead (\"disable\")";
    case NoRemoval::PackagedApp:
        return L"a packaged app's startup task goes with its package; switch it off instead (\"disable\")";
    case NoRemoval::SignInShell: return L"the sign-in shell is Windows' own start, changed; change it in the registry editor";
    case NoRemoval::StartsLater:
        return L"a task of Vornetta starts it later; let it start at sign-in first (\"delay FROM TARGET 0\")";
    }
    return L"";
}

// The reason in words for a refusal that is no Windows error.
std::wstring FaultReason(const RemovalResult& result)
{
    switch (result.Fault) {
    case RemovalFault::NotRemovable: return std::wstring(NoRemovalReason(result.Why));
    // The limits are built from the constants, so the message follows when they change. The
    // division drops a remainder: a limit of 1536 bytes would read as 1 KiB.
    case RemovalFault::TooLarge:
        return L"it is too large to keep for an undo (a startup file above " + std::to_wstring(kMaxRemovedFileBytes / 1024) +
               L" KiB, a value or task definition above " + std::to_wstring(kMaxRemovalLineBytes / 1024) + L" KiB)";
    case RemovalFault::NotExact: return L"what it holds cannot be kept byte for byte for an undo";
    case RemovalFault::NeedsPassword:
        return L"the task runs with its account's stored password, which Windows does not give back, so it could not "
               L"be put back";
    case RemovalFault::Undone: return L"it was put back meanwhile";
    case RemovalFault::Damaged: return L"the history's record names no place an entry is put back to";
    case RemovalFault::NoVoucher:
        return L"no program with administrator rights recorded this removal, so it is not put back into a place of "
               L"every user";
    case RemovalFault::CopyLost: return L"the copy of the file kept beside the history is gone or changed";
    case RemovalFault::PlaceTaken: return L"something stands in its place again";
    case RemovalFault::Ending: return L"the program is ending";
    // These give no text here: Reason words Windows and History itself, because they carry a
    // system error code, and None is no refusal. They are listed instead of covered by a default,
    // which lets a compiler warn about a fault left out.
    case RemovalFault::None:
    case RemovalFault::Windows:
    case RemovalFault::History: break;
    }
    return L"";
}

// What a refusal says after "cannot remove ...: " or "cannot undo ...: ".
std::wstring Reason(const RemovalResult& result, const std::wstring& history)
{
    switch (result.Fault) {
    case RemovalFault::Windows:
        // The hint about elevation is added for "access denied" alone, as administrator rights
        // would not help with other errors.
        return Win32Error(result.Code).Message() + (result.Code == ERROR_ACCESS_DENIED ? ElevationHint(L"changing") : L"");
    case RemovalFault::History:
        // An empty path would leave a gap in the sentence, so general words take its place.
        return L"cannot write " + (history.empty() ? std::wstring(L"the history file") : history) + L": " +
               Win32Error(result.Code).Message();
    default: return FaultReason(result);
    }
}

const wchar_t* PlaceWords(const RemovedEntry& kept)
{
    // Anything that is neither a value nor a file is called a task, so a further kind of kept
    // entry would need its own test here.
    return std::holds_alternative<RemovedValue>(kept.What) ? L"a value of that name stands there again"
           : std::holds_alternative<RemovedFile>(kept.What) ? L"a file of that name stands there again"
                                                             : L"a task at that path stands there again";
}

}  // namespace

int Remove(const Arguments& args, ConsoleStream& out, ConsoleStream& err)
{
    TAutorunList catalogue;
    const TAutorunInfo* entry = ReadNamedEntry(args, catalogue, err);
    if (!entry) return kExitUsage;
    const std::wstring history = UserHistoryFilePath();
    // The history path goes along because the removal has to be kept there for an undo; if that
    // cannot be written, the result is a History fault and the entry stays.
    const RemovalResult result = RemoveAutorunEntry(*entry, L"cli", history);
    if (!result.Done()) {
        std::wstring reason = Reason(result, history);
        if (result.Fault == RemovalFault::History) reason += L"; the history could not keep what puts it back, so it stays";
        Fail(err, L"cannot remove " + entry->From + L" " + entry->Target + L": " + reason);
        // Despite its name this covers the history file too: both are failures of the system and
        // end with 1. The other faults concern the entry itself, such as one whose file is there
        // or that is too large to keep, and end with 2.
        const bool windows = result.Fault == RemovalFault::Windows || result.Fault == RemovalFault::History;
        return windows ? kExitFailed : kExitUsage;
    }
    out.Write(entry->From + L"\t" + entry->Target + L"\tremoved\r\n");
    return kExitDone;
}

int PutBack(const HistoryRecord& removal, ConsoleStream& out, ConsoleStream& err)
{
    const std::wstring history = UserHistoryFilePath();
    const RemovalResult result = PutBackAutorunEntry(removal, L"cli", history);
    if (!result.Done()) {
        const bool taken = result.Fault == RemovalFault::PlaceTaken;
        // When the place is taken and the record says what was kept, the message can name what
        // stands in the way, a value, file or task; without that it falls back to the general
        // reason.
        const std::wstring reason = taken && removal.Removal && removal.Removal->Kept ? PlaceWords(*removal.Removal->Kept)
                                                                                      : Reason(result, history);
        Fail(err, L"cannot undo the removal of " + removal.From + L" " + removal.Target + L": " + reason);
        // A taken place or a removal already undone means there is nothing to put back as things
        // stand, so these end with 2. Other faults end with 1, including ones that Remove would
        // count as usage errors.
        return taken || result.Fault == RemovalFault::Undone ? kExitUsage : kExitFailed;
    }
    // The entry is back by now, so a history that could not be written is only reported and the
    // exit code stays 0. Remove differs: there the same trouble stops the removal.
    if (result.HistoryCode != ERROR_SUCCESS)
        Fail(err, L"the undo is not in the history: cannot write " + history + L": " +
                      Win32Error(result.HistoryCode).Message());
    out.Write(removal.From + L"\t" + removal.Target + L"\tput back\r\n");
    return kExitDone;
}

}  // namespace vornetta::cli
