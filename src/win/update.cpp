#include "win/update.h"

#include <windows.h>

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

// Shared by CheckUpdate, its worker and the completion step; freed with the worker.
struct UpdateRequest {
    UpdateProc proc;
    std::wstring data;
    HWND window = nullptr;
};

UpdateWindows CompletionWindows()
{
    UpdateWindows windows = State().windows;
    if (!windows.shellOpen) windows.shellOpen = ShellOpen;
    return windows;
}

LRESULT CALLBACK CompletionWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != kCompleteMessage) return DefWindowProcW(window, message, wParam, lParam);
    const auto& request = *reinterpret_cast<const UpdateRequest*>(lParam);
    try {
        CompleteUpdate(request.data, request.proc, CompletionWindows());
    } catch (const std::exception& error) {
        ReportError(error);
    } catch (...) {
        ReportError(std::runtime_error("Unknown error in the update completion"));
    }
    return 0;
}

// A message-only window of the calling (user-interface) thread: the worker hands it the completion
// step and waits until it has run.
HWND CreateCompletionWindow()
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
    return CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                           nullptr);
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
    SendMessageW(request.window, kCompleteMessage, 0, reinterpret_cast<LPARAM>(&request));
}

void RunWorker(const std::shared_ptr<UpdateRequest>& request, const UpdatePacing& pacing) noexcept
{
    try {
        RunRequest(*request, pacing);
    } catch (const std::exception& error) {
        ReportError(error);
    } catch (...) {
        ReportError(std::runtime_error("Unknown error in the update request"));
    }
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

void CheckUpdate(std::wstring url, UpdateProc proc, int dialogTrim, UpdatePacing pacing)
{
    State().url = std::move(url);
    State().dialogTrim = dialogTrim;
    auto request = std::make_shared<UpdateRequest>();
    request->proc = std::move(proc);
    request->window = CreateCompletionWindow();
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
