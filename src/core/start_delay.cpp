/*
 * Settles how an entry's start can be held back, which delay it has now, and what an own task
 * beside it means. DelayWayOf chooses by the entry's place, DelayHeld compares a wanted delay with
 * the one found, and ReconcileOwnTask weighs the task against the state Windows keeps. Each works
 * on the values passed in alone.
 */
#include "core/start_delay.h"

namespace vornetta {

DelayWay DelayWayOf(const TAutorunInfo& entry, bool windows10OrLater)
{
    const auto none = [](NoDelay why) { return DelayWay{DelayPlace::None, why}; };
    switch (entry.Place) {
    case AutorunPlace::PackagedApp:
    case AutorunPlace::PackagedAppPolicy: return none(NoDelay::PackagedApp);
    case AutorunPlace::RunOnce:
    case AutorunPlace::PolicyRun:
    case AutorunPlace::Winlogon: return none(NoDelay::ShownOnly);
    case AutorunPlace::Service:
        return entry.Enabled ? DelayWay{DelayPlace::ServiceFlag} : none(NoDelay::NotAutomatic);
    case AutorunPlace::Task:
        if (!entry.Enabled) return none(NoDelay::Off);
        // Off is tested first, so a disabled task answers Off even when it has no sign-in start
        // either.
        return entry.StartsAtSignIn ? DelayWay{DelayPlace::TaskTrigger} : none(NoDelay::NotAtSignIn);
    case AutorunPlace::Run:
        // A value no Run key gave has nowhere to be switched off.
        if (entry.KeyPath.empty()) return none(NoDelay::ShownOnly);
        [[fallthrough]];
    case AutorunPlace::StartupFolder:
        if (!windows10OrLater) return none(NoDelay::BeforeWindows10);
        return entry.Enabled ? DelayWay{DelayPlace::OwnTask} : none(NoDelay::Off);
    }
    return none(NoDelay::ShownOnly);
}

std::uint32_t CurrentDelay(const TAutorunInfo& entry)
{
    if (entry.Place == AutorunPlace::Service) return entry.DelayedStart ? kDelayedServiceSeconds : 0;
    return entry.DelaySeconds;
}

bool DelayHeld(const TAutorunInfo& entry, std::uint32_t asked)
{
    // A service keeps a flag and no number, so asking for 30 or 300 seconds is equally held once
    // the flag is set.
    if (entry.Place == AutorunPlace::Service) return entry.DelayedStart == (asked != 0);
    return entry.DelaySeconds == asked;
}

OwnTaskState ReconcileOwnTask(const OwnTaskFound& found)
{
    // Without our task the entry is what Windows keeps: a task deleted by hand leaves it off.
    if (!found.TaskExists) return {found.ApprovedOn, false, false, false};
    // The entry counts as enabled even with ApprovedOn false, because the task starts it; with
    // ApprovedOn true both would.
    return {true, true, found.ApprovedOn, !found.SameCommand};
}

}  // namespace vornetta
