#pragma once
// Layouts are written in 96-dpi units and scaled to the DPI of the window's monitor.

#include <windows.h>

namespace vornetta {

inline constexpr int kDesignDpi = USER_DEFAULT_SCREEN_DPI;

// The window's DPI where Windows tracks it per window (Windows 10), else the screen's.
int DpiForWindow(HWND window);

inline int ScaleForDpi(int value, int dpi)
{
    return MulDiv(value, dpi, kDesignDpi);
}

}  // namespace vornetta
