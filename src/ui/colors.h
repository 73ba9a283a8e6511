#pragma once
// The colours the toolkit paints with in the application's colour mode. Every colour of the
// program is chosen in the light look; these give what it becomes in the mode the user has set.

#include <windows.h>

#include "core/color_mode.h"

namespace vornetta {

ColorMode ApplicationColorMode();
void SetApplicationColorMode(ColorMode mode);
// What the user has set now: high contrast, else the apps setting of Windows' colours.
ColorMode ReadColorMode();
// Whether a WM_SETTINGCHANGE is about the colour mode.
bool IsColorModeChange(WPARAM wParam, LPARAM lParam);

Color SystemColor(int index);
// A background, fill or line.
Color SurfaceColor(Color designed);
// Text drawn on background, which is a colour as shown.
Color TextColor(Color designed, Color background);
ButtonStateAttributes ButtonLooks(const ButtonStateAttributes& designed, Color background);

// Windows' own parts of a window in the dark where Windows offers it (the title bar; the menus,
// scroll bars and common controls through uxtheme's unnamed exports, passed over where absent).
void SetProcessDarkMode(bool dark);
void SetWindowDarkMode(HWND window, bool dark);
// A native button or check box: a themed one draws in its theme's colours, whatever CtlColor sets.
void SetDarkControlTheme(HWND window, bool dark);
void SetDarkTitleBar(HWND window, bool dark);

}  // namespace vornetta
