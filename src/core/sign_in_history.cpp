#include "core/sign_in_history.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vornetta {
namespace {

constexpr std::int64_t kMatchSeconds = 2 * 60 * 60;
constexpr std::size_t kCostliestShown = 5;

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t DaysOf(int year, int month, int day)
{
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

std::int64_t SecondsOf(const UtcTime& time)
{
    return DaysOf(time.Year, time.Month, time.Day) * 86400 + time.Hour * 3600 + time.Minute * 60 + time.Second;
}

bool ChangedWhatStarts(const HistoryRecord& record)
{
    if (record.Delay) return record.Delay->Before != record.Delay->After;
    return record.Before != record.After;
}

// Margins in 96-dpi units: the time scale's labels, the disk scale's, above the plot, and the dates.
constexpr int kLeftMargin = 64;
constexpr int kRightMargin = 72;
constexpr int kTopMargin = 32;  // the scales' names above their top labels
constexpr int kBottomMargin = 44;
constexpr int kGroupGap = 24;  // between two groups' bars, room for a marker

int Scaled(int units, int dpi)
{
    return (units * dpi + 48) / 96;
}

int BarHeight(std::uint64_t value, const ChartScale& scale, int plotHeight)
{
    // In floating point: a huge figure times the plot's height would not fit a whole number.
    const double share = static_cast<double>(value) / static_cast<double>(scale.Top);
    return static_cast<int>(std::lround(std::min(share, 1.0) * plotHeight));
}

// Room for four steps of the largest step without overflow; figures are milliseconds and
// kilobytes, far below.
std::uint64_t Bounded(std::uint64_t largest)
{
    return std::min(largest, std::numeric_limits<std::uint64_t>::max() / 8);
}

// The least of 1, 2, 5, 10, 20, 50, ... times the least step that is at least needed.
std::uint64_t ReadableStep(std::uint64_t needed, std::uint64_t leastStep)
{
    std::uint64_t power = std::max<std::uint64_t>(leastStep, 1);
    for (int k = 0;; ++k) {
        const std::uint64_t candidate = power * (k % 3 == 0 ? 1 : k % 3 == 1 ? 2 : 5);
        if (candidate >= needed) return candidate;
        if (k % 3 == 2) power *= 10;
    }
}

// The readable scale of exactly that many steps that holds the largest figure.
ChartScale ScaleOfSteps(std::uint64_t largest, std::uint64_t leastStep, std::uint64_t steps)
{
    largest = Bounded(largest);
    const std::uint64_t step = ReadableStep(largest / steps + (largest % steps != 0), leastStep);
    return {step, step * steps};
}

// How much of the scale the largest figure takes, 0 to 1; a scale of nothing to show counts full.
double Fill(std::uint64_t largest, const ChartScale& scale)
{
    if (largest == 0) return 1;
    return std::min(static_cast<double>(largest) / static_cast<double>(scale.Top), 1.0);
}

}  // namespace

bool Earlier(const UtcTime& a, const UtcTime& b)
{
    return SecondsOf(a) < SecondsOf(b);
}

std::vector<std::optional<std::size_t>> MatchDurations(const std::vector<UtcTime>& signIns,
                                                       const std::vector<SignInDuration>& durations)
{
    std::vector<std::optional<std::size_t>> matched(signIns.size());
    for (std::size_t d = 0; d < durations.size(); ++d) {
        const std::int64_t began = SecondsOf(durations[d].BootStart);
        const auto owner = std::find_if(signIns.begin(), signIns.end(),
                                        [&](const UtcTime& signIn) { return SecondsOf(signIn) >= began; });
        if (owner == signIns.end() || SecondsOf(*owner) - began > kMatchSeconds) continue;
        auto& taken = matched[static_cast<std::size_t>(owner - signIns.begin())];
        if (!taken || Earlier(durations[*taken].BootStart, durations[d].BootStart)) taken = d;
    }
    return matched;
}

std::vector<HistoryRecord> SwitchesBetween(const std::vector<HistoryRecord>& history, const UtcTime& after,
                                           const UtcTime& until)
{
    std::vector<HistoryRecord> switches;
    for (const auto& record : history)
        if (Earlier(after, record.Time) && !Earlier(until, record.Time) && ChangedWhatStarts(record))
            switches.push_back(record);
    std::stable_sort(switches.begin(), switches.end(),
                     [](const HistoryRecord& a, const HistoryRecord& b) { return Earlier(a.Time, b.Time); });
    return switches;
}

SwitchCounts CountSwitches(const std::vector<HistoryRecord>& switches)
{
    SwitchCounts counts;
    for (const auto& record : switches) {
        if (record.Delay) ++counts.Delayed;
        else if (record.After) ++counts.On;
        else ++counts.Off;
    }
    return counts;
}

std::vector<SignInSummary> SummariseSignIns(const std::vector<SignInRecord>& records,
                                            const std::vector<SignInDuration>& durations,
                                            const std::vector<HistoryRecord>& history,
                                            const std::vector<ListedProgram>& listed)
{
    std::vector<const SignInRecord*> ordered;
    for (const auto& record : records) ordered.push_back(&record);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const SignInRecord* a, const SignInRecord* b) { return Earlier(a->When, b->When); });
    std::vector<UtcTime> times;
    for (const SignInRecord* record : ordered) times.push_back(record->When);
    const auto matched = MatchDurations(times, durations);
    std::vector<SignInSummary> summaries;
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        SignInSummary summary{ordered[i]->When, TotalOf(*ordered[i]), std::nullopt, {},
                              CostliestProcesses(*ordered[i], listed, kCostliestShown)};
        if (matched[i]) summary.Duration = durations[*matched[i]];
        if (i > 0) summary.Switches = SwitchesBetween(history, times[i - 1], times[i]);
        summaries.push_back(std::move(summary));
    }
    return summaries;
}

ChartScale ReadableScale(std::uint64_t largest, std::uint64_t leastStep)
{
    constexpr std::uint64_t kMaxSteps = 4;
    largest = Bounded(largest);
    const std::uint64_t step = ReadableStep(largest / kMaxSteps + (largest % kMaxSteps != 0), leastStep);
    const std::uint64_t steps = std::max<std::uint64_t>(largest / step + (largest % step != 0), 1);
    return {step, step * steps};
}

ChartLayout LayOutChart(const std::vector<ChartFigures>& figures, int width, int height, int dpi)
{
    ChartLayout layout;
    const int left = Scaled(kLeftMargin, dpi), right = Scaled(kRightMargin, dpi);
    const int top = Scaled(kTopMargin, dpi), bottom = Scaled(kBottomMargin, dpi);
    layout.Plot = {left, top, std::max(width - left - right, 0), std::max(height - top - bottom, 0)};

    std::uint64_t longest = 0, heaviest = 0;
    for (const auto& group : figures) {
        longest = std::max({longest, group.CpuMs, group.DurationMs.value_or(0)});
        heaviest = std::max(heaviest, group.DiskKb);
    }
    // Both scales share the grid lines, so they take as many steps: the count that leaves the
    // emptier of the two plots fullest (the more steps where two do as well).
    double bestFill = -1;
    for (std::uint64_t steps = 1; steps <= 4; ++steps) {
        const ChartScale time = ScaleOfSteps(longest, 100, steps);   // 100 ms
        const ChartScale disk = ScaleOfSteps(heaviest, 1024, steps);  // 1 MB: steps of whole megabytes
        const double fill = std::min(Fill(longest, time), Fill(heaviest, disk));
        if (fill + 1e-9 < bestFill) continue;
        bestFill = fill;
        layout.Time = time;
        layout.Disk = disk;
    }
    const int plotBottom = layout.Plot.Bottom();
    const std::size_t steps = layout.Time.Steps();
    for (std::size_t i = 0; i <= steps; ++i)
        layout.TickY.push_back(plotBottom - static_cast<int>(std::lround(static_cast<double>(layout.Plot.Height) *
                                                                          static_cast<double>(i) / steps)));

    if (figures.empty()) return layout;
    const int count = static_cast<int>(figures.size());
    const int gap = Scaled(kGroupGap, dpi);
    const int column = layout.Plot.Width / count;
    const int bars = std::max(column - gap, 3);
    const int bar = bars / 3;
    for (int i = 0; i < count; ++i) {
        const ChartFigures& figure = figures[static_cast<std::size_t>(i)];
        ChartGroup group;
        group.Area = {left + i * column, top, column, height - top};
        const int barsLeft = group.Area.Left + (column - 3 * bar) / 2;
        const auto standing = [&](int slot, std::uint64_t value, const ChartScale& scale) {
            const int h = BarHeight(value, scale, layout.Plot.Height);
            return ChartRect{barsLeft + slot * bar, plotBottom - h, bar, h};
        };
        group.Cpu = standing(0, figure.CpuMs, layout.Time);
        group.Disk = standing(1, figure.DiskKb, layout.Disk);
        if (figure.DurationMs) group.Duration = standing(2, *figure.DurationMs, layout.Time);
        group.Label = {group.Area.Left, plotBottom + Scaled(4, dpi), column, bottom - Scaled(4, dpi)};
        layout.Groups.push_back(group);
        if (i > 0) layout.MarkerX.push_back(group.Area.Left);
    }
    return layout;
}

}  // namespace vornetta
