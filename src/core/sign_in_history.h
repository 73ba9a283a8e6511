#pragma once
// The recorded sign-ins side by side: each record's totals, the duration Windows logged for its
// start where it did, and the switches our history holds between it and the sign-in before; and
// the chart of them as plain numbers, which the window only paints.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/history_record.h"
#include "core/startup_impact.h"
#include "core/utc_time.h"

namespace vornetta {

// Event 100 of Microsoft-Windows-Diagnostics-Performance/Operational: one start of Windows up to
// the desktop (MainPathBootTime) and the minutes after it (BootPostBootTime), in milliseconds.
struct SignInDuration {
    UtcTime BootStart;  // BootStartTime: when that start began
    std::uint64_t BootMs = 0;
    std::uint64_t MainPathMs = 0;
    std::uint64_t PostBootMs = 0;

    bool operator==(const SignInDuration&) const = default;
};

// "a before b", to the second.
bool Earlier(const UtcTime& a, const UtcTime& b);

// For each sign-in (times oldest first) the index of the duration that belongs to it, or none. A
// start belongs to the first sign-in recorded at or after it began, no more than two hours later:
// a record is written minutes after the sign-in it measured, and a start long before a record is
// one whose own record was rotated out. Of several starts for one sign-in (Windows started again
// without a sign-in being recorded) the newest is its own.
std::vector<std::optional<std::size_t>> MatchDurations(const std::vector<UtcTime>& signIns,
                                                       const std::vector<SignInDuration>& durations);

// The records of switches and delay changes made after one time and up to another (inclusive)
// that changed what starts: a state that changed, or a delay that did; refused ones made no
// difference to the next sign-in. Oldest first.
std::vector<HistoryRecord> SwitchesBetween(const std::vector<HistoryRecord>& history, const UtcTime& after,
                                           const UtcTime& until);

struct SwitchCounts {
    std::size_t Off = 0;
    std::size_t On = 0;
    std::size_t Delayed = 0;  // delay changes

    std::size_t Total() const { return Off + On + Delayed; }
};
SwitchCounts CountSwitches(const std::vector<HistoryRecord>& switches);

// One recorded sign-in with what is known of it.
struct SignInSummary {
    UtcTime When;
    SignInTotals Totals;
    std::optional<SignInDuration> Duration;
    // Made since the sign-in before; none for the oldest, whose previous sign-in is not recorded.
    std::vector<HistoryRecord> Switches;
    std::vector<ProcessCost> Costliest{};  // its five costliest processes, named after the listed entries
};

// The records (in any order) oldest first, each with its totals, its duration, its switches and
// its costliest processes, named after the listed entries where they are theirs.
std::vector<SignInSummary> SummariseSignIns(const std::vector<SignInRecord>& records,
                                            const std::vector<SignInDuration>& durations,
                                            const std::vector<HistoryRecord>& history,
                                            const std::vector<ListedProgram>& listed = {});

// A scale of readable steps (1, 2 or 5 times the least step times a power of ten), from
// zero to Top in up to four steps, Top at or above the largest figure (figures above an eighth of
// the largest number count as that much).
struct ChartScale {
    std::uint64_t Step = 1;
    std::uint64_t Top = 1;

    std::size_t Steps() const { return static_cast<std::size_t>(Top / Step); }
    bool operator==(const ChartScale&) const = default;
};
ChartScale ReadableScale(std::uint64_t largest, std::uint64_t leastStep);

struct ChartRect {
    int Left = 0, Top = 0, Width = 0, Height = 0;

    int Right() const { return Left + Width; }
    int Bottom() const { return Top + Height; }
    bool operator==(const ChartRect&) const = default;
};

// What one group's bars show: milliseconds on the time scale (CPU time, duration), kilobytes on
// the disk scale.
struct ChartFigures {
    std::uint64_t CpuMs = 0;
    std::uint64_t DiskKb = 0;
    std::optional<std::uint64_t> DurationMs;
};

struct ChartGroup {
    ChartRect Area;   // the group's column, labels below the plot included
    ChartRect Cpu;    // the bars stand on the plot's bottom; a zero figure is a bar of no height
    ChartRect Disk;
    std::optional<ChartRect> Duration;
    ChartRect Label;  // its date and time, below the plot
};

// Left to right; a window read right to left mirrors it as it paints.
struct ChartLayout {
    ChartRect Plot;
    ChartScale Time;   // milliseconds, its labels left of the plot
    ChartScale Disk;   // kilobytes, right of it
    std::vector<int> TickY;  // the y of each step from zero up, zero first
    std::vector<ChartGroup> Groups;
    std::vector<int> MarkerX;  // between group i and i + 1: where that span's switches are marked
};

// The chart of the figures (oldest first) in a client area of that size at that dpi; the margins
// for the scales and dates are 96-dpi units scaled. The time scale steps from 100 ms, the disk scale
// from 1 MB (1024 KB), so that both read in whole units.
ChartLayout LayOutChart(const std::vector<ChartFigures>& figures, int width, int height, int dpi);

}  // namespace vornetta
