#include "win/entry_facts.h"

#include <windows.h>

#include <optional>
#include <vector>

#include "core/command_line.h"
#include "core/locale.h"
#include "core/startup_file.h"
#include "core/text.h"
#include "win/file_version.h"
#include "win/files.h"
#include "win/scheduled_tasks.h"
#include "win/shortcut.h"
#include "win/sign_in_record.h"

namespace vornetta {
namespace {

std::wstring ExpandEnvironment(const std::wstring& text)
{
    if (text.find(L'%') == std::wstring::npos) return text;
    DWORD size = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
    if (size == 0) return text;
    std::wstring expanded(size, L'\0');
    size = ExpandEnvironmentStringsW(text.c_str(), expanded.data(), size);
    if (size == 0 || size > expanded.size()) return text;
    expanded.resize(size - 1);
    return expanded;
}

// Where Windows looks for a program named without a folder, in its order: the system folder,
// the Windows folder, then PATH.
std::wstring ProgramSearchFolders()
{
    wchar_t folder[MAX_PATH + 1]{};
    std::wstring folders;
    if (const UINT length = GetSystemDirectoryW(folder, MAX_PATH + 1); length > 0 && length <= MAX_PATH)
        folders.append(folder, length).append(1, L';');
    if (const UINT length = GetWindowsDirectoryW(folder, MAX_PATH + 1); length > 0 && length <= MAX_PATH)
        folders.append(folder, length).append(1, L';');
    if (const DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0); size > 0) {
        std::wstring path(size, L'\0');
        const DWORD length = GetEnvironmentVariableW(L"PATH", path.data(), size);
        if (length > 0 && length < size) folders.append(path, 0, length);
    }
    return folders;
}

std::wstring SearchProgram(const std::wstring& name)
{
    const std::wstring folders = ProgramSearchFolders();
    std::wstring found(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD length = SearchPathW(folders.c_str(), name.c_str(), L".exe", static_cast<DWORD>(found.size()),
                                         found.data(), nullptr);
        if (length == 0) return {};
        if (length < found.size()) {
            found.resize(length);
            return found;
        }
        found.assign(length, L'\0');  // too small: length is the size it needs
    }
    return {};
}

// A command as the shell would be given it: the program quoted when it holds a blank.
std::wstring CommandText(const std::wstring& program, const std::wstring& arguments)
{
    const bool quote = program.find(L' ') != std::wstring::npos && !program.starts_with(L'"');
    std::wstring command = quote ? L"\"" + program + L"\"" : program;
    if (!arguments.empty()) command.append(1, L' ').append(arguments);
    return command;
}

std::wstring Unquoted(const std::wstring& path)
{
    const std::wstring_view trimmed = Trim(path);
    if (trimmed.size() >= 2 && trimmed.front() == L'"' && trimmed.back() == L'"')
        return std::wstring(trimmed.substr(1, trimmed.size() - 2));
    return std::wstring(trimmed);
}

// The command and file of an entry; what is known of the file is read afterwards.
EntryFacts EntryCommand(const TAutorunInfo& entry, FactsCache& cache)
{
    EntryFacts facts;
    switch (KindOf(entry.From)) {
    case AutorunKind::Registry:
        facts.Command = entry.RawData;
        facts.File = LocateProgramFile(entry.FileName);
        break;
    case AutorunKind::PackagedApp:
        facts.Command = entry.RawData;
        facts.File = entry.FileName;
        break;
    case AutorunKind::Service:
        facts.Command = entry.RawData;
        facts.File = LocateProgramFile(GetServiceImageTarget(entry.RawData));
        break;
    case AutorunKind::Task:
        if (const auto action = cache.TaskAction(entry.Target)) {
            facts.Command = CommandText(action->Path, action->Arguments);
            facts.File = LocateProgramFile(Unquoted(action->Path));
        }
        break;
    case AutorunKind::File:
        // Windows opens the file itself; a shortcut starts its target.
        facts.File = entry.FileName;
        if (EqualsIgnoringAsciiCase(FileExtension(FileNamePart(entry.FileName)), L".lnk")) {
            if (const auto target = ReadShortcut(entry.FileName)) {
                facts.File = target->Path;
                facts.Command = CommandText(target->Path, target->Arguments);
                break;
            }
        }
        facts.Command = CommandText(entry.FileName, {});
        break;
    }
    return facts;
}

}  // namespace

FileFacts ReadFileFacts(const std::wstring& path, bool verify)
{
    FileFacts facts;
    if (path.empty()) return facts;
    RunFileLookHook(path);
    facts.Exists = FileExists(path);
    if (!facts.Exists) return facts;
    // Not static: a lookup thread may still be here while the process ends and frees statics.
    const std::wstring kKeys[] = {L"CompanyName", L"FileDescription"};
    VersionStrings strings;
    GetFileVersionStrings(path, kKeys, strings);
    if (const auto found = strings.find(kKeys[0]); found != strings.end()) facts.Publisher = found->second;
    if (const auto found = strings.find(kKeys[1]); found != strings.end()) facts.Description = found->second;
    if (verify) facts.Signature = VerifyFileSignature(path);
    return facts;
}

FileFacts FactsCache::Get(const std::wstring& path, bool verify)
{
    const std::wstring key = UpperCaseText(path);
    {
        const std::lock_guard hold(lock_);
        if (const auto found = known_.find(key); found != known_.end() && (found->second.Verified || !verify))
            return found->second.Facts;
    }
    // Read outside the lock: a signature check can take long, and other paths need not wait.
    Known fresh{ReadFileFacts(path, verify), verify};
    // A file that is not there is not remembered: the user may put it back and look again.
    if (!fresh.Facts.Exists) return fresh.Facts;
    const std::lock_guard hold(lock_);
    Known& slot = known_[key];
    if (!slot.Verified) slot = std::move(fresh);  // another thread may have verified it meanwhile
    return slot.Facts;
}

std::optional<TaskExecAction> FactsCache::TaskAction(const std::wstring& taskPath)
{
    const std::lock_guard hold(lock_);
    // One connection for every task: each costs a round trip to the scheduler, and holds the
    // scheduler lock that loads of the list wait for.
    if (!tasks_) tasks_ = ReadTaskExecActions();
    const auto found = tasks_->find(UpperCaseText(taskPath));
    if (found == tasks_->end()) return std::nullopt;
    return found->second;
}

void FactsCache::ForgetTasks()
{
    const std::lock_guard hold(lock_);
    tasks_.reset();
}

const SignInRecord* FactsCache::SignIn()
{
    {
        const std::lock_guard hold(lock_);
        if (signIn_) return *signIn_ ? &**signIn_ : nullptr;
    }
    // Read without the lock, which the window's thread may want meanwhile; a second reader's
    // record is the same and is dropped.
    auto read = ReadLastSignIn();
    const std::lock_guard hold(lock_);
    if (!signIn_) signIn_ = std::move(read);
    return *signIn_ ? &**signIn_ : nullptr;
}

EntryFacts ReadEntryFacts(const TAutorunInfo& entry, bool verify)
{
    FactsCache cache;
    return ReadEntryFacts(entry, verify, cache);
}

EntryFacts ReadEntryImpact(const TAutorunInfo& entry, FactsCache& cache)
{
    EntryFacts facts = EntryCommand(entry, cache);
    if (const SignInRecord* signIn = cache.SignIn())
        facts.Impact = MeasureEntry(signIn, ListedProgramOf({}, entry.From, entry.Target, facts).Program(), true);
    return facts;
}

ListedProgram ListedProgramOf(std::wstring name, std::wstring_view from, const std::wstring& target, const EntryFacts& facts)
{
    // The record holds each command as it was started: variables expanded.
    return {std::move(name), facts.File, ExpandEnvironment(facts.Command),
            KindOf(from) == AutorunKind::Service ? target : std::wstring()};
}

std::vector<ListedProgram> ReadListedPrograms(const std::vector<ShownEntry>& shown)
{
    FactsCache cache;
    std::vector<ListedProgram> listed;
    for (const auto& [name, entry] : shown)
        listed.push_back(ListedProgramOf(name, entry.From, entry.Target, EntryCommand(entry, cache)));
    return listed;
}

EntryFacts ReadEntryFacts(const TAutorunInfo& entry, bool verify, FactsCache& cache)
{
    EntryFacts facts = ReadEntryImpact(entry, cache);
    facts.Facts = cache.Get(facts.File, verify);
    // A package names its publisher itself, as Settings shows it.
    if (!entry.Publisher.empty()) facts.Facts.Publisher = entry.Publisher;
    return facts;
}

std::wstring LocateProgramFile(const std::wstring& path)
{
    std::wstring expanded = ExpandEnvironment(path);
    const bool bare = !expanded.empty() && expanded.find_first_of(L"\\/:") == std::wstring::npos &&
                      expanded.find(L'\0') == std::wstring::npos;
    if (!bare) return expanded;
    std::wstring found = SearchProgram(expanded);
    return found.empty() ? expanded : found;
}

}  // namespace vornetta
