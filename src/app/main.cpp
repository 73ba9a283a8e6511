// Process entry: builds the start-up tables, shows the main window and runs the message loop.
#include <windows.h>

#include <string>

#include "core/termination.h"
#include "service_config.h"
#include "win/folders.h"
#include "win/translation.h"
#include "win/update.h"

namespace {

constexpr wchar_t kWindowClass[] = L"TFrmVornetta";
constexpr int kClientWidth = 412;  // at 96 dpi
constexpr int kClientHeight = 432;

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DPICHANGED: {
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_DESTROY:
        vornetta::SetApplicationTerminating(true);
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

int ScreenDpi()
{
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

HWND CreateMainWindow(HINSTANCE instance)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kWindowClass;
    if (!RegisterClassExW(&windowClass)) return nullptr;

    constexpr DWORD style = WS_OVERLAPPEDWINDOW;
    const int dpi = ScreenDpi();
    RECT frame{0, 0, MulDiv(kClientWidth, dpi, USER_DEFAULT_SCREEN_DPI),
               MulDiv(kClientHeight, dpi, USER_DEFAULT_SCREEN_DPI)};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    return CreateWindowExW(0, kWindowClass, L"Vornetta", style, CW_USEDEFAULT, CW_USEDEFAULT,
                           frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand)
{
    vornetta::LoadTranslation();
    vornetta::LoadFolderPlaceholders();

    const HWND window = CreateMainWindow(instance);
    if (!window) return 1;
    // An accepted update closes the window.
    vornetta::CheckUpdate(
        vornetta::kServiceUrl,
        [window](bool launched, const std::wstring&) {
            if (launched) PostMessageW(window, WM_CLOSE, 0, 0);
        },
        10);
    ShowWindow(window, showCommand);
    UpdateWindow(window);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
