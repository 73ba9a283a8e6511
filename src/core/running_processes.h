#pragma once
// The programs running at one moment, by their image files, and how an entry's file is matched to
// them: full paths, compared ordinally with case ignored after "." and ".." are resolved. A service
// is asked of the service manager instead: many services share one host program.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/autorun_info.h"

namespace vornetta {

// A path as Windows resolves it before it opens the file, without asking the file system: "/" as
// "\", repeated separators as one, "." left out, ".." taking the part before it away (never the
// drive or the share), a leading "\\?\" dropped. A path without a drive or share (relative, or a
// bare name) keeps its parts as they were, since it names no one file.
std::wstring NormalPath(std::wstring_view path);

class RunningProcesses {
public:
    // One process more whose image is this file, as the system names it.
    void Add(std::wstring_view imagePath);
    // How many of the processes run this file; 0 for an empty path.
    std::uint32_t Count(std::wstring_view file) const;
    bool empty() const { return counts_.empty(); }

private:
    std::unordered_map<std::wstring, std::uint32_t> counts_;  // by the normal path, upper-cased
};

// How many processes run the entry now: for a service, its own (one) while the service manager
// reported it running; for every other entry, the processes whose image is the file it starts.
std::uint32_t RunningCount(const TAutorunInfo& entry, std::wstring_view file, const RunningProcesses& running);

}  // namespace vornetta
