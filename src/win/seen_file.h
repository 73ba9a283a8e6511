#pragma once
// The user's seen file: the catalogue the list window read on its last load, kept for the next
// run, which marks what that catalogue did not hold. The previous run's file is read while the
// run starts; every load then replaces it. Reading and writing run on threads of their own, so
// the list never waits for the disk.

#include <future>
#include <string>

#include "core/autorun_info.h"
#include "core/seen_catalogue.h"

namespace vornetta {

// seen.json in the user's Vornetta folder; "" when there is no such folder.
std::wstring UserSeenFilePath();

class SeenFile {
public:
    // Starts reading the previous run's file; a missing, unreadable or damaged file is no
    // previous run. An empty path keeps nothing and marks nothing.
    explicit SeenFile(std::wstring path);
    SeenFile(const SeenFile&) = delete;
    SeenFile& operator=(const SeenFile&) = delete;

    // After each load: the first call takes what the previous run left into New(); every call
    // then replaces the file with this catalogue and the current time, once the write before it
    // is done. A file that cannot be written stays as it was.
    void Record(const TAutorunList& catalogue);

    // Relative to the previous run for the whole of this one; nothing before the first Record.
    const NewEntries& New() const { return new_; }

private:
    std::wstring path_;
    // Futures of std::async: destroying one waits for its work, so a write under way ends first.
    std::future<NewEntries> previous_;
    std::future<void> writing_;
    NewEntries new_;
};

UtcTime CurrentUtcTime();

// The UTC time in the user's short date format, on the user's local calendar day.
std::wstring LocalDateText(const UtcTime& time);
// The same date and the time of day in the user's short time format, without seconds.
std::wstring LocalDateTimeText(const UtcTime& time);

}  // namespace vornetta
