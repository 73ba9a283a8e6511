#pragma once
// Removing an entry whose program is gone, and putting it back from the removal's history record:
// a Run value with its approval record, a startup file with its approval record, a task with its
// definition, each put back byte for byte where it was. Both hold the history's lock from before
// they read the entry's place until their record is in, so the window and the console companion
// never remove or put back one entry twice, and an undo never misses a removal under way. No
// window code.

#include <windows.h>

#include <string>
#include <string_view>

#include "core/autorun_info.h"
#include "core/entry_removal.h"
#include "core/history_record.h"

namespace vornetta {

enum class RemovalFault {
    None,
    NotRemovable,   // Why says why; nothing was asked of Windows
    Windows,        // Windows refused (Code), or the voucher could not be written
    TooLarge,       // a file above kMaxRemovedFileBytes, a record above kMaxRemovalLineBytes
    NotExact,       // what the entry holds would not read back from the history byte for byte
    NeedsPassword,  // a task whose registration needs its account's password, which no one gives back
    History,        // the history cannot be read, written or locked (Code): nothing was removed
    Undone,         // putting back: no undo waits for the removal any more
    Damaged,        // putting back: the record names no place an entry is put back to
    NoVoucher,      // putting back: no program with administrator rights removed exactly this
    CopyLost,       // putting back: the copy kept of the file is gone or holds other bytes
    PlaceTaken,     // putting back: something stands in the entry's place again
    Ending,         // the program is ending (ApplicationTerminating): no change begins now
};

struct RemovalResult {
    RemovalFault Fault = RemovalFault::None;
    NoRemoval Why = NoRemoval::Possible;
    DWORD Code = ERROR_SUCCESS;  // Windows' answer for Windows and History
    // A putting back that held but whose record is not in the history: why (GetLastError of the
    // append); ERROR_SUCCESS when it is in.
    DWORD HistoryCode = ERROR_SUCCESS;

    [[nodiscard]] bool Done() const noexcept { return Fault == RemovalFault::None; }
};

// Removes the entry, when RemovalRefusal allows it with its file looked at now, and records the
// removal, made or refused by Windows, in the history at historyPath (program: "window" or
// "cli"), keeping what puts it back. A removal whose record cannot be written is put back at once:
// one the history does not hold could not be undone.
RemovalResult RemoveAutorunEntry(const TAutorunInfo& entry, std::wstring_view program, const std::wstring& historyPath);

// Puts back what the removal record took, when an undo still waits for it and its place is free,
// and records an undo naming it.
RemovalResult PutBackAutorunEntry(const HistoryRecord& removal, std::wstring_view program,
                                  const std::wstring& historyPath);

// Waits, at most timeoutMs, until no removal or putting back of this process is between its first
// change and its record: a program that ends meanwhile would leave an entry removed that no record
// can put back. Once the program is terminating, none begins its changes.
void WaitForRemovalWrites(DWORD timeoutMs);

}  // namespace vornetta
