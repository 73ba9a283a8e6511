/*
 * Keeps a waiting thread's windows responsive by pumping chosen kinds of messages until an event
 * is set, leaving input queued.
 */
#include "ui/aside.h"

#include <optional>

namespace vornetta {

void ServeUntil(HANDLE done, AsidePaint paint)
{
    const bool painted = paint == AsidePaint::Served;
    const DWORD served = (painted ? QS_PAINT : 0) | QS_POSTMESSAGE | QS_SENDMESSAGE | QS_TIMER | QS_HOTKEY;
    // PM_QS_POSTMESSAGE also takes timers and hot keys, so the wake mask names both.
    const UINT taken = PM_REMOVE | (painted ? PM_QS_PAINT : 0) | PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE;
    std::optional<int> quit;
    while (!quit) {
        const DWORD woke = MsgWaitForMultipleObjectsEx(1, &done, INFINITE, served, 0);
        if (woke != WAIT_OBJECT_0 + 1) break;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, taken)) {
            if (message.message == WM_QUIT) {
                quit = static_cast<int>(message.wParam);
                break;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    if (!quit) return;
    WaitForSingleObject(done, INFINITE);
    // Posted only after the wait, so the caller's own message loop meets the quit.
    PostQuitMessage(*quit);
}

}  // namespace vornetta
