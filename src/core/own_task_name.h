#pragma once
// The name of the task of ours that starts a Run value or startup file later: readable in the
// Task Scheduler, and the same for the same entry on every load.

#include <string>
#include <string_view>

namespace vornetta {

// The entry's caption made fit for a task's name (no control characters, none of \ / : * ? " < > |,
// no blanks or dots at its ends, at most kOwnTaskCaptionLength units), a blank, then 16 hex
// digits of a hash of key. key is what tells the entry apart from every other one
// (AutorunIdentity, and the user for one user's entry): two keys give two names.
std::wstring OwnTaskName(std::wstring_view caption, std::wstring_view key);

inline constexpr std::size_t kOwnTaskCaptionLength = 64;

}  // namespace vornetta
