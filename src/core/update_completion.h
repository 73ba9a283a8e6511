#pragma once
// The last step of the start-up request, run on the user-interface thread: offer the update,
// show the notice, then hand the whole answer to the caller.

#include <functional>
#include <string>
#include <string_view>

namespace vornetta {

// Called once with whether the update's target went to the shell, and the whole answer text
// (empty when every attempt failed).
using UpdateProc = std::function<void(bool launched, const std::wstring& data)>;

// What the completion step shows and opens. The window toolkit supplies the dialog and the notice
// bar; tests put recording stand-ins in their place.
struct UpdateWindows {
    // Asks whether to fetch the update the answer data offers; true for Yes.
    std::function<bool(const std::wstring& data)> updateDialog;
    // Adds the notice bar that shows and opens target.
    std::function<void(const std::wstring& target)> showUpdateStatus;
    std::function<void(std::wstring_view target)> shellOpen;
};

// Offers the "update" value, shows the "notify" value, then calls proc. Values that are not https
// addresses, or whose escapes are broken, are treated as empty.
void CompleteUpdate(const std::wstring& data, const UpdateProc& proc, const UpdateWindows& windows);

}  // namespace vornetta
