#pragma once
// Starting an entry some time after sign-in: which delays are offered, where each kind keeps one,
// why an entry can have none, and what a task of ours that delays a Run value or startup file
// means together with the state Windows keeps for the entry.

#include <array>
#include <cstdint>

#include "core/autorun_info.h"

namespace vornetta {

// The delays offered, in seconds. 0 is the normal start at sign-in.
inline constexpr std::array<std::uint32_t, 4> kDelayChoices{30, 60, 120, 300};

// Windows starts delayed automatic services about two minutes after the automatic ones and keeps no
// number for it: this is the delay such a service counts as.
inline constexpr std::uint32_t kDelayedServiceSeconds = 120;

// The longest delay a command or a baseline may ask for, a day: a start held back longer is no
// start after sign-in any more, and a number that large is more likely a slip than a wish.
inline constexpr std::uint32_t kMaxDelaySeconds = 24 * 60 * 60;

enum class DelayPlace {
    None,
    ServiceFlag,  // Windows' "Automatic (Delayed Start)"
    TaskTrigger,  // the task's own logon or boot trigger
    OwnTask,      // switched off where Windows keeps the state, started by a task of ours
};

// Why an entry can have no delay.
enum class NoDelay {
    Possible,
    PackagedApp,      // Windows keeps no delay for a packaged app's startup task
    Off,              // an entry that is off does not start at all
    ShownOnly,        // a place that is shown, not switched
    NotAutomatic,     // a service that does not start automatically
    NotAtSignIn,      // a task that starts neither at sign-in nor at boot
    BeforeWindows10,  // switching a Run value or startup file off would remove it
};

struct DelayWay {
    DelayPlace Place = DelayPlace::None;
    NoDelay Why = NoDelay::Possible;
    bool operator==(const DelayWay&) const = default;
};

DelayWay DelayWayOf(const TAutorunInfo& entry, bool windows10OrLater);

// The delay the entry has now, in seconds; a delayed service counts kDelayedServiceSeconds.
std::uint32_t CurrentDelay(const TAutorunInfo& entry);

// Whether the delay read back is the one asked for: for a service, whether it is delayed at all.
bool DelayHeld(const TAutorunInfo& entry, std::uint32_t asked);

// A Run value or startup file with a task of ours, as a load finds them.
struct OwnTaskFound {
    bool ApprovedOn = false;   // the state Windows keeps for the entry says on
    bool TaskExists = false;   // our task for the entry is there
    bool SameCommand = false;  // the task starts what the entry holds now
};

// What the row shows and what the load mends.
struct OwnTaskState {
    bool Enabled = false;      // the entry starts, at sign-in or later
    bool Delayed = false;      // our task starts it (DelaySeconds holds its delay)
    bool StartsTwice = false;  // switched on again beside our task: it would start twice
    bool FollowCommand = false;  // the task is to start the entry's new command
    bool operator==(const OwnTaskState&) const = default;
};

OwnTaskState ReconcileOwnTask(const OwnTaskFound& found);

}  // namespace vornetta
