#pragma once
// The program's link to the maker's web service: the start-up request, sent and retried on a
// worker, and its completion on the user-interface thread; and the hold request.

#include <chrono>
#include <functional>
#include <string>

#include "core/update_completion.h"

namespace vornetta {

// How long the start-up request waits between attempts: pauseSteps steps of 10 ms, checking
// before each step whether the application is terminating; and how long its caller waits for the
// answer before it goes on without it.
struct UpdatePacing {
    int pauseSteps = 1000;
    std::function<void()> sleepStep;  // one step; empty sleeps 10 ms
    std::chrono::milliseconds firstWait{3000};
};

// Where every request goes, and the update dialog's layout value, as the last CheckUpdate set them.
const std::wstring& ServiceURL();
int DialogTrim();

// Set once at start-up, on the user-interface thread, before CheckUpdate. An empty shellOpen
// hands targets to ShellOpen; an empty dialog counts as No and an empty notice bar shows nothing.
void SetUpdateWindows(UpdateWindows windows);

// Call on the user-interface thread, whose message loop then runs the completion step. Returns at
// once; proc runs there once, unless the application is terminating during a pause between
// attempts or the completion step fails (the failure goes to ReportError). When the completion
// step has not begun within pacing.firstWait, waitOver runs there once before it; proc still
// follows when the answer comes. Throws std::runtime_error when the user-interface thread cannot
// be reached; nothing is sent then.
void CheckUpdate(std::wstring url, UpdateProc proc, int dialogTrim, UpdatePacing pacing = {},
                 std::function<void()> waitOver = {});

// The hold request: one attempt to ServiceURL, its answer and any failure ignored.
void SendHoldRequest();
// Sends the hold request on a thread of its own, which ends by itself.
void StartHoldRequest();

}  // namespace vornetta
