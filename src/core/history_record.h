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

// A switch as an undo names it: enough to tell it from the other records of the file, two switches
// of one entry within a second too when they asked for different states.
struct HistoryReference {
    UtcTime Time;
    std::wstring From;
    std::wstring Target;
    bool Asked = false;

    bool operator==(const HistoryReference&) const = default;
};

struct HistoryRecord {
    UtcTime Time;
    std::wstring Program;  // "window" or "cli"
    std::wstring From;
    std::wstring Target;
    std::wstring Caption;
    bool Before = false;  // the state the switch found
    bool Asked = false;   // the state it asked for
    bool After = false;   // the state read back afterwards
    bool Undo = false;    // the switch undid an earlier one
    // The switch an undo switched back; none for a plain switch and for the undos of files written
    // before undos named theirs.
    std::optional<HistoryReference> Undoes = std::nullopt;

    bool operator==(const HistoryRecord&) const = default;
};

HistoryReference ReferenceTo(const HistoryRecord& record);

// {"time":"2026-12-14T05:20:00Z","program":"window","from":"HKCU","target":"...","caption":"...",
//  "before":true,"asked":false,"after":false} and a line feed, UTF-8; an undo adds "undo":true and
// "undoes":{"time":...,"from":...,"target":...,"asked":...}, the record it switched back.
std::string FormatHistoryLine(const HistoryRecord& record);

// The record a line holds; none for anything else. Fields it does not know are ignored.
std::optional<HistoryRecord> ParseHistoryLine(std::string_view line);

// The records of a whole file, oldest first; lines that hold none are passed over.
std::vector<HistoryRecord> ParseHistory(std::string_view bytes);

// The record an undo switches back: the newest switch that changed the state and that no undo
// has switched back yet. An undo that held switched back the record it names; one that names
// none pairs with the newest such switch before it. None when every switch has been undone.
std::optional<std::size_t> NextUndo(const std::vector<HistoryRecord>& records);

// Whether the records hold the named switch, it changed the state, and no undo has switched it
// back yet: an undo shown earlier still applies to it.
bool WaitsForUndo(const std::vector<HistoryRecord>& records, const HistoryReference& switched);

// The newest lines of a file that, with their line feeds, fit in maxBytes: what stays when the
// file is cut down. Whole lines only.
std::string_view HistoryTail(std::string_view bytes, std::size_t maxBytes);

}  // namespace vornetta
