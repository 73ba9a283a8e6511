#pragma once
// The user's switch history, history.jsonl in the user's Vornetta folder: every switch of the
// window or the console companion appends one record. Appending never rewrites earlier lines, and
// two programs appending at once each add their whole line; past 1 MiB the oldest records go.

#include <string>
#include <vector>

#include "core/history_record.h"

namespace vornetta {

// history.jsonl in the user's Vornetta folder; "" when there is no such folder.
std::wstring UserHistoryFilePath();

// Appends the record with one write, flushed. False when the file cannot be written; the caller's
// switch stands either way.
bool AppendHistory(const std::wstring& path, const HistoryRecord& record);

// The records, oldest first; damaged lines passed over, a missing file none.
std::vector<HistoryRecord> ReadHistory(const std::wstring& path);

}  // namespace vornetta
