#pragma once
// What an autorun entry runs and what that file says about itself: its command, its file, whether
// the file is there, its maker and description from the version resource, and its signature.

#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/autorun_info.h"
#include "core/startup_impact.h"
#include "win/file_signature.h"
#include "win/scheduled_tasks.h"

namespace vornetta {

// What a file says about itself; the costly part, cached per path.
struct FileFacts {
    bool Exists = false;
    std::wstring Publisher;    // version resource "CompanyName"
    std::wstring Description;  // version resource "FileDescription"
    FileSignature Signature;   // State None unless verified
};
FileFacts ReadFileFacts(const std::wstring& path, bool verify);

struct EntryFacts {
    std::wstring Command;  // RawData; a service's image path; a task's first exec action (path and arguments)
    std::wstring File;     // the file the command runs; "" when none
    FileFacts Facts;       // of File
    // What the entry's processes cost at the last sign-in, as if the entry were on (see ImpactShown);
    // none when there is no record of the last sign-in that may be read.
    std::optional<EntryImpact> Impact;

    // The command names a file that is not there.
    bool FileGone() const { return !File.empty() && !Facts.Exists; }
    // The impact to show for the entry in this state: an entry that is off has none.
    EntryImpact ImpactShown(bool enabled) const
    {
        return enabled ? Impact.value_or(EntryImpact{}) : EntryImpact{ImpactLevel::None};
    }
};

// Facts per file path (case ignored) for the process's life, but not of a file found missing, and
// the tasks' actions read in one connection to the scheduler; safe to use from any thread. A path
// asked without verify and later with verify is verified then.
class FactsCache {
public:
    FileFacts Get(const std::wstring& path, bool verify);
    // The first exec action of the listed task with this path; the tasks are read once, until
    // ForgetTasks.
    std::optional<TaskExecAction> TaskAction(const std::wstring& taskPath);
    // The tasks may have changed: the next TaskAction reads them again.
    void ForgetTasks();
    // The last sign-in's record of the user, read once for the cache's life (it changes only at
    // sign-in); null when there is none that may be read.
    const SignInRecord* SignIn();

private:
    struct Known {
        FileFacts Facts;
        bool Verified = false;
    };
    std::mutex lock_;
    std::unordered_map<std::wstring, Known> known_;  // by the path upper-cased
    std::optional<std::unordered_map<std::wstring, TaskExecAction>> tasks_;  // by the path upper-cased
    std::optional<std::optional<SignInRecord>> signIn_;  // outer: read yet
};

// What tells the entry's processes apart in a sign-in record, as its impact is measured, under the
// name the list shows: the file and command of its facts (variables expanded, as the record holds
// commands) and, for a service, its name.
ListedProgram ListedProgramOf(std::wstring name, std::wstring_view from, const std::wstring& target, const EntryFacts& facts);

// An entry of the list under the name the list shows it by.
struct ShownEntry {
    std::wstring Name;
    TAutorunInfo Entry;
};
// What tells each one's processes apart, its command read as ReadEntryImpact reads it (a
// shortcut's target, a task's action): reads files and the scheduler, never on the window's thread.
std::vector<ListedProgram> ReadListedPrograms(const std::vector<ShownEntry>& shown);

// The entry's command, file and impact, without looking at the file itself: Facts stay empty.
EntryFacts ReadEntryImpact(const TAutorunInfo& entry, FactsCache& cache);

// Reads the entry's own source again where the catalogue keeps no command (a task's definition,
// a shortcut's target); what the catalogue holds is left as it is.
EntryFacts ReadEntryFacts(const TAutorunInfo& entry, bool verify);
EntryFacts ReadEntryFacts(const TAutorunInfo& entry, bool verify, FactsCache& cache);

// The file a program path names as Windows finds it when it starts it: environment variables
// expanded, and a bare file name ("notepad.exe", "shell32.dll") searched for in the system
// folder, the Windows folder and the folders of PATH (".exe" added when it has no extension).
// A name found nowhere, or any other path, is given back expanded.
std::wstring LocateProgramFile(const std::wstring& path);

}  // namespace vornetta
