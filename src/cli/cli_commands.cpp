#include "cli/cli_commands.h"

#include <windows.h>

#include <nlohmann/json.hpp>

#include <string>

#include "cli/cli_baseline.h"
#include "cli/cli_delay.h"
#include "cli/cli_impact.h"
#include "cli/cli_remove.h"
#include "cli/cli_switch.h"
#include "core/autorun_filter.h"
#include "core/catalogue_json.h"
#include "core/name_list_json.h"
#include "core/saved_list.h"
#include "core/text.h"
#include "core/text_lines.h"
#include "version.h"
#include "win/autorun.h"
#include "win/entries_now.h"
#include "win/entry_facts.h"
#include "win/file_version.h"
#include "win/files.h"
#include "win/history_file.h"
#include "win/name_list_resource.h"
#include "win/unique_handle.h"
#include "win/win32_error.h"

namespace vornetta::cli {
namespace {

// Prefix of every error line and of the version line. kUsage spells the name out by itself, so a
// rename has to touch both.
constexpr wchar_t kProgram[] = L"vornetta-cli";

constexpr wchar_t kUsage[] =
    L"Lists, saves and switches the programs that start with Windows.\r\n"
    L"\r\n"
    L"usage: vornetta-cli list [--all] [--json] [--verify] [--impact] [--answer FILE] [--missing]\r\n"
    L"       vornetta-cli save FILE [--answer FILE]\r\n"
    L"       vornetta-cli enable  FROM TARGET\r\n"
    L"       vornetta-cli disable FROM TARGET\r\n"
    L"       vornetta-cli delay FROM TARGET SECONDS\r\n"
    L"       vornetta-cli diff BASELINE.json [--json]\r\n"
    L"       vornetta-cli history [--json] [--limit N]\r\n"
    L"       vornetta-cli undo\r\n"
    L"       vornetta-cli apply BASELINE.json [--dry-run] [--json]\r\n"
    L"       vornetta-cli impact [--history] [--json]\r\n"
    L"       vornetta-cli remove FROM TARGET\r\n"
    L"       vornetta-cli --help | --version\r\n"
    L"\r\n"
    L"list      the entries the Vornetta window shows at start: switched on and not whitelisted,\r\n"
    L"          one per line as kind, name and target separated by tabs\r\n"
    L"  --all     every entry, switched off and whitelisted ones too, with \"on\" or \"off\"\r\n"
    L"  --missing only the entries whose file is missing, switched off and whitelisted ones too,\r\n"
    L"            with \"on\" or \"off\"\r\n"
    L"  --json    a JSON array of objects instead of lines, each with the entry's command, the file\r\n"
    L"            it starts, that file's publisher and description, whether the file exists, where\r\n"
    L"            Windows keeps the entry (\"Place\") and whether it can be switched (\"Switchable\")\r\n"
    L"            and, where known, since when an entry is off (\"DisabledTime\", UTC) and how many\r\n"
    L"            processes run its file now (\"Running\")\r\n"
    L"  --verify  check the signature of each entry's file: two more fields, \"signed\",\r\n"
    L"            \"unsigned\" or \"invalid\" (empty without a file) and the signer's name\r\n"
    L"  --impact  what each entry cost at the last sign-in, as Task Manager grades it: \"high\",\r\n"
    L"            \"medium\", \"low\", \"not measured\" or \"none\" (off); --json always has it,\r\n"
    L"            with \"Impact\", \"CpuMs\" and \"DiskBytes\"\r\n"
    L"  --answer  first add the name lists of a service answer saved in FILE\r\n"
    L"save      write the whole list to FILE as the window's \"save list\" does\r\n"
    L"enable    switch the entry with kind code FROM (FILE, SCHE, SERV, HKLM, HKCU, APPX) and\r\n"
    L"disable   TARGET on or off, as the first two fields of \"list\" and \"save\" show them;\r\n"
    L"          RunOnce, policy Run and Winlogon entries keep no off state and are not switched\r\n"
    L"          (exit 2); a packaged app's task whose state a policy set is refused (exit 1)\r\n"
    L"delay     start the entry SECONDS after sign-in (0: at sign-in again; a whole number up to\r\n"
    L"          86400, a day), then report the delay read back: kind, target, seconds. Kept as\r\n"
    L"          Windows keeps it: a service's delayed automatic start (Windows waits about 120\r\n"
    L"          seconds, whatever the number), a task's logon or boot trigger, and for a Run value\r\n"
    L"          or startup file a task that starts it later while the entry itself is switched off.\r\n"
    L"          Packaged apps, RunOnce, policy Run and Winlogon entries, services that do not start\r\n"
    L"          automatically, tasks that start neither at sign-in nor at boot and entries that are\r\n"
    L"          off can have none (exit 2)\r\n"
    L"diff      compare every entry with BASELINE.json, written earlier by \"list --all --json\",\r\n"
    L"          by kind and target: one line per difference, separated by tabs: \"+\" added and\r\n"
    L"          \"-\" removed (kind, name, target, on/off), \"~\" changed (kind, name, target,\r\n"
    L"          \"command\" or \"state\", old value, new value)\r\n"
    L"  --json    a JSON object {\"added\", \"removed\", \"changed\"} instead of lines\r\n"
    L"history   the switches the window and this program made, newest first, one per line: time\r\n"
    L"          (UTC), program, kind, target, the state before, asked for and read back, for a\r\n"
    L"          change of delay \"delay\" and the seconds before, asked for and read back\r\n"
    L"          (\"delay 0->120->120\"), and \"undo\" for an undo\r\n"
    L"  --json    a JSON array of the records as the history file keeps them\r\n"
    L"  --limit   at most N records\r\n"
    L"undo      switch back the newest switch of the history not yet undone, set the delay of the\r\n"
    L"          newest change of delay back, or put the newest removal back, whichever program made\r\n"
    L"          it; the undo is recorded\r\n"
    L"          too, and the next undo goes further back. Before Windows 10 it does not switch off a\r\n"
    L"          Run value or startup file (that removes it)\r\n"
    L"apply     switch every entry that BASELINE.json, written earlier by \"list --all --json\",\r\n"
    L"          also holds in another state to the baseline's state; nothing else changes but the\r\n"
    L"          delays below. One line per entry, separated by tabs: \"on\" or \"off\", kind,\r\n"
    L"          target, and \"switched\", \"failed\", \"refused\" and why, \"unchanged\", \"only in\r\n"
    L"          baseline\" or \"only here\" (left alone). Refused: entries that keep no off state or\r\n"
    L"          whose state a policy sets, and before Windows 10 switching off a Run value or startup\r\n"
    L"          file, which removes it. Then, when the baseline names delays (\"DelaySeconds\",\r\n"
    L"          \"DelayedStart\"), every entry it holds on whose delay differs gets the baseline's:\r\n"
    L"          \"delay\" and the seconds, kind, target, and \"set\", \"failed\", \"would set\" or\r\n"
    L"          \"refused\" and why; a baseline that names none (written before delays were kept)\r\n"
    L"          changes no delay\r\n"
    L"  --dry-run switch nothing; \"would switch\" for what would be switched, the refusals and the\r\n"
    L"            exit code as the real run\r\n"
    L"  --json    a JSON object {\"dryRun\", \"switched\", \"failed\", \"unchanged\",\r\n"
    L"            \"onlyInBaseline\", \"onlyHere\", \"delayed\", \"delayFailed\"} instead of lines;\r\n"
    L"            a refusal is failed, with its \"Reason\"\r\n"
    L"impact    the last sign-in as Windows recorded it (needs an elevated prompt): its time, its\r\n"
    L"          total CPU time and disk bytes, then every entry by impact, the costliest first\r\n"
    L"  --json    a JSON object {\"SignIn\", \"CpuMs\", \"DiskBytes\", \"Processes\", \"Entries\"}\r\n"
    L"  --history every sign-in Windows keeps a record of, oldest first, one per line: time (UTC),\r\n"
    L"            CPU time, disk bytes, how long Windows took to start (\"start\", \"-\" where its\r\n"
    L"            log has none: stderr says why), processes, and the switches made since the\r\n"
    L"            sign-in before; with --json an array of {\"SignIn\", \"CpuMs\", \"DiskBytes\",\r\n"
    L"            \"DurationMs\", \"Processes\", \"Switches\"} (null where not known; the switches\r\n"
    L"            as history --json writes them)\r\n"
    L"remove    remove the entry with kind code FROM and TARGET whose program's file is missing (see\r\n"
    L"          \"list --missing\"): a Run value (also RunOnce and the policy Run keys, which keep no\r\n"
    L"          off state), a startup file or a task, with its approval record; the history keeps\r\n"
    L"          what puts it back byte for byte, and \"undo\" puts it back where it was unless\r\n"
    L"          something stands there again. Services, packaged apps, the sign-in shell, entries\r\n"
    L"          whose file is there and startup files above 256 KiB are not removed (exit 2)\r\n"
    L"\r\n"
    L"Exit codes: 0 done; 1 Windows kept an entry's state or a policy set it, a switch was refused,\r\n"
    L"Windows refused a delay or kept another one, a file could not be read or written, or impact\r\n"
    L"found no record it may read; 2 usage error, no such entry, an entry that can have no delay,\r\n"
    L"nothing to undo, or a baseline that is missing or not such a list;\r\n"
    L"3 diff found an added entry.\r\n"
    L"remove: 1 Windows refused, or the history could not keep the removal; 2 the entry's file is\r\n"
    L"there or it is not removed; an undo of a removal: 2 something stands in its place again.\r\n";

UniqueFileHandle OpenFile(const std::wstring& path, DWORD access, DWORD share, DWORD disposition)
{
    const HANDLE file = CreateFileW(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    // CreateFileW reports failure as INVALID_HANDLE_VALUE, which is not null. Mapping it to null
    // lets the caller test the handle with a plain !file.
    return UniqueFileHandle(file == INVALID_HANDLE_VALUE ? nullptr : file);
}

// The name lists as the window program holds them before its first load.
struct Lists {
    // FileWhite starts empty and gets names only from an answer file; the other two start from the
    // program's resources and may grow from the answer.
    NameList FileWhite, NameWhite, NameBlack;
    AutorunNameLists View() const { return {FileWhite, NameWhite, NameBlack}; }
};

// Fills the lists in two steps, the built-in resources first and then the answer file's arrays
// merged into them. On false the reason has already been printed, so callers just return
// kExitUsage without a message of their own.
bool LoadLists(const Arguments& args, Lists& lists, ConsoleStream& err)
{
    LoadListResource(lists.NameWhite, L"name_white");
    LoadListResource(lists.NameBlack, L"name_black");
    // Without --answer the built-in lists are all there is, and that is a success.
    if (args.AnswerFile.empty()) return true;
    std::string bytes;
    try {
        // The limit is 64 * 1024 * 1024 = 67,108,864 bytes. A Win32Error thrown while reading
        // becomes a message here instead of leaving the command.
        bytes = ReadFileBytes(args.AnswerFile, 64 * 1024 * 1024);
    } catch (const Win32Error& error) {
        Fail(err, L"cannot read the answer file " + args.AnswerFile + L": " + error.Message());
        return false;
    }
    // The last argument turns exceptions off: text that is not JSON yields a discarded value. That
    // value is not an object either, so the one check below covers both broken syntax and a valid
    // document of another type, such as an array.
    const auto answer = nlohmann::json::parse(SkipByteOrderMark(bytes), nullptr, false);
    if (!answer.is_object()) {
        Fail(err, L"the answer file " + args.AnswerFile + L" holds no JSON object");
        return false;
    }
    MergeJsonArray(lists.FileWhite, answer, "file_white");
    MergeJsonArray(lists.NameWhite, answer, "name_white");
    MergeJsonArray(lists.NameBlack, answer, "name_black");
    return true;
}

// The facts after the entry's own fields; the signature only when it was checked.
void AddEntryFacts(nlohmann::ordered_json& object, const EntryFacts& facts, bool verified)
{
    // ordered_json keeps keys in the order they are first assigned, so the order of these lines is
    // the order in the output.
    object["Command"] = EncodeUtf8(facts.Command);
    object["File"] = EncodeUtf8(facts.File);
    object["Publisher"] = EncodeUtf8(facts.Facts.Publisher);
    object["Description"] = EncodeUtf8(facts.Facts.Description);
    object["FileExists"] = facts.Facts.Exists;
    // Without --verify both keys are left out altogether, which lets a reader tell "not checked"
    // from a checked file that is unsigned.
    if (!verified) return;
    object["Signature"] = SignatureStateName(facts.Facts.Signature.State);
    object["Signer"] = EncodeUtf8(facts.Facts.Signature.Signer);
}

int List(const Arguments& args, ConsoleStream& out, ConsoleStream& err)
{
    Lists lists;
    if (!LoadLists(args, lists, err)) return kExitUsage;
    TAutorunList catalogue;
    ReadAutorun(catalogue);

    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    std::wstring lines;
    // Plain lines need no facts: without --verify, list reads no more than the window does.
    const bool withFacts = args.Json || args.Verify || args.Impact || args.Missing;
    // A dead entry is worth seeing whether it is switched off or whitelisted.
    const bool all = args.All || args.Missing;
    FactsCache files;
    // What runs now, and since when the history says entries are off: the JSON alone tells them.
    const std::wstring historyPath = UserHistoryFilePath();
    const EntriesNow now = args.Json ? ReadEntriesNow(historyPath) : EntriesNow{};
    if (!now.HistoryError.empty())
        Fail(err, L"cannot read the history " + historyPath + L": " + now.HistoryError +
                      L" (DisabledTime is given only where Windows keeps it)");
    for (const auto& entry : catalogue) {
        if (!all && !IsAutorunRowAdded(*entry, lists.View(), false)) continue;
        const EntryFacts facts = withFacts ? ReadEntryFacts(*entry, args.Verify, files) : EntryFacts{};
        if (args.Missing && !facts.FileGone()) continue;
        const std::wstring name = AutorunShownName(*entry, GetProductName);
        if (args.Json) {
            auto object = AutorunEntryJson(*entry, name);
            AddEntryFacts(object, facts, args.Verify);
            object["Switchable"] = IsSwitchable(entry->Place);
            object["Place"] = EncodeUtf8(PlaceName(entry->Place));
            AddImpact(object, facts.ImpactShown(entry->Enabled));
            // Only where Windows keeps a delay: every other entry's object stays as it was.
            if (entry->DelaySeconds != 0) object["DelaySeconds"] = entry->DelaySeconds;
            if (entry->DelayedStart) object["DelayedStart"] = true;
            if (const auto since = OffSince(*entry, now.SwitchedOff)) object["DisabledTime"] = FormatUtcTime(*since);
            if (const auto running = RunningCount(*entry, facts.File, now.Running); running > 0)
                object["Running"] = running;
            array.push_back(std::move(object));
            continue;
        }
        lines.append(entry->From).append(1, L'\t').append(name).append(1, L'\t').append(entry->Target);
        if (all) lines.append(entry->Enabled ? L"\ton" : L"\toff");
        if (args.Verify) {
            lines.append(1, L'\t').append(DecodeUtf8(std::string(SignatureStateName(facts.Facts.Signature.State))));
            lines.append(1, L'\t').append(facts.Facts.Signature.Signer);
        }
        if (args.Impact)
            lines.append(1, L'\t').append(ImpactWord(facts.ImpactShown(entry->Enabled).Level));
        lines.append(L"\r\n");
    }
    if (args.Json) lines = DecodeUtf8(array.dump(2) + "\n");
    if (!out.Write(lines)) {
        Fail(err, L"cannot write the list: " + SystemErrorMessage(GetLastError()));
        return kExitFailed;
    }
    return kExitDone;
}

// Saves the catalogue without applying the filter that List uses, so entries that the plain list
// hides reach FormatSavedList too.
int Save(const Arguments& args, ConsoleStream& err)
{
    Lists lists;
    // The lists do not change what is saved, but a bad answer file is still a usage error.
    if (!LoadLists(args, lists, err)) return kExitUsage;
    TAutorunList catalogue;
    ReadAutorun(catalogue);
    const std::string bytes = FormatSavedList(catalogue);

    // CREATE_ALWAYS empties a file that already exists, which is why the bytes are formatted
    // before this line. Share mode 0 keeps other programs from opening the file until the handle
    // is closed.
    const UniqueFileHandle file = OpenFile(args.SaveFile, GENERIC_WRITE, 0, CREATE_ALWAYS);
    DWORD written = 0;
    // WriteFile can succeed with fewer bytes than asked for, so the count is compared too. The
    // comparison uses the full size and not the cast one: a size of 4 GiB + 5 would be cast to 5,
    // and 5 bytes written would still count as a failure.
    if (!file || !WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size()) {
        Fail(err, L"cannot write " + args.SaveFile + L": " + SystemErrorMessage(GetLastError()));
        return kExitFailed;
    }
    return kExitDone;
}

}  // namespace

// Adds the program name and the line end, so callers pass neither. The result of the write is
// ignored because there is no further stream to report it on; the caller's exit code still tells
// of the failure.
void Fail(ConsoleStream& err, const std::wstring& message)
{
    err.Write(std::wstring(kProgram) + L": " + message + L"\r\n");
}

const TAutorunInfo* ReadNamedEntry(const Arguments& args, TAutorunList& catalogue, ConsoleStream& err)
{
    ReadAutorun(catalogue);
    const TAutorunInfo* entry = FindAutorunEntry(catalogue, args.From, args.Target);
    if (!entry) Fail(err, L"no entry " + args.From + L" " + args.Target);
    return entry;
}

int RunCommand(const Arguments& args, ConsoleStream& out, ConsoleStream& err)
{
    switch (args.Action) {
    case Command::Help: return out.Write(kUsage) ? kExitDone : kExitFailed;
    case Command::Version:
        return out.Write(std::wstring(kProgram) + L" " + DecodeUtf8(VORNETTA_VERSION_TEXT) + L"\r\n") ? kExitDone
                                                                                                      : kExitFailed;
    case Command::List: return List(args, out, err);
    case Command::Save: return Save(args, err);
    case Command::Enable: return Switch(args, true, out, err);
    case Command::Disable: return Switch(args, false, out, err);
    case Command::Delay: return Delay(args, out, err);
    case Command::Diff: return Diff(args, out, err);
    case Command::History: return History(args, out, err);
    case Command::Undo: return Undo(out, err);
    case Command::Apply: return Apply(args, out, err);
    case Command::Impact: return Impact(args, out, err);
    case Command::Remove: return Remove(args, out, err);
    }
    return kExitUsage;
}

}  // namespace vornetta::cli
