/*
 * Acts on an answer in a fixed order: the update offer, the notice, then the caller's callback,
 * which runs whatever came of the first two.
 */
#include "core/update_completion.h"

#include "core/update_answer.h"

namespace vornetta {
namespace {

// Only an https address may reach the shell: see IsHttpsAddress.
std::wstring OpenableValue(const std::wstring& data, std::wstring_view key)
{
    std::wstring value = AnswerString(data, key);
    if (!IsHttpsAddress(value)) value.clear();
    return value;
}

}  // namespace

void CompleteUpdate(const std::wstring& data, const UpdateProc& proc, const UpdateWindows& windows)
{
    bool launched = false;
    const std::wstring update = OpenableValue(data, L"update");
    // The order matters: without an openable address the user is not asked, and only a Yes reaches
    // the shell.
    if (!update.empty() && windows.updateDialog && windows.updateDialog(data)) {
        windows.shellOpen(update);
        launched = true;
    }
    const std::wstring notify = OpenableValue(data, L"notify");
    if (!notify.empty() && windows.showUpdateStatus) windows.showUpdateStatus(notify);
    proc(launched, data);
}

}  // namespace vornetta
