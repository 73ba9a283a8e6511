#include "win/entry_removal.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

#include "core/locale.h"
#include "core/startup_file.h"
#include "core/termination.h"
#include "core/text.h"
#include "win/entry_facts.h"
#include "win/files.h"
#include "win/folders.h"
#include "win/history_file.h"
#include "win/logon_values.h"
#include "win/own_tasks.h"
#include "win/registry.h"
#include "win/removal_keep.h"
#include "win/run_keys.h"
#include "win/seen_file.h"
#include "win/startup_folders.h"
#include "win/task_calls.h"
#include "win/task_service.h"
#include "win/win32_error.h"

namespace vornetta {
namespace {

// A step that cannot go on, and what to tell.
struct Refusal {
    RemovalFault Fault;
    DWORD Code = ERROR_SUCCESS;
};

[[noreturn]] void Refuse(RemovalFault fault, DWORD code = ERROR_SUCCESS)
{
    throw Refusal{fault, code};
}

void CheckStatus(LSTATUS status)
{
    if (status != ERROR_SUCCESS) Refuse(RemovalFault::Windows, static_cast<DWORD>(status));
}

// The removals and puttings back of this process between their first change and their record.
// Never destroyed: a queue's thread may still be in one while the process ends.
struct Writes {
    std::mutex lock;
    std::condition_variable done;
    int underWay = 0;
};

Writes& TheWrites()
{
    static auto* writes = new Writes;
    return *writes;
}

// Held from a change's first write until its record is in; not granted once the program is
// terminating.
class WritePass {
public:
    WritePass()
    {
        const std::lock_guard guard(TheWrites().lock);
        granted_ = !ApplicationTerminating();
        if (granted_) ++TheWrites().underWay;
    }
    ~WritePass()
    {
        if (!granted_) return;
        {
            const std::lock_guard guard(TheWrites().lock);
            --TheWrites().underWay;
        }
        TheWrites().done.notify_all();
    }
    WritePass(const WritePass&) = delete;
    WritePass& operator=(const WritePass&) = delete;
    [[nodiscard]] bool Granted() const { return granted_; }

private:
    bool granted_ = false;
};

bool IsPasswordLogon(std::int32_t logon)
{
    return logon == TASK_LOGON_PASSWORD || logon == TASK_LOGON_INTERACTIVE_TOKEN_OR_PASSWORD;
}

// Where an entry is, as the catalogue lists it: the place a removal takes it from and puts it
// back to. Built from a record only for the places the catalogue reads, so a record cannot make
// anything be written elsewhere.
enum class PlaceKind { Value, File, Task };

struct Place {
    PlaceKind Kind = PlaceKind::Value;
    HKEY Root = nullptr;      // a value's
    std::wstring Key;         // a value's key path
    std::wstring Name;        // a value's or task's name
    std::wstring Path;        // a file's
    std::wstring Folder;      // a task's
    std::optional<ApprovalPlace> Approval;  // where Explorer keeps its approval record, if it does
    // Only an administrator may write it: a Run value of the machine, a file of every user's
    // startup folder, a task (whose definition names whom it runs as).
    bool Machine = false;
};

std::optional<Place> ValuePlace(std::wstring_view from, std::wstring_view key, std::wstring_view name)
{
    const HKEY root = StrToRootKey(from);
    const bool machine = root == HKEY_LOCAL_MACHINE;
    if (!machine && root != HKEY_CURRENT_USER) return std::nullopt;
    // The keys ReadRunKeys and ReadLogonValues list; the Run keys alone keep approval records.
    const struct {
        std::wstring_view Key;
        bool MachineOnly;
        bool Approved;
    } listed[] = {{kRunKey, false, true},       {kRun32Key, true, true},      {kRunOnceKey, false, false},
                  {kRunOnce32Key, true, false}, {kPolicyRunKey, false, false}};
    for (const auto& candidate : listed) {
        if (candidate.Key != key || (candidate.MachineOnly && !machine)) continue;
        Place place;
        place.Root = root;
        place.Key = key;
        place.Name = name;
        if (candidate.Approved) place.Approval = RunValueApproval(root, key, name);
        place.Machine = machine;
        return place;
    }
    return std::nullopt;
}

std::optional<Place> FilePlace(std::wstring_view path)
{
    const std::wstring_view name = FileNamePart(path);
    const std::wstring_view folder = FolderPart(path);
    if (name.empty() || !IsStartupFileName(name) || name.find(L'/') != std::wstring_view::npos ||
        path.size() != folder.size() + 1 + name.size())
        return std::nullopt;
    const std::wstring common = GetKnownFolder(kCsidlCommonStartup);
    const std::wstring user = GetKnownFolder(kCsidlStartup);
    const bool machine = !common.empty() && CompareTextIgnoringCase(folder, common) == 0;
    if (!machine && (user.empty() || CompareTextIgnoringCase(folder, user) != 0)) return std::nullopt;
    Place place;
    place.Kind = PlaceKind::File;
    place.Path = path;
    place.Approval = StartupFileApproval(path, common);
    place.Machine = machine;
    return place;
}

std::optional<Place> TaskPlace(std::wstring_view folder, std::wstring_view name)
{
    if (!folder.starts_with(L'\\') || name.empty() || name.find(L'\\') != std::wstring_view::npos) return std::nullopt;
    // Our own folder's tasks are never rows: nothing is put back there.
    if (EqualsIgnoringAsciiCase(folder, kOwnTaskFolder) ||
        StartsWithIgnoringAsciiCase(folder, std::wstring(kOwnTaskFolder) + L"\\"))
        return std::nullopt;
    for (std::wstring_view rest = folder.substr(1); !rest.empty();) {
        const std::size_t slash = rest.find(L'\\');
        const std::wstring_view part = rest.substr(0, slash);
        if (part.empty() || part == L"." || part == L"..") return std::nullopt;
        rest = slash == std::wstring_view::npos ? std::wstring_view() : rest.substr(slash + 1);
    }
    if (name == L"." || name == L"..") return std::nullopt;
    Place place;
    place.Kind = PlaceKind::Task;
    place.Folder = folder;
    place.Name = name;
    place.Machine = true;
    return place;
}

// The place of a listed entry that RemovalRefusal lets be removed.
Place PlaceOfEntry(const TAutorunInfo& entry)
{
    std::optional<Place> place;
    if (entry.Place == AutorunPlace::StartupFolder) {
        place = FilePlace(entry.Target);
    } else if (entry.Place == AutorunPlace::Task) {
        const std::size_t slash = entry.Target.find_last_of(L'\\');
        if (slash != std::wstring::npos)
            place = TaskPlace(slash == 0 ? std::wstring_view(kRootTaskFolder) : std::wstring_view(entry.Target).substr(0, slash),
                              std::wstring_view(entry.Target).substr(slash + 1));
    } else {
        place = ValuePlace(entry.From, entry.KeyPath, entry.ValueName);
    }
    // A catalogue's entry is always of a listed place; anything else is not this code's to touch.
    if (!place) Refuse(RemovalFault::Damaged);
    return std::move(*place);
}

// The place a record names, when it is one the catalogue lists, the record's Target names it, and
// what it kept is of its kind; none for anything else.
std::optional<Place> PlaceOfRecord(const HistoryRecord& record, const RemovedEntry& kept)
{
    std::optional<Place> place;
    if (const auto* value = std::get_if<RemovedValue>(&kept.What)) {
        place = ValuePlace(record.From, value->Key, value->Name);
        const bool text = value->Type == REG_SZ || value->Type == REG_EXPAND_SZ;
        if (!place || !text || record.Target != RunValueTarget(record.From, value->Key, value->Name)) return std::nullopt;
    } else if (std::holds_alternative<RemovedFile>(kept.What)) {
        if (KindOf(record.From) != AutorunKind::File) return std::nullopt;
        place = FilePlace(record.Target);
    } else {
        const auto& task = std::get<RemovedTask>(kept.What);
        if (KindOf(record.From) != AutorunKind::Task || IsPasswordLogon(task.LogonType) ||
            record.Target != TaskTarget(task.Folder, task.Name))
            return std::nullopt;
        place = TaskPlace(task.Folder, task.Name);
    }
    // A record of a place that keeps no approval record names none.
    if (place && !place->Approval && kept.Approval) return std::nullopt;
    return place;
}

// --- Tasks

ComPtr<ITaskFolder> TaskFolder(ITaskService& service, const std::wstring& path)
{
    ComPtr<ITaskFolder> folder;
    Check(GetFolder(&service, path, folder));
    return folder;
}

ITaskService& RequireService(const TaskServiceSession& session)
{
    if (!session.Service()) throw Win32Error(ERROR_SERVICE_NOT_ACTIVE);
    return *session.Service();
}

UniqueBstr RequireBstr(std::wstring_view text)
{
    auto bstr = MakeBstr(text);
    if (!bstr) Check(E_OUTOFMEMORY);
    return bstr;
}

// The task of the place, or empty when it is not there; throws Win32Error when the scheduler
// cannot say.
ComPtr<IRegisteredTask> FindTask(ITaskService& service, const Place& place)
{
    ComPtr<ITaskFolder> folder;
    const HRESULT opened = GetFolder(&service, place.Folder, folder);
    if (opened == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) || opened == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND))
        return {};
    Check(opened);
    IRegisteredTask* raw = nullptr;
    const HRESULT found = folder.get()->GetTask(RequireBstr(place.Name).get(), &raw);
    ComPtr<IRegisteredTask> task(raw);
    if (found == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) || found == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND))
        return {};
    Check(found);
    return task;
}

RemovedTask KeepTask(const Place& place)
{
    const TaskServiceSession session;
    ITaskService& service = RequireService(session);
    const auto task = FindTask(service, place);
    if (!task) throw Win32Error(ERROR_FILE_NOT_FOUND);
    const auto definition =
        Require<ITaskDefinition>([&](ITaskDefinition** raw) { return task.get()->get_Definition(raw); });
    const auto principal = Require<IPrincipal>([&](IPrincipal** raw) { return definition.get()->get_Principal(raw); });
    TASK_LOGON_TYPE logon = TASK_LOGON_NONE;
    Check(principal.get()->get_LogonType(&logon));
    if (IsPasswordLogon(logon)) Refuse(RemovalFault::NeedsPassword);
    BSTR xml = nullptr;
    const HRESULT read = definition.get()->get_XmlText(&xml);
    RemovedTask kept{place.Folder, place.Name, static_cast<std::int32_t>(logon), TakeBstr(xml)};
    Check(read);
    if (kept.Xml.empty()) Check(E_UNEXPECTED);
    return kept;
}

// The folder of the place, and each folder above it, made where missing.
ComPtr<ITaskFolder> MadeTaskFolder(ITaskService& service, const std::wstring& path)
{
    ComPtr<ITaskFolder> folder;
    if (SUCCEEDED(GetFolder(&service, path, folder))) return folder;
    const std::size_t slash = path.find_last_of(L'\\');
    const auto parent = MadeTaskFolder(service, slash == 0 ? std::wstring(kRootTaskFolder) : path.substr(0, slash));
    VARIANT inherited;  // the parent's permissions
    VariantInit(&inherited);
    ITaskFolder* raw = nullptr;
    const HRESULT created = parent.get()->CreateFolder(RequireBstr(path.substr(slash + 1)).get(), inherited, &raw);
    folder.reset(raw);
    if (SUCCEEDED(created) && folder) return folder;
    // Made by another program meanwhile.
    if (created != HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS)) Check(FAILED(created) ? created : E_POINTER);
    Check(GetFolder(&service, path, folder));
    return folder;
}

void PutTaskBack(const Place& place, const RemovedTask& kept)
{
    const TaskServiceSession session;
    ITaskService& service = RequireService(session);
    const auto folder = MadeTaskFolder(service, place.Folder);
    // No user or password: the definition's own principal, as it was registered before.
    VARIANT none;
    VariantInit(&none);
    IRegisteredTask* raw = nullptr;
    const HRESULT registered =
        folder.get()->RegisterTask(RequireBstr(place.Name).get(), RequireBstr(kept.Xml).get(), TASK_CREATE, none, none,
                                   static_cast<TASK_LOGON_TYPE>(kept.LogonType), none, &raw);
    const ComPtr<IRegisteredTask> task(raw);
    if (registered == HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS)) Refuse(RemovalFault::PlaceTaken);
    Check(registered);
}

// --- Every kind

// Whether something stands in the place: the entry, or another of its name.
bool Taken(const Place& place)
{
    switch (place.Kind) {
    case PlaceKind::Value: {
        TRegValue value;
        const LSTATUS status = TReg::ReadValue(place.Root, place.Key, place.Name, value);
        if (status == ERROR_FILE_NOT_FOUND) return false;
        CheckStatus(status);
        return true;
    }
    case PlaceKind::File: {
        if (GetFileAttributesW(place.Path.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return false;
        throw Win32Error(error);
    }
    case PlaceKind::Task: {
        const TaskServiceSession session;
        return static_cast<bool>(FindTask(RequireService(session), place));
    }
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> KeepApproval(const Place& place)
{
    if (!place.Approval) return std::nullopt;
    TRegValue record;
    const LSTATUS status = TReg::ReadValue(place.Approval->Root, place.Approval->Key, place.Approval->Name, record);
    if (status == ERROR_FILE_NOT_FOUND) return std::nullopt;
    CheckStatus(status);
    // Explorer writes them as REG_BINARY, and so does putting one back.
    if (record.Type != REG_BINARY) Refuse(RemovalFault::NotExact);
    return std::move(record.Data);
}

RemovedEntry Keep(const TAutorunInfo& entry, const Place& place, const std::wstring& historyPath)
{
    switch (place.Kind) {
    case PlaceKind::Value: {
        TRegValue value;
        CheckStatus(TReg::ReadValue(place.Root, place.Key, place.Name, value));
        return {RemovedValue{place.Key, place.Name, value.Type, std::move(value.Data)}, KeepApproval(place)};
    }
    case PlaceKind::File: {
        std::string bytes;
        try {
            bytes = ReadFileBytes(entry.Target, kMaxRemovedFileBytes);
        } catch (const Win32Error& error) {
            if (error.Code() == ERROR_FILE_TOO_LARGE) Refuse(RemovalFault::TooLarge);
            throw;
        }
        auto approval = KeepApproval(place);
        return {KeepCopy(historyPath, bytes), std::move(approval)};
    }
    case PlaceKind::Task: return {KeepTask(place)};
    }
    return {};
}

// Takes the entry and its approval record away; Windows' refusal, or ERROR_SUCCESS.
DWORD Take(const Place& place)
{
    DWORD refused = ERROR_SUCCESS;
    switch (place.Kind) {
    case PlaceKind::Value: refused = static_cast<DWORD>(TReg::RemoveValue(place.Root, place.Key, place.Name)); break;
    case PlaceKind::File:
        if (!DeleteFileW(place.Path.c_str())) refused = GetLastError();
        break;
    case PlaceKind::Task:
        try {
            const TaskServiceSession session;
            const auto folder = TaskFolder(RequireService(session), place.Folder);
            Check(folder.get()->DeleteTask(RequireBstr(place.Name).get(), 0));
        } catch (const Win32Error& error) {
            refused = error.Code();
        }
        break;
    }
    // A record without its entry would only say on or off for a name that starts nothing; one left
    // behind is written over when the entry is put back.
    if (refused == ERROR_SUCCESS && place.Approval)
        (void)TReg::RemoveValue(place.Approval->Root, place.Approval->Key, place.Approval->Name);
    return refused;
}

// Puts the entry back where it was. The approval record first: a value or file back with the
// approval of another moment would start when it was off, or not when it was on.
void PutBack(const Place& place, const RemovedEntry& kept, const std::wstring& historyPath)
{
    std::optional<std::string> bytes;
    if (const auto* file = std::get_if<RemovedFile>(&kept.What)) {
        bytes = ReadCopy(historyPath, *file);
        if (!bytes) Refuse(RemovalFault::CopyLost);
    }
    if (place.Approval) {
        const ApprovalPlace& approval = *place.Approval;
        CheckStatus(kept.Approval ? TReg::WriteValue(approval.Root, approval.Key, approval.Name, REG_BINARY, *kept.Approval)
                                  : TReg::RemoveValue(approval.Root, approval.Key, approval.Name));
    }
    switch (place.Kind) {
    case PlaceKind::Value: {
        const auto& value = std::get<RemovedValue>(kept.What);
        CheckStatus(TReg::WriteValue(place.Root, place.Key, place.Name, value.Type, value.Data));
        return;
    }
    case PlaceKind::File: {
        // Never over a file that came meanwhile.
        const HANDLE created = CreateFileW(place.Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                           nullptr);
        if (created == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) Refuse(RemovalFault::PlaceTaken);
            throw Win32Error(error);
        }
        bool written = false;
        {
            const UniqueFileHandle file(created);
            DWORD done = 0;
            written = WriteFile(file.get(), bytes->data(), static_cast<DWORD>(bytes->size()), &done, nullptr) &&
                      done == bytes->size();
        }
        if (written) return;
        const DWORD error = GetLastError();
        DeleteFileW(place.Path.c_str());  // a part of it would be another file
        throw Win32Error(error);
    }
    case PlaceKind::Task: return PutTaskBack(place, std::get<RemovedTask>(kept.What));
    }
}

// Refuses a removal whose record would not hold what it keeps, or hold it in too long a line.
void CheckKeptExactly(const HistoryRecord& record)
{
    const std::string line = FormatHistoryLine(record);
    if (line.size() > kMaxRemovalLineBytes) Refuse(RemovalFault::TooLarge);
    // Names and commands with a lone surrogate have no UTF-8 form.
    if (ParseHistoryLine(line) != record) Refuse(RemovalFault::NotExact);
}

RemovalResult Refused(const Refusal& refusal)
{
    return {refusal.Fault, NoRemoval::Possible, refusal.Code};
}

// The history without failing: a removal that did not hold lets go of what it kept for it.
std::vector<HistoryRecord> HistoryOrNone(const std::wstring& historyPath)
{
    try {
        return ReadHistory(historyPath);
    } catch (const Win32Error&) {
        return {};
    }
}

}  // namespace

RemovalResult RemoveAutorunEntry(const TAutorunInfo& entry, std::wstring_view program, const std::wstring& historyPath)
{
    try {
        if (historyPath.empty()) Refuse(RemovalFault::History, ERROR_PATH_NOT_FOUND);
        // Looked at before the lock is taken: a program file on a share whose server is gone may
        // hold the look for long, and the other programs' records would wait for the lock meanwhile.
        const NoRemoval why = RemovalRefusal(entry, ReadEntryFacts(entry, false).FileGone());
        if (why != NoRemoval::Possible) return {RemovalFault::NotRemovable, why};
        const HistoryLock lock;
        if (!lock.Held()) Refuse(RemovalFault::History, ERROR_LOCK_VIOLATION);
        const WritePass pass;
        if (!pass.Granted()) Refuse(RemovalFault::Ending);
        const Place place = PlaceOfEntry(entry);
        HistoryRecord record{CurrentUtcTime(), std::wstring(program), entry.From, entry.Target, entry.Caption,
                             entry.Enabled, entry.Enabled, entry.Enabled};
        record.Removal = RemovalChange{true, Keep(entry, place, historyPath)};
        const RemovedEntry& kept = *record.Removal->Kept;
        // What this removal kept goes again when it does not hold.
        const auto forget = [&] { ForgetRemovals(historyPath, {record}, HistoryOrNone(historyPath)); };
        try {
            CheckKeptExactly(record);
            if (place.Machine) WriteVoucher(RemovalIdentityText(entry.From, entry.Target, kept));
        } catch (...) {
            forget();
            throw;
        }
        const DWORD refused = Take(place);
        if (Taken(place)) {
            // Refused, and remembered as a switch Windows refused is.
            HistoryRecord stood = record;
            stood.Removal = RemovalChange{false};
            (void)AppendHistory(historyPath, stood);
            forget();
            Refuse(RemovalFault::Windows, refused == ERROR_SUCCESS ? ERROR_ACCESS_DENIED : refused);
        }
        if (!AppendHistory(historyPath, record)) {
            const DWORD unwritten = GetLastError();
            try {
                PutBack(place, kept, historyPath);
            } catch (...) {
                // The reason to tell is the history's; the next load shows what stands.
            }
            forget();
            Refuse(RemovalFault::History, unwritten);
        }
        return {};
    } catch (const Refusal& refusal) {
        return Refused(refusal);
    } catch (const Win32Error& error) {
        return {RemovalFault::Windows, NoRemoval::Possible, error.Code()};
    }
}

RemovalResult PutBackAutorunEntry(const HistoryRecord& removal, std::wstring_view program, const std::wstring& historyPath)
{
    try {
        if (historyPath.empty()) Refuse(RemovalFault::History, ERROR_PATH_NOT_FOUND);
        const HistoryLock lock;
        if (!lock.Held()) Refuse(RemovalFault::History, ERROR_LOCK_VIOLATION);
        const WritePass pass;
        if (!pass.Granted()) Refuse(RemovalFault::Ending);
        std::vector<HistoryRecord> records;
        try {
            records = ReadHistory(historyPath);
        } catch (const Win32Error& error) {
            Refuse(RemovalFault::History, error.Code());
        }
        // Read under the lock: another program's undo may have put it back since it was chosen.
        if (!removal.Removal || !removal.Removal->Kept || !WaitsForUndo(records, ReferenceTo(removal)))
            Refuse(RemovalFault::Undone);
        const RemovedEntry& kept = *removal.Removal->Kept;
        const auto place = PlaceOfRecord(removal, kept);
        if (!place) Refuse(RemovalFault::Damaged);
        if (place->Machine && !HasVoucher(RemovalIdentityText(removal.From, removal.Target, kept)))
            Refuse(RemovalFault::NoVoucher);
        if (Taken(*place)) Refuse(RemovalFault::PlaceTaken);
        std::optional<Refusal> refused;
        try {
            PutBack(*place, kept, historyPath);
        } catch (const Refusal& refusal) {
            // Nothing written: an undo not made is not recorded, as a switch of an entry that is gone.
            if (refusal.Fault != RemovalFault::Windows) throw;
            refused = refusal;
        } catch (const Win32Error& error) {
            refused = Refusal{RemovalFault::Windows, error.Code()};
        }
        const bool back = Taken(*place);
        HistoryRecord undo{CurrentUtcTime(), std::wstring(program), removal.From, removal.Target, removal.Caption,
                           removal.Before, removal.Before, removal.Before, true, ReferenceTo(removal)};
        undo.Removal = RemovalChange{!back};
        RemovalResult result;
        if (!AppendHistory(historyPath, undo)) result.HistoryCode = GetLastError();
        if (!back) Refuse(RemovalFault::Windows, refused ? refused->Code : ERROR_ACCESS_DENIED);
        return result;
    } catch (const Refusal& refusal) {
        return Refused(refusal);
    } catch (const Win32Error& error) {
        return {RemovalFault::Windows, NoRemoval::Possible, error.Code()};
    }
}

void WaitForRemovalWrites(DWORD timeoutMs)
{
    std::unique_lock guard(TheWrites().lock);
    TheWrites().done.wait_for(guard, std::chrono::milliseconds(timeoutMs), [] { return TheWrites().underWay == 0; });
}

}  // namespace vornetta
