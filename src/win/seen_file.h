#pragma once
// The user's seen file: the catalogue the list window read on its last load, kept for the next
// run, which marks what that catalogue did not hold. The first load of a run reads what the
// previous run left; every load then replaces the file.

#include <string>

#include "core/autorun_info.h"
#include "core/seen_catalogue.h"

namespace vornetta {

// seen.json in the user's Vornetta folder; "" when there is no such folder.
std::wstring UserSeenFilePath();

class SeenFile {
public:
    explicit SeenFile(std::wstring path) : path_(std::move(path)) {}

    // After a load. The first call reads the previous run's file into New(); a missing,
    // unreadable or damaged file is no previous run. Every call then replaces the file with this
    // catalogue and the current time; a file that cannot be written stays as it is.
    void Record(const TAutorunList& catalogue);

    // Relative to the previous run for the whole of this one; nothing before the first Record.
    const NewEntries& New() const { return new_; }
    const std::wstring& Path() const { return path_; }

private:
    std::wstring path_;
    bool read_ = false;
    NewEntries new_;
};

// The UTC time in the user's short date format, on the user's local calendar day.
std::wstring LocalDateText(const UtcTime& time);

}  // namespace vornetta
