#pragma once
// One switch as the user's history file keeps it, and the file's lines: one JSON object a line,
// appended, never rewritten; a line that is not a whole record (cut short by a power loss,
// damaged) is passed over without hiding the lines after it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/utc_time.h"

namespace vornetta {

struct HistoryRecord {
    UtcTime Time;
    std::wstring Program;  // "window" or "cli"
    std::wstring From;
    std::wstring Target;
    std::wstring Caption;
    bool Before = false;  // the state the switch found
    bool Asked = false;   // the state it asked for
    bool After = false;   // the state read back afterwards
    bool Undo = false;    // the switch undid the newest switch not yet undone

    bool operator==(const HistoryRecord&) const = default;
};

// {"time":"2026-12-14T05:20:00Z","program":"window","from":"HKCU","target":"...","caption":"...",
//  "before":true,"asked":false,"after":false} and a line feed, UTF-8; an undo adds "undo":true.
std::string FormatHistoryLine(const HistoryRecord& record);

// The record a line holds; none for anything else. Fields it does not know are ignored.
std::optional<HistoryRecord> ParseHistoryLine(std::string_view line);

// The records of a whole file, oldest first; lines that hold none are passed over.
std::vector<HistoryRecord> ParseHistory(std::string_view bytes);

// The record an undo switches back: the newest switch that changed the state and that no undo
// has switched back yet, walking back from the end; each undo that held pairs with the newest
// such switch before it. None when every switch has been undone.
std::optional<std::size_t> NextUndo(const std::vector<HistoryRecord>& records);

// The newest lines of a file that, with their line feeds, fit in maxBytes: what stays when the
// file is cut down. Whole lines only.
std::string_view HistoryTail(std::string_view bytes, std::size_t maxBytes);

}  // namespace vornetta
