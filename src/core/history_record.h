#pragma once
// One switch as the user's history file keeps it, and the file's lines: one JSON object a line,
// appended, never rewritten; a line that is not a whole record (cut short by a power loss,
// damaged) is passed over without hiding the lines after it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/entry_removal.h"
#include "core/utc_time.h"

namespace vornetta {

// A switch or a delay change as an undo names it: enough to tell it from the other records of the
// file, two changes of one entry within a second too when they asked for different states or
// delays, or one was a switch and the other a delay change.
struct HistoryReference {
    UtcTime Time;
    std::wstring From;
    std::wstring Target;
    bool Asked = false;
    // The delay a delay change asked for; none for a switch.
    std::optional<std::uint32_t> DelayAsked = std::nullopt;
    // The change was a removal.
    bool Removal = false;

    bool operator==(const HistoryReference&) const = default;
};

// A change of how long after sign-in the entry starts, in seconds (0: at sign-in; a delayed
// service counts kDelayedServiceSeconds); none for a switch.
struct DelayChange { std::uint32_t Before = 0; std::uint32_t Asked = 0; std::uint32_t After = 0; bool operator==(const DelayChange&) const = default; };

// A switch, a change of the entry's delay (Delay set) or a removal (Removal set): then the three
// states are the entry's on state, which a delay does not change, so a reader that knows no delays
// reads a switch that changed nothing, which it never undoes.
struct HistoryRecord {
    UtcTime Time;
    std::wstring Program;  // "window" or "cli"
    std::wstring From;
    std::wstring Target;
    std::wstring Caption;
    bool Before = false;  // the state the switch found
    bool Asked = false;   // the state it asked for
    bool After = false;   // the state read back afterwards
    bool Undo = false;    // the switch, delay change or putting back undid an earlier change
    // The record an undo switched back; none for a plain switch and for the undos of files written
    // before undos named theirs.
    std::optional<HistoryReference> Undoes = std::nullopt;
    std::optional<DelayChange> Delay = std::nullopt;
    // A removal of the entry, or with Undo its putting back; the three states are then the state
    // the entry had before the removal, as a delay change's are.
    std::optional<RemovalChange> Removal = std::nullopt;

    bool operator==(const HistoryRecord&) const = default;
};

HistoryReference ReferenceTo(const HistoryRecord& record);

// {"time":"2026-12-14T05:20:00Z","program":"window","from":"HKCU","target":"...","caption":"...",
//  "before":true,"asked":false,"after":false} and a line feed, UTF-8; an undo adds "undo":true and
// "undoes":{"time":...,"from":...,"target":...,"asked":...}, the record it switched back, with
// "delay":... (its DelayAsked) when that was a delay change, "removal":true when it was a removal;
// a delay change adds "delay":{"before":0,"asked":120,"after":120}; a removal or its undo adds
// "removal":{"gone":...} with, for a removal that held, what puts the entry back (RemovalJson).
std::string FormatHistoryLine(const HistoryRecord& record);

// The record a line holds; none for anything else, a "delay" that is not three whole numbers of
// seconds or a "removal" that is not whole too. Fields it does not know are ignored.
std::optional<HistoryRecord> ParseHistoryLine(std::string_view line);

// The records of a whole file, oldest first; lines that hold none are passed over.
std::vector<HistoryRecord> ParseHistory(std::string_view bytes);

// The record an undo switches back: the newest switch that changed the state, delay change that
// changed the delay, or removal that took its entry away and kept what puts it back, that no undo
// has switched back yet (a delay change is undone by setting the delay back to its Before, a
// removal by putting the entry back). An undo that held (read back what it asked for, or found the
// entry back in its place) switched back the record it names, if that is of its own kind; one that
// names none pairs with the newest such record of its own kind before it. None when every change
// has been undone.
std::optional<std::size_t> NextUndo(const std::vector<HistoryRecord>& records);

// Whether the records hold the named switch, delay change or removal, it is one NextUndo could
// take back, and no undo has switched it back yet: an undo shown earlier still applies to it.
bool WaitsForUndo(const std::vector<HistoryRecord>& records, const HistoryReference& switched);

// The newest lines of a file that, with their line feeds, fit in maxBytes: what stays when the
// file is cut down. Whole lines only.
std::string_view HistoryTail(std::string_view bytes, std::size_t maxBytes);

}  // namespace vornetta
