/*
 * Checks the path from recorded sign-ins to a chart's layout: times are ordered and parsed,
 * durations and switches are given to the sign-ins they belong to, records are summarised, and
 * figures become bars. Small builders make most of the inputs, so a case spells out little beyond
 * the times and figures that matter to it. Several tests hand their input over out of order,
 * because summaries and switches must come back oldest first. The layout tests work in whole
 * pixels, so some expected heights include rounding.
 */
#include "core/sign_in_history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vornetta {
namespace {

// Year and month are fixed, so times built here differ only from the day down; the cases that
// cross a month or a year write the whole time out.
UtcTime At(int day, int hour, int minute = 0, int second = 0)
{
    return {2026, 12, day, hour, minute, second};
}

// The second part is the remainder, not another half, so the two parts add up to the total for odd
// numbers as well: 3 gives 1 and 2.
SignInDuration StartedAt(const UtcTime& when, std::uint64_t bootMs)
{
    return {when, bootMs, bootMs / 2, bootMs - bootMs / 2};
}

// The state after the switch fills the last two flags, so a record built here never has them
// differ. A switch that changed nothing is made by passing the same state before and after. The
// caption also ends the registry path, which keeps records with different captions apart.
HistoryRecord Switch(const UtcTime& when, bool before, bool after, std::wstring caption = L"Tool")
{
    return {when, L"window", L"HKCU", L"HKCU\\Software\\Run\\" + caption, caption, before, after, after};
}

TEST(SignInHistoryTest, TimesOrderAcrossDaysMonthsAndYears)
{
    // The year must settle this one: every later field of the first time is the larger, so a
    // comparison that went on past the first difference would get it wrong.
    EXPECT_TRUE(Earlier({2026, 12, 31, 23, 59, 59}, {2027, 1, 1, 0, 0, 0}));
    EXPECT_TRUE(Earlier({2024, 2, 29, 0, 0, 0}, {2024, 3, 1, 0, 0, 0}));
    // The order is strict, a time not being earlier than itself, as sorting requires of a
    // comparison.
    EXPECT_FALSE(Earlier(At(14, 8), At(14, 8)));
    EXPECT_FALSE(Earlier(At(15, 0), At(14, 23, 59, 59)));
}

TEST(SignInHistoryTest, TheEventLogsTimesAreReadToTheSecond)
{
    // The fraction is cut off, not rounded: almost a full second past 10 still reads as 10. Its
    // length may vary, seven digits here, nine and none below.
    EXPECT_EQ(ParseSystemTime("2026-12-14T07:58:10.9999999Z"), (UtcTime{2026, 12, 14, 7, 58, 10}));
    EXPECT_EQ(ParseSystemTime("2026-12-14T07:58:10.828125000Z"), (UtcTime{2026, 12, 14, 7, 58, 10}));
    EXPECT_EQ(ParseSystemTime("2026-12-14T07:58:10Z"), (UtcTime{2026, 12, 14, 7, 58, 10}));
    // Refused among others are a point without digits, a missing Z, a comma for the point, and a
    // day the month does not have.
    for (const char* bad : {"2026-12-14T07:58:10.Z", "2026-12-14T07:58:10.5", "2026-12-14T07:58:10.5xZ",
                            "2026-12-14T07:58:10,5Z", "2026-02-30T07:58:10.5Z", ""})
        EXPECT_FALSE(ParseSystemTime(bad)) << bad;
}

// Each sign-in's record is written minutes after its start began.
TEST(SignInHistoryTest, AStartBelongsToTheFirstSignInRecordedAfterItBegan)
{
    const std::vector<UtcTime> signIns = {At(10, 8, 5), At(11, 8, 4), At(12, 9, 0)};
    // Expected has one slot for each sign-in, holding the index of its start in Durations, or
    // nothing where no start belongs to it.
    struct Case {
        const char* Name;
        std::vector<SignInDuration> Durations;
        std::vector<std::optional<std::size_t>> Expected;
    };
    // With one start each, listed newest first, the oldest sign-in's start has index 2, hence 2,
    // 1, 0. With two starts on the 11th, 7:00 and 8:01, both precede the record of 8:04 and the
    // later one wins. Before the oldest record, 8:05 on the 10th, there is no earlier one to bound
    // the search: a start 65 minutes ahead is accepted, one 3 hours 5 minutes ahead is not. The
    // record's own second still counts, one second later does not.
    const Case cases[] = {
        {"none", {}, {std::nullopt, std::nullopt, std::nullopt}},
        {"one each, newest first as the log gives them",
         {StartedAt(At(12, 8, 58), 3), StartedAt(At(11, 8, 0), 2), StartedAt(At(10, 8, 0), 1)},
         {2, 1, 0}},
        {"two starts for one sign-in: the newer is its own",
         {StartedAt(At(11, 7, 0), 1), StartedAt(At(11, 8, 1), 2)},
         {std::nullopt, 1, std::nullopt}},
        {"a start long before the oldest record is an older sign-in's",
         {StartedAt(At(9, 20), 1), StartedAt(At(10, 5, 0), 2)},
         {std::nullopt, std::nullopt, std::nullopt}},
        {"a start shortly before the oldest record is its own", {StartedAt(At(10, 7, 0), 1)}, {0, std::nullopt, std::nullopt}},
        {"a start after the newest record has no record yet", {StartedAt(At(12, 9, 0, 1), 1)},
         {std::nullopt, std::nullopt, std::nullopt}},
        {"a start at the record's second is its own", {StartedAt(At(12, 9, 0), 1)}, {std::nullopt, std::nullopt, 0}},
    };
    for (const auto& test : cases) EXPECT_EQ(MatchDurations(signIns, test.Durations), test.Expected) << test.Name;
}

TEST(SignInHistoryTest, TheSwitchesBetweenTwoSignInsAreThoseThatChangedWhatStarts)
{
    // Both delay records leave the entry switched on, so only their delay can bring them into the
    // list. They share the first two figures and differ in the third: 120 makes a change from 0,
    // while 0 means the delay stayed as it was.
    HistoryRecord delayed = Switch(At(11, 12), true, true, L"Later");
    delayed.Delay = DelayChange{0, 120, 120};
    HistoryRecord refusedDelay = Switch(At(11, 12, 1), true, true, L"Kept");
    refusedDelay.Delay = DelayChange{0, 120, 0};
    const std::vector<HistoryRecord> history = {
        Switch(At(10, 8, 5), true, false, L"AtTheFirst"),  // at the first sign-in's time: before the span
        Switch(At(11, 9), true, false, L"Off"),
        Switch(At(11, 10), false, false, L"Refused"),  // Windows kept the state
        delayed,
        refusedDelay,
        Switch(At(11, 11), false, true, L"On"),  // out of order in the file: listed by time
        Switch(At(12, 9, 0), true, false, L"AtTheSecond"),  // at the second's time: within
        Switch(At(12, 9, 1), true, false, L"After"),
    };
    // The span leaves out its first time and takes in its second. Spans laid end to end therefore
    // give a switch made exactly at a sign-in to one of them, not to both or to neither.
    const auto switches = SwitchesBetween(history, At(10, 8, 5), At(12, 9, 0));
    std::vector<std::wstring> captions;
    for (const auto& record : switches) captions.push_back(record.Caption);
    EXPECT_EQ(captions, (std::vector<std::wstring>{L"Off", L"On", L"Later", L"AtTheSecond"}));
    // Off and AtTheSecond make the two switched off. Later counts as delayed only, not as switched
    // on, although its state afterwards is on.
    const SwitchCounts counts = CountSwitches(switches);
    EXPECT_EQ(counts.Off, 2u);
    EXPECT_EQ(counts.On, 1u);
    EXPECT_EQ(counts.Delayed, 1u);
    // The record at 9:01 lies exactly on the excluded start of this span.
    EXPECT_TRUE(SwitchesBetween(history, At(12, 9, 1), At(13, 0)).empty());
}

// Each pair is a process's CPU time and disk bytes, either of which may be missing. The numbers
// count up from 100, so processes that share one image path remain distinct.
SignInRecord Record(const UtcTime& when, std::vector<std::pair<std::optional<std::uint64_t>, std::optional<std::uint64_t>>> figures)
{
    SignInRecord record{when, {}};
    std::uint32_t pid = 100;
    for (const auto& [cpu, disk] : figures) record.Processes.push_back({L"C:\\p.exe", pid++, std::nullopt, cpu, disk});
    return record;
}

TEST(SignInHistoryTest, EachRecordIsSummedAndTheyStandOldestFirst)
{
    // In the first record a missing figure adds nothing but its process still counts: 1000 + 500
    // is 1500, 2048 + 1 is 2049, over three processes. In the last, plain 64-bit addition would
    // wrap round to 9 for CPU and 4 for disk.
    const std::vector<SignInRecord> records = {
        Record(At(12, 9), {{1000, 2048}, {std::nullopt, 1}, {500, std::nullopt}}),
        Record(At(10, 8), {}),  // a sign-in that recorded no process
        Record(At(11, 8), {{UINT64_MAX, 5}, {10, UINT64_MAX}}),  // sums that stop at the largest number
    };
    const std::vector<HistoryRecord> history = {Switch(At(10, 7), true, false, L"Before"),
                                                Switch(At(11, 20), true, false, L"Between")};
    // The one duration began five minutes before the newest record and must reach that summary
    // alone. The switch on the 11th at 20:00 falls between the last two sign-ins, so it too
    // belongs to the newest.
    const auto summaries = SummariseSignIns(records, {StartedAt(At(12, 8, 55), 40000)}, history);
    // The size is asserted, not just expected, since the indexing below would run past the end of
    // a shorter list.
    ASSERT_EQ(summaries.size(), 3u);
    EXPECT_EQ(summaries[0].When, At(10, 8));
    EXPECT_EQ(summaries[0].Totals.Processes, 0u);
    EXPECT_EQ(summaries[0].Totals.CpuUs, 0u);
    EXPECT_TRUE(summaries[0].Switches.empty()) << "the span before the oldest sign-in is not known";
    EXPECT_EQ(summaries[1].Totals.CpuUs, UINT64_MAX);
    EXPECT_EQ(summaries[1].Totals.DiskBytes, UINT64_MAX);
    EXPECT_TRUE(summaries[1].Switches.empty());
    EXPECT_EQ(summaries[2].Totals.CpuUs, 1500u);
    EXPECT_EQ(summaries[2].Totals.DiskBytes, 2049u);
    EXPECT_EQ(summaries[2].Totals.Processes, 3u);
    ASSERT_EQ(summaries[2].Switches.size(), 1u);
    EXPECT_EQ(summaries[2].Switches[0].Caption, L"Between");
    ASSERT_TRUE(summaries[2].Duration);
    EXPECT_EQ(summaries[2].Duration->BootMs, 40000u);
    EXPECT_FALSE(summaries[1].Duration);
}

// Each sign-in carries the costliest processes of its own record, five at most, named after the
// listed entries.
TEST(SignInHistoryTest, EachSignInCarriesItsOwnCostliestProcesses)
{
    SignInRecord newer{At(12, 9), {}};
    // CPU time rises with the process number, from 1000 to 7000, so the ranking must reverse the
    // order of the record and drop p2 and p1.
    for (std::uint32_t pid = 1; pid <= 7; ++pid)
        newer.Processes.push_back({L"C:\\Tools\\p" + std::to_wstring(pid) + L".exe", pid, std::nullopt, pid * 1000u, 0u});
    const SignInRecord older{At(11, 9), {{L"C:\\Tools\\tray.exe", 1, std::nullopt, 8000u, 0u}}};
    const std::vector<ListedProgram> listed = {{L"Tray", L"C:\\Tools\\tray.exe", L"C:\\Tools\\tray.exe", L""},
                                               {L"Seven", L"C:\\Tools\\p7.exe", L"C:\\Tools\\p7.exe", L""}};
    const auto summaries = SummariseSignIns({newer, older}, {}, {}, listed);
    ASSERT_EQ(summaries.size(), 2u);
    // The records went in newest first, yet the older one's summary stands at index 0.
    ASSERT_EQ(summaries[0].Costliest.size(), 1u);
    EXPECT_EQ(summaries[0].Costliest[0].Name, L"Tray");
    std::vector<std::wstring> names;
    for (const auto& cost : summaries[1].Costliest) names.push_back(cost.Name);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Seven", L"p6.exe", L"p5.exe", L"p4.exe", L"p3.exe"}));
    EXPECT_EQ(summaries[1].Costliest[0].Impact.CpuUs, 7000u);
}

TEST(SignInHistoryTest, ScalesRiseInReadableSteps)
{
    // Least is the smallest step allowed; a scale is written as its step, then its top.
    struct Case {
        std::uint64_t Largest, Least;
        ChartScale Expected;
    };
    // Steps are 1, 2 or 5 times a power of ten, and the smallest that covers the figure in at most
    // four is taken. For 401, steps of 100 would need five, so 200 is used and three reach 600.
    // For 8001, steps of 2000 would need five, so two of 5000 reach 10000. The last figure lies
    // above its scale's top, because the round 20000000000000000000 that would cover it does not
    // fit in 64 bits.
    const Case cases[] = {
        {0, 100, {100, 100}},           // nothing measured: one least step
        {1, 100, {100, 100}},
        {400, 100, {100, 400}},
        {401, 100, {200, 600}},
        {2100, 100, {1000, 3000}},
        {7999, 100, {2000, 8000}},
        {8001, 100, {5000, 10000}},
        {19000, 100, {5000, 20000}},
        {123456789, 100, {50000000, 150000000}},
        {30, 1, {10, 30}},
        {UINT64_MAX / 8, 100, {1000000000000000000u, 3000000000000000000u}},  // a huge figure still has a scale
        {UINT64_MAX, 100, {1000000000000000000u, 3000000000000000000u}},      // and a larger one the same
    };
    for (const auto& test : cases) {
        const ChartScale scale = ReadableScale(test.Largest, test.Least);
        EXPECT_EQ(scale, test.Expected) << test.Largest;
        EXPECT_LE(scale.Steps(), 4u) << test.Largest;
    }
}

TEST(SignInHistoryTest, BarsStandOnThePlotInProportionToTheirScales)
{
    // Each row is CPU time, disk bytes and duration. CPU time and duration share the time scale:
    // 4000 of 20000 is a fifth of the plot, while 512 of 2048 on the disk scale is a quarter.
    const std::vector<ChartFigures> figures = {{4000, 512, 20000}, {1000, 2048, std::nullopt}, {0, 0, 10000}};
    const ChartLayout layout = LayOutChart(figures, 640, 360, 96);
    EXPECT_EQ(layout.Plot, (ChartRect{64, 32, 640 - 64 - 72, 360 - 32 - 44}));
    // The grid lines serve both scales: two steps fill both plots, where four would leave the
    // disk's half empty.
    EXPECT_EQ(layout.Time, (ChartScale{10000, 20000}));
    EXPECT_EQ(layout.Disk, (ChartScale{1024, 2048}));
    // Two steps need three ticks, as both ends of the scale have one; they run from the bottom of
    // the plot upwards.
    ASSERT_EQ(layout.TickY.size(), 3u);
    EXPECT_EQ(layout.TickY.front(), layout.Plot.Bottom());
    EXPECT_EQ(layout.TickY.back(), layout.Plot.Top);
    ASSERT_EQ(layout.Groups.size(), 3u);
    const int full = layout.Plot.Height;
    const auto share = [full](int parts) { return (full + parts / 2) / parts; };  // to the nearest pixel
    EXPECT_EQ(layout.Groups[0].Duration->Height, full);
    EXPECT_EQ(layout.Groups[0].Cpu.Height, share(5));
    EXPECT_EQ(layout.Groups[0].Disk.Height, share(4));
    EXPECT_EQ(layout.Groups[1].Disk.Height, full);
    // A missing duration has no bar at all, unlike a figure of zero, which has one of height 0.
    EXPECT_FALSE(layout.Groups[1].Duration);
    EXPECT_EQ(layout.Groups[2].Cpu.Height, 0);
    EXPECT_EQ(layout.Groups[2].Duration->Height, share(2));
    // The disk bar touches the CPU bar, and room for one more bar of that width remains to its
    // right, even in the group without a duration.
    for (const auto& group : layout.Groups) {
        EXPECT_EQ(group.Cpu.Bottom(), layout.Plot.Bottom());
        EXPECT_EQ(group.Disk.Left, group.Cpu.Right());
        EXPECT_GE(group.Cpu.Left, group.Area.Left);
        EXPECT_LE(group.Disk.Right() + group.Cpu.Width, group.Area.Right());
        EXPECT_GE(group.Label.Top, layout.Plot.Bottom());
    }
    // Markers stand where one group meets the next, so the first group has none.
    EXPECT_EQ(layout.MarkerX, (std::vector<int>{layout.Groups[1].Area.Left, layout.Groups[2].Area.Left}));
}

// One to five groups fill the plot's width in equal columns, oldest left, at every dpi.
TEST(SignInHistoryTest, GroupsShareThePlotAtEveryDpi)
{
    for (const int dpi : {96, 120, 144, 192}) {
        for (std::size_t count = 1; count <= 5; ++count) {
            const std::vector<ChartFigures> figures(count, ChartFigures{1000, 1000, 1000});
            const int width = 640 * dpi / 96, height = 360 * dpi / 96;
            const ChartLayout layout = LayOutChart(figures, width, height, dpi);
            EXPECT_EQ(layout.Plot.Left, 64 * dpi / 96) << dpi;
            EXPECT_EQ(layout.Plot.Bottom(), height - 44 * dpi / 96) << dpi;
            ASSERT_EQ(layout.Groups.size(), count);
            EXPECT_EQ(layout.MarkerX.size(), count - 1);
            for (std::size_t i = 0; i < count; ++i) {
                const ChartGroup& group = layout.Groups[i];
                // The division drops the remainder: at 96 dpi a plot of 504 pixels gives five
                // groups 100 each and leaves 4 pixels over. That is why the last group may end
                // short of the plot's right edge but never past it.
                EXPECT_EQ(group.Area.Width, layout.Plot.Width / static_cast<int>(count)) << dpi << " " << count;
                EXPECT_EQ(group.Cpu.Height, layout.Plot.Height) << dpi << " " << count;
                EXPECT_GT(group.Cpu.Width, 0);
                if (i > 0) {
                    EXPECT_EQ(group.Area.Left, layout.Groups[i - 1].Area.Right());
                }
            }
            EXPECT_LE(layout.Groups.back().Area.Right(), layout.Plot.Right());
        }
    }
}

// A disk scale of a few kilobytes beside a time scale of minutes: the count of steps that fills
// the emptier plot best, not the one the fuller would choose alone.
TEST(SignInHistoryTest, TheSharedGridFillsTheEmptierScaleBest)
{
    // With two steps of 50000 the time plot would be 90 % full against the disk's 60 %. The
    // emptier plot is then 60 % full with either count, and three steps win by filling the other
    // one whole.
    const ChartLayout layout = LayOutChart({{90000, 61440, 45000}, {40000, 20480, 30000}}, 640, 360, 96);
    // Three steps: the time plot 60 % full, the disk's whole; two would leave the disk's 60 %.
    EXPECT_EQ(layout.Time, (ChartScale{50000, 150000}));
    EXPECT_EQ(layout.Disk, (ChartScale{20480, 61440}));
    EXPECT_EQ(layout.Groups[0].Cpu.Height, (layout.Plot.Height * 6 + 5) / 10);
    EXPECT_EQ(layout.Groups[0].Disk.Height, layout.Plot.Height);
}

TEST(SignInHistoryTest, AHugeFigureFillsThePlotAndTheOthersStayInProportion)
{
    const std::uint64_t huge = UINT64_MAX / 1000;  // CPU microseconds at their largest, in milliseconds
    // The second group has half the first one's CPU time, and the third the largest disk figure
    // there is, which lies above the top of any scale and must be cut to the plot's height.
    const ChartLayout layout =
        LayOutChart({{huge, 0, std::nullopt}, {huge / 2, 0, std::nullopt}, {0, UINT64_MAX, std::nullopt}}, 640, 360, 96);
    ASSERT_EQ(layout.Groups.size(), 3u);
    EXPECT_EQ(layout.Groups[2].Disk.Height, layout.Plot.Height) << "beyond every scale, still within the plot";
    EXPECT_GE(layout.Time.Top, huge);
    EXPECT_GT(layout.Groups[0].Cpu.Height, layout.Plot.Height / 2);
    EXPECT_LE(layout.Groups[0].Cpu.Height, layout.Plot.Height);
    // Each bar is rounded to a whole pixel and doubling the smaller one doubles its error, hence
    // the tolerance of 2.
    EXPECT_NEAR(layout.Groups[1].Cpu.Height * 2, layout.Groups[0].Cpu.Height, 2);
    EXPECT_EQ(layout.Groups[0].Disk.Height, 0);
}

TEST(SignInHistoryTest, NoRecordIsAnEmptyChartWithItsScales)
{
    const ChartLayout layout = LayOutChart({}, 640, 360, 96);
    EXPECT_TRUE(layout.Groups.empty());
    // Markers number one fewer than groups, so with no groups an unsigned count less one would
    // wrap round.
    EXPECT_TRUE(layout.MarkerX.empty());
    EXPECT_EQ(layout.TickY.size(), 5u) << "nothing to show: each scale its least steps";
    // A window too small for its margins gives a plot of no size, never a negative one.
    const ChartLayout tiny = LayOutChart({{1, 1, 1}}, 10, 10, 192);
    // At 192 dpi the left margin alone is 128 pixels and the bottom one 88, against a window of 10
    // by 10.
    EXPECT_EQ(tiny.Plot.Width, 0);
    EXPECT_EQ(tiny.Plot.Height, 0);
    EXPECT_GE(tiny.Groups[0].Cpu.Height, 0);
}

}  // namespace
}  // namespace vornetta
