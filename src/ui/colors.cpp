/*
 * Holds the application's colour mode and answers from it what colours surfaces, text and buttons
 * get, and applies dark or light to the process, its windows and their title bars. Light returns
 * the designed colours, dark derives new ones from them, and high contrast replaces them with the
 * user's system colours. Reading the mode from Windows and storing it are separate steps:
 * ReadColorMode changes nothing, and the colour functions follow only what SetApplicationColorMode
 * stored last.
 */
#include "ui/colors.h"

#include <dwmapi.h>
#include <uxtheme.h>

#include <cwchar>

#include "win/registry.h"
#include "win/windows_version.h"

namespace vornetta {
namespace {

constexpr wchar_t kPersonalizeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr DWORD kUseImmersiveDarkMode = 20;        // DWMWA_USE_IMMERSIVE_DARK_MODE
constexpr DWORD kUseImmersiveDarkModeBefore20H1 = 19;
// uxtheme's SetPreferredAppMode takes this order from build 18362 (Windows 10 1903); before it the
// same ordinal was AllowDarkModeForApp(BOOL).
constexpr DWORD kPreferredAppModeBuild = 18362;
// AllowDarkModeForWindow is there from build 17763 (Windows 10 1809).
constexpr DWORD kAllowDarkWindowBuild = 17763;
enum PreferredAppMode { ForceDark = 2, ForceLight = 3 };

ColorMode& Mode()
{
    static ColorMode mode = ColorMode::Light;
    return mode;
}

FARPROC UxthemeOrdinal(WORD ordinal)
{
    static const HMODULE uxtheme = LoadLibraryExW(L"uxtheme.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    // The functions wanted here are exported by number alone. A missing library or export gives
    // null, which callers test before the call.
    return uxtheme ? GetProcAddress(uxtheme, MAKEINTRESOURCEA(ordinal)) : nullptr;
}

template <typename Function>
Function* Ordinal(WORD ordinal)
{
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(UxthemeOrdinal(ordinal)));
}

}  // namespace

ColorMode ApplicationColorMode()
{
    return Mode();
}

void SetApplicationColorMode(ColorMode mode)
{
    // Only stores the mode; windows already open are not told or repainted from here.
    Mode() = mode;
}

ColorMode ReadColorMode()
{
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof contrast;
    // A failed query counts as high contrast being off.
    const bool high = SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
                      (contrast.dwFlags & HCF_HIGHCONTRASTON);
    const auto light = TReg::ReadInteger(HKEY_CURRENT_USER, kPersonalizeKey, L"AppsUseLightTheme", 1);
    return ColorModeOf(high, static_cast<std::uint32_t>(light));
}

bool IsColorModeChange(WPARAM wParam, LPARAM lParam)
{
    // Answered before lParam is looked at; for other changes lParam may be null, which gives
    // false.
    if (wParam == SPI_SETHIGHCONTRAST) return true;
    const auto* area = reinterpret_cast<const wchar_t*>(lParam);
    return area && std::wcscmp(area, L"ImmersiveColorSet") == 0;
}

Color SystemColor(int index)
{
    return Color{static_cast<std::uint32_t>(GetSysColor(index))};
}

Color SurfaceColor(Color designed)
{
    switch (Mode()) {
    case ColorMode::Light:
        return designed;
    case ColorMode::Dark:
        return DarkColor(designed);
    case ColorMode::HighContrast:
        // A surface in a system colour has its scheme's already.
        for (const int index : {COLOR_WINDOW, COLOR_BTNFACE, COLOR_3DSHADOW, COLOR_HIGHLIGHT})
            if (designed == SystemColor(index)) return designed;
        // Tested before brightness, so a coloured surface stands out as a highlight however light
        // or dark it is.
        if (HasHue(designed)) return SystemColor(COLOR_HIGHLIGHT);
        // Greys go to the nearer end: white, luminance 1, becomes the window colour, and black,
        // luminance 0, the window text colour.
        return SystemColor(RelativeLuminance(designed) >= 0.5 ? COLOR_WINDOW : COLOR_WINDOWTEXT);
    }
    return designed;
}

Color TextColor(Color designed, Color background)
{
    switch (Mode()) {
    case ColorMode::Light:
        return designed;
    case ColorMode::Dark:
        // The background must be the colour really painted, already mapped for the mode, since the
        // text is adjusted to be readable against it.
        return ReadableColor(DarkColor(designed), background);
    case ColorMode::HighContrast:
        // Text on a highlight needs the scheme's matching colour; elsewhere only the system's grey
        // text keeps its own.
        if (background == SystemColor(COLOR_HIGHLIGHT)) return SystemColor(COLOR_HIGHLIGHTTEXT);
        return designed == SystemColor(COLOR_GRAYTEXT) ? designed : SystemColor(COLOR_WINDOWTEXT);
    }
    return designed;
}

ButtonStateAttributes ButtonLooks(const ButtonStateAttributes& designed, Color background)
{
    switch (Mode()) {
    case ColorMode::Light:
        return designed;
    case ColorMode::Dark:
        return DarkButtonAttributes(designed, background);
    case ColorMode::HighContrast:
        break;
    }
    ButtonStateAttributes looks = designed;
    for (auto& look : looks) {
        look.ButtonColor = SurfaceColor(look.ButtonColor);
        look.BorderColor = SystemColor(COLOR_WINDOWTEXT);
        // Only a solid button paints its own fill under the text; the other styles are judged
        // against what lies behind the button. ButtonColor is mapped by now, so a fill that became
        // the highlight gets highlight text.
        const Color under = look.ButtonDrawStyle == TButtonDrawStyle::btnSolid ? look.ButtonColor : background;
        look.FontColor = TextColor(look.FontColor, under);
    }
    // Set after the loop, to replace what it gave the disabled state.
    auto& disabled = looks[static_cast<std::size_t>(ButtonState::Disabled)];
    disabled.ButtonColor = SystemColor(COLOR_WINDOW);
    disabled.BorderColor = disabled.FontColor = SystemColor(COLOR_GRAYTEXT);
    return looks;
}

void SetProcessDarkMode(bool dark)
{
    // Before this build the same ordinal takes a BOOL, so ForceLight, 3, would count as true and
    // allow dark.
    if (WindowsBuildNumber() < kPreferredAppModeBuild) return;
    using SetPreferredAppMode = int WINAPI(int);
    using FlushMenuThemes = void WINAPI();
    if (auto* set = Ordinal<SetPreferredAppMode>(135)) set(dark ? ForceDark : ForceLight);
    // Menus keep the theme data they have cached until it is flushed, so this follows the new
    // mode.
    if (auto* flush = Ordinal<FlushMenuThemes>(136)) flush();
}

void SetWindowDarkMode(HWND window, bool dark)
{
    if (WindowsBuildNumber() < kAllowDarkWindowBuild) return;
    using AllowDarkModeForWindow = bool WINAPI(HWND, bool);
    if (auto* allow = Ordinal<AllowDarkModeForWindow>(133)) allow(window, dark);
}

void SetDarkControlTheme(HWND window, bool dark)
{
    SetWindowDarkMode(window, dark);
    // A null name takes the window back to its default theme.
    SetWindowTheme(window, dark ? L"DarkMode_Explorer" : nullptr, nullptr);
}

void SetDarkTitleBar(HWND window, bool dark)
{
    // The attribute is read as a four byte BOOL, so a bool can't be passed by address.
    const BOOL value = dark;
    // The older attribute number is tried only when the system refuses the current one; if both
    // fail, the title bar stays as it was.
    if (FAILED(DwmSetWindowAttribute(window, kUseImmersiveDarkMode, &value, sizeof value)))
        DwmSetWindowAttribute(window, kUseImmersiveDarkModeBefore20H1, &value, sizeof value);
}

}  // namespace vornetta
