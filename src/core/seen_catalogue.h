#pragma once
// The catalogue the list window showed in a run, as the user's seen file keeps it for the next
// run (the kind code, target and command of every entry, and when it was read), and which entries
// of a later catalogue it did not hold.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/autorun_info.h"
#include "core/utc_time.h"

namespace vornetta {

struct SeenEntry {
    std::wstring From;
    std::wstring Target;
    std::wstring RawData;

    bool operator==(const SeenEntry&) const = default;
};

struct SeenCatalogue {
    UtcTime Time;
    std::vector<SeenEntry> Entries;
};

// UTF-8 JSON of every entry of the catalogue, in its order, switched off and whitelisted ones
// too: {"Time": "2024-05-01T10:20:30Z", "Entries": [{"From", "Target", "RawData"}, ...]},
// indented by one space a level.
std::string FormatSeenCatalogue(const TAutorunList& catalogue, const UtcTime& time);

// What such a file holds; none when the bytes are anything else (cut short, damaged, another
// shape, a time that is no time), which counts as no previous run.
std::optional<SeenCatalogue> ParseSeenCatalogue(std::string_view bytes);

// The entries that a previous run's catalogue did not hold. Without a previous run nothing is new.
class NewEntries {
public:
    NewEntries() = default;
    explicit NewEntries(const SeenCatalogue& previous);

    bool IsNew(std::wstring_view from, std::wstring_view target) const;
    // When the previous run read its catalogue; none on a first run.
    const std::optional<UtcTime>& Since() const { return since_; }

private:
    std::optional<UtcTime> since_;
    std::unordered_set<std::wstring> seen_;
};

}  // namespace vornetta
