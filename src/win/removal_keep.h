#pragma once
// What a removal keeps outside its history record: the bytes of a removed startup file, in a copy
// beside the history named by their SHA-256, and, for what only an administrator may put back (a
// Run value of the machine, a file of the common startup folder, a task), a voucher under the
// machine's key, which only administrators can write, that a program with their rights removed
// exactly this. The history is the user's own file, which every program of the user may write: a
// record alone must not make an elevated program write what the record says into the machine's
// places. Copies and vouchers go when the history lets go of the records that name them.

#include <string>
#include <string_view>
#include <vector>

#include "core/entry_removal.h"
#include "core/history_record.h"

namespace vornetta {

// SHA-256 of the bytes as 64 lower-case hex digits. Throws Win32Error.
std::string Sha256Hex(std::string_view bytes);

// The folder of copies beside a history file: "history.removed" beside "history.jsonl".
std::wstring RemovedCopiesFolder(const std::wstring& historyPath);

// Keeps the bytes in a copy of that folder (made when missing), on the disk before it answers.
// Throws Win32Error.
RemovedFile KeepCopy(const std::wstring& historyPath, std::string_view bytes);

// The copy's bytes; none when it is gone or no longer holds what the record names (size and
// SHA-256). Throws Win32Error when it is there but cannot be read.
std::optional<std::string> ReadCopy(const std::wstring& historyPath, const RemovedFile& file);

// The voucher of a removal, by its identity (RemovalIdentityText). Writing throws Win32Error with
// the registry's refusal (ERROR_ACCESS_DENIED without administrator rights).
void WriteVoucher(std::string_view identity);
bool HasVoucher(std::string_view identity);

// The records gone from the history (cut off, or a removal that did not hold) let go of their
// copies and vouchers, except those that a record still kept names. A voucher this program may
// not delete (it has no administrator rights) stays: a voucher vouches only for what an
// administrator's program removed.
void ForgetRemovals(const std::wstring& historyPath, const std::vector<HistoryRecord>& gone,
                    const std::vector<HistoryRecord>& kept);

}  // namespace vornetta
