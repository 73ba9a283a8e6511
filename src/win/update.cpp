#include "win/update.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <utility>

#include "core/error_report.h"
#include "core/language.h"
#include "core/termination.h"
#include "core/update_request.h"
#include "win/app_version.h"
#include "win/http_get.h"
#include "win/installation_id.h"
#include "win/shell_open.h"

namespace vornetta {
namespace {

constexpr wchar_t kWindowClass[] = L"VornettaUpdateCompletion";
constexpr UINT kCompleteMessage = WM_APP + 1;
constexpr UINT_PTR kFirstWaitTimer = 1;
constexpr int kAttempts = 6;
// The program never turns on the report of leaked memory at exit, so it never tells the service so.
constexpr bool kReportsLeaksAtExit = false;

// Written by CheckUpdate on the user-interface thread before its worker starts; read afterwards.
struct ServiceState {
    std::wstring url;
    int dialogTrim = 0;
    UpdateWindows windows;
};

ServiceState& State()
{
    static ServiceState state;
    return state;
}

// Shared by CheckUpdate, its worker and the completion window; freed with the last of them.
struct UpdateRequest {
    UpdateProc proc;
    std::function<void()> waitOver;
    std::wstring data;
    HWND window = nullptr;
    bool completing = false;  // read and written on the user-interface thread only
};

UpdateWindows CompletionWindows()
{
    UpdateWindows windows = State().windows;
    if (!windows.shellOpen) windows.shellOpen = [](std::wstring_view target) { ShellOpen(target); };
    return windows;
}

// Neither a window procedure nor the worker lets an exception through: it goes to the general
// error reporting.
template <class Step>
void RunReported(Step step, const char* unknown) noexcept
{
    try {
        step();
    } catch (const std::exception& error) {
        ReportError(error);
    } catch (...) {
        ReportError(std::runtime_error(unknown));
    }
}

void Complete(HWND window, UpdateRequest& request)
{
    KillTimer(window, kFirstWaitTimer);
    request.completing = true;
    RunReported([&] { CompleteUpdate(request.data, request.proc, CompletionWindows()); },
                "Unknown error in the update completion");
}

void FirstWaitOver(HWND window, UpdateRequest& request)
{
    KillTimer(window, kFirstWaitTimer);
    // A timer message may still wait in the queue after the completion began.
    if (request.completing || ApplicationTerminating() || !request.waitOver) return;
    RunReported(request.waitOver, "Unknown error after the wait for the update answer");
}

// The window holds a reference to its request until it is destroyed, so that a late message
// still finds it.
LRESULT CALLBACK CompletionWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* request = reinterpret_cast<std::shared_ptr<UpdateRequest>*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case kCompleteMessage:
        if (request) Complete(window, **request);
        return 0;
    case WM_TIMER:
        if (wParam != kFirstWaitTimer) break;
        if (request) FirstWaitOver(window, **request);
        return 0;
    case WM_NCDESTROY:
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        delete request;
        break;
    default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// A message-only window of the calling (user-interface) thread: the worker hands it the completion
// step and waits until it has run; its timer ends the caller's first wait.
HWND CreateCompletionWindow(const std::shared_ptr<UpdateRequest>& request, std::chrono::milliseconds firstWait)
{
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = CompletionWindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kWindowClass;
        return RegisterClassExW(&windowClass) != 0;
    }();
    if (!registered) return nullptr;
    const HWND window = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        GetModuleHandleW(nullptr), nullptr);
    if (!window) return nullptr;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new std::shared_ptr<UpdateRequest>(request)));
    if (request->waitOver) {
        const auto wait = std::clamp<long long>(firstWait.count(), USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
        if (!SetTimer(window, kFirstWaitTimer, static_cast<UINT>(wait), nullptr)) {
            DestroyWindow(window);
            return nullptr;
        }
    }
    return window;
}

// false when the application began terminating during the pause.
bool Pause(const UpdatePacing& pacing)
{
    for (int step = 0; step < pacing.pauseSteps; ++step) {
        if (ApplicationTerminating()) return false;
        if (pacing.sleepStep) {
            pacing.sleepStep();
        } else {
            Sleep(10);
        }
    }
    return true;
}

void RunRequest(UpdateRequest& request, const UpdatePacing& pacing)
{
    const HeaderList headers =
        StartupHeaders(GetAppVersion(kVersionFormat), CurrentLanguage(), kReportsLeaksAtExit, GetTUID());
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        if (HttpGet(ServiceURL(), headers, request.data)) break;
        if (!Pause(pacing)) return;
    }
    SendMessageW(request.window, kCompleteMessage, 0, 0);
}

void RunWorker(const std::shared_ptr<UpdateRequest>& request, const UpdatePacing& pacing) noexcept
{
    RunReported([&] { RunRequest(*request, pacing); }, "Unknown error in the update request");
    // The window belongs to the user-interface thread, which destroys it.
    PostMessageW(request->window, WM_CLOSE, 0, 0);
}

}  // namespace

const std::wstring& ServiceURL()
{
    return State().url;
}

int DialogTrim()
{
    return State().dialogTrim;
}

void SetUpdateWindows(UpdateWindows windows)
{
    State().windows = std::move(windows);
}

void CheckUpdate(std::wstring url, UpdateProc proc, int dialogTrim, UpdatePacing pacing,
                 std::function<void()> waitOver)
{
    State().url = std::move(url);
    State().dialogTrim = dialogTrim;
    auto request = std::make_shared<UpdateRequest>();
    request->proc = std::move(proc);
    request->waitOver = std::move(waitOver);
    request->window = CreateCompletionWindow(request, pacing.firstWait);
    if (!request->window) throw std::runtime_error("The update request cannot reach the user-interface thread");
    std::thread([request, pacing = std::move(pacing)] { RunWorker(request, pacing); }).detach();
}

void SendHoldRequest()
{
    std::wstring ignored;
    (void)HttpGet(ServiceURL(), HoldHeaders(GetAppVersion(kVersionFormat)), ignored);
}

void StartHoldRequest()
{
    std::thread([]() noexcept {
        try {
            SendHoldRequest();
        } catch (...) {
            // The hold request's failures are ignored, as its answer is.
        }
    }).detach();
}

}  // namespace vornetta
