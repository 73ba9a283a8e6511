#pragma once
// The user's switch history, history.jsonl in the user's Vornetta folder: every switch of the
// window or the console companion appends one record. Appending never rewrites earlier lines, and
// two programs appending at once each add their whole line; past 1 MiB the oldest records go.

#include <string>
#include <vector>

#include "core/history_record.h"
#include "win/user_lock.h"

namespace vornetta {

// history.jsonl in the user's Vornetta folder; "" when there is no such folder.
std::wstring UserHistoryFilePath();

// Appends the record with one write, flushed, holding the lock that every program of the user
// takes to write the history, elevated or not; the append that takes the file past 1 MiB cuts
// its oldest records, and what the removals among them kept to put their entries back
// (ForgetRemovals). False when the record is not in the file, GetLastError saying why:
// ERROR_LOCK_VIOLATION when the lock could not be taken, and then nothing is written. The
// caller's switch stands either way.
bool AppendHistory(const std::wstring& path, const HistoryRecord& record);

// The lock AppendHistory takes, held by a change that reads the history, changes an entry and
// appends its record as one step while no other program of the user changes the history (a
// removal, the putting back of one): AppendHistory within it holds it at once. Held is false when
// another program held it for more than a few seconds.
class HistoryLock {
public:
    HistoryLock();
    [[nodiscard]] bool Held() const noexcept { return lock_.Held(); }

private:
    UserLock lock_;
};

// The newest records, oldest first: those of the file's last 4 MiB, however large it grew;
// damaged lines passed over, a missing file (or folder, or path) none. Throws Win32Error when
// the file is there but cannot be read.
std::vector<HistoryRecord> ReadHistory(const std::wstring& path);

}  // namespace vornetta
