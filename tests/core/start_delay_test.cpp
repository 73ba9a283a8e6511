/*
 * Checks where an entry's delay can be kept, how a delay is read back and compared, and what an
 * entry's own state and our task for it amount to together. EntryAt builds an entry of a given
 * kind, and each test then sets the fields its rule depends on. The first and last tests are
 * tables, one row for each combination, so a new kind or state is covered by adding a row.
 */
#include "core/start_delay.h"

#include <gtest/gtest.h>

#include <string>

namespace vornetta {
namespace {

TAutorunInfo EntryAt(AutorunPlace place, bool enabled)
{
    TAutorunInfo entry;
    entry.Place = place;
    entry.Enabled = enabled;
    // A Run entry needs its key path to be given a task of ours; without one it is treated as
    // shown only, as the end of the first test checks. The other kinds are judged without it.
    if (place == AutorunPlace::Run) {
        entry.KeyPath = L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
        entry.ValueName = L"Tool";
    }
    return entry;
}

TEST(StartDelayTest, EachKindKeepsItsDelayWhereWindowsDoesOrInATaskOfOurs)
{
    // A row that can be delayed names only the place and leaves the reason at its default, which
    // is compared as well. Being off is reported as NotAutomatic for a service and as Off for a
    // task, a Run value or a Startup folder entry. AtSignIn matters to the task rows: a Run value
    // gets its own task although the flag is false there.
    const struct {
        AutorunPlace Place;
        bool Enabled;
        bool AtSignIn;
        bool Windows10;
        DelayWay Way;
    } cases[] = {
        {AutorunPlace::Service, true, false, true, {DelayPlace::ServiceFlag}},
        {AutorunPlace::Service, false, false, true, {DelayPlace::None, NoDelay::NotAutomatic}},
        {AutorunPlace::Task, true, true, true, {DelayPlace::TaskTrigger}},
        {AutorunPlace::Task, true, false, true, {DelayPlace::None, NoDelay::NotAtSignIn}},
        {AutorunPlace::Task, false, true, true, {DelayPlace::None, NoDelay::Off}},
        {AutorunPlace::Run, true, false, true, {DelayPlace::OwnTask}},
        {AutorunPlace::Run, false, false, true, {DelayPlace::None, NoDelay::Off}},
        {AutorunPlace::Run, true, false, false, {DelayPlace::None, NoDelay::BeforeWindows10}},
        {AutorunPlace::StartupFolder, true, false, true, {DelayPlace::OwnTask}},
        {AutorunPlace::StartupFolder, false, false, true, {DelayPlace::None, NoDelay::Off}},
        {AutorunPlace::StartupFolder, true, false, false, {DelayPlace::None, NoDelay::BeforeWindows10}},
        {AutorunPlace::PackagedApp, true, false, true, {DelayPlace::None, NoDelay::PackagedApp}},
        {AutorunPlace::PackagedAppPolicy, true, false, true, {DelayPlace::None, NoDelay::PackagedApp}},
        {AutorunPlace::RunOnce, true, false, true, {DelayPlace::None, NoDelay::ShownOnly}},
        {AutorunPlace::PolicyRun, true, false, true, {DelayPlace::None, NoDelay::ShownOnly}},
        {AutorunPlace::Winlogon, true, false, true, {DelayPlace::None, NoDelay::ShownOnly}},
    };
    for (const auto& c : cases) {
        auto entry = EntryAt(c.Place, c.Enabled);
        entry.StartsAtSignIn = c.AtSignIn;
        const auto way = DelayWayOf(entry, c.Windows10);
        EXPECT_EQ(way.Place, c.Way.Place) << std::wstring(PlaceName(c.Place)) << L" " << c.Enabled << c.AtSignIn << c.Windows10;
        EXPECT_EQ(way.Why, c.Way.Why) << std::wstring(PlaceName(c.Place)) << L" " << c.Enabled << c.AtSignIn << c.Windows10;
    }
    // A registry row no Run key gave (a sign-in shell value) is shown only.
    auto shell = EntryAt(AutorunPlace::Run, true);
    // Place still says Run and the entry is on, so the missing key path alone turns OwnTask into
    // ShownOnly.
    shell.KeyPath.clear();
    EXPECT_EQ(DelayWayOf(shell, true), (DelayWay{DelayPlace::None, NoDelay::ShownOnly}));
}

TEST(StartDelayTest, AServiceCountsAsDelayedOrNotSinceWindowsKeepsNoNumber)
{
    auto service = EntryAt(AutorunPlace::Service, true);
    EXPECT_EQ(CurrentDelay(service), 0u);
    EXPECT_TRUE(DelayHeld(service, 0));
    EXPECT_FALSE(DelayHeld(service, 30));
    service.DelayedStart = true;
    EXPECT_EQ(CurrentDelay(service), kDelayedServiceSeconds);
    // A service keeps a flag and no number, so once it is set every delay on offer counts as held.
    // Zero does not, which also means that the choices must not include zero.
    for (const auto seconds : kDelayChoices) EXPECT_TRUE(DelayHeld(service, seconds)) << seconds;
    EXPECT_FALSE(DelayHeld(service, 0));

    auto task = EntryAt(AutorunPlace::Task, true);
    task.DelaySeconds = 60;
    task.DelayedStart = true;  // means nothing for a task
    // A task keeps its seconds, so the comparison is exact: 60 is held, while 120 and 0 are not.
    EXPECT_EQ(CurrentDelay(task), 60u);
    EXPECT_TRUE(DelayHeld(task, 60));
    EXPECT_FALSE(DelayHeld(task, 120));
    EXPECT_FALSE(DelayHeld(task, 0));
}

TEST(StartDelayTest, OurTaskAndTheStateWindowsKeepsAreReadTogether)
{
    // Found says whether the entry is on, whether our task exists, and whether that task still
    // matches the entry. The state says whether the program starts at all, whether our task starts
    // it, whether both do, and whether the task is out of date. With the entry off and a task that
    // no longer matches, it starts, by the task, once, out of date: true, true, false, true.
    // Without a task the missing match means nothing, so the last flag stays false.
    const struct {
        OwnTaskFound Found;
        OwnTaskState State;
        const char* Why;
    } cases[] = {
        {{false, false, false}, {false, false, false, false}, "off, no task: off"},
        {{true, false, false}, {true, false, false, false}, "on, no task: on at sign-in"},
        {{false, true, true}, {true, true, false, false}, "off with our task: starts later"},
        {{false, true, false}, {true, true, false, true}, "the entry's command changed: the task follows"},
        {{true, true, true}, {true, true, true, false}, "switched on again beside our task: twice"},
        {{true, true, false}, {true, true, true, true}, "both at once"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReconcileOwnTask(c.Found), c.State) << c.Why;
}

}  // namespace
}  // namespace vornetta
