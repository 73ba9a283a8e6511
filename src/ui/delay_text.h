#pragma once
// What the window says of how long after sign-in an entry starts: the menu's choices and why an
// entry has none, the mark after a delayed row's name, the row's tip, and a change of the delay as
// the history shows it. Every text is translated.

#include <cstdint>
#include <string>

#include "core/autorun_rows.h"
#include "core/start_delay.h"

namespace vornetta {

// "30 seconds", "1 minute", ...: the caption of kDelayChoices[choice].
std::wstring DelayChoiceCaption(std::size_t choice);

// Why the entry can have no delay, as it follows "Start later: ".
std::wstring NoDelayReason(NoDelay why);

// "30 s", "2 min", "1 h": a delay in the largest unit it is a whole number of.
std::wstring DelayDuration(std::uint32_t seconds);

// A delay in a few words: "at sign-in" for none, "delayed" for a service (which keeps no number),
// else "2 min later".
std::wstring DelayWord(bool service, std::uint32_t seconds);

// The first column's text: the name, and for an entry that is on and starts later, the delay in
// brackets ("Tool (2 min later)"); an entry that would start twice says so instead.
std::wstring RowNameText(const TAutorunItem& item);

// The tip's lines about the delay: "Starts 2 min after sign-in", "Starts after the automatic
// services", or that the entry starts twice and how to mend it; "" without a delay.
std::wstring DelayHint(const TAutorunItem& item);

}  // namespace vornetta
