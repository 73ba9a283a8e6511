#pragma once
// What an autorun entry runs and what that file says about itself: its command, its file, whether
// the file is there, its maker and description from the version resource, and its signature.

#include <mutex>
#include <string>
#include <unordered_map>

#include "core/autorun_info.h"
#include "win/file_signature.h"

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
};

// Facts per file path (case ignored) for the process's life, safe to use from any thread; a path
// asked without verify and later with verify is verified then.
class FileFactsCache {
public:
    FileFacts Get(const std::wstring& path, bool verify);

private:
    struct Known {
        FileFacts Facts;
        bool Verified = false;
    };
    std::mutex lock_;
    std::unordered_map<std::wstring, Known> known_;  // by the path upper-cased
};

// Reads the entry's own source again where the catalogue keeps no command (a task's definition,
// a shortcut's target); what the catalogue holds is left as it is.
EntryFacts ReadEntryFacts(const TAutorunInfo& entry, bool verify);
EntryFacts ReadEntryFacts(const TAutorunInfo& entry, bool verify, FileFactsCache& cache);

// The file a program path names as Windows finds it when it starts it: environment variables
// expanded, and a bare file name ("notepad.exe", "shell32.dll") searched for in the system
// folder, the Windows folder and the folders of PATH (".exe" added when it has no extension).
// A name found nowhere, or any other path, is given back expanded.
std::wstring LocateProgramFile(const std::wstring& path);

}  // namespace vornetta
