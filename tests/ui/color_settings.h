#pragma once
// The colour settings of Windows a test changes, put back as they were afterwards: the apps colour
// setting (with the message Windows sends every window when the user changes it) and the system
// colours of a high contrast scheme; and the program's own colour mode.

#include <windows.h>

#include <iterator>

#include "../win/autorun_fixture.h"
#include "ui/colors.h"

namespace vornetta::test {

inline constexpr wchar_t kPersonalizePath[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

class AppsTheme {
public:
    AppsTheme() { had_ = GetValue(HKEY_CURRENT_USER, kPersonalizePath, L"AppsUseLightTheme", before_); }
    ~AppsTheme()
    {
        if (had_) {
            SetValue(HKEY_CURRENT_USER, kPersonalizePath, L"AppsUseLightTheme", REG_DWORD, before_.data(),
                     static_cast<DWORD>(before_.size()));
        } else {
            DeleteValue(HKEY_CURRENT_USER, kPersonalizePath, L"AppsUseLightTheme");
        }
    }
    AppsTheme(const AppsTheme&) = delete;
    AppsTheme& operator=(const AppsTheme&) = delete;

    void SetLight(bool light)
    {
        const DWORD value = light ? 1 : 0;
        SetValue(HKEY_CURRENT_USER, kPersonalizePath, L"AppsUseLightTheme", REG_DWORD, &value, sizeof value);
    }

    // As Windows tells every top-level window once the setting changed.
    static void Broadcast()
    {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"),
                            SMTO_ABORTIFHUNG, 5000, &result);
    }

private:
    bool had_ = false;
    Bytes before_;
};

// A black high contrast scheme with colours no look of ours has, set for the life of the object;
// SetSysColors tells the open windows.
class HighContrastColors {
public:
    static constexpr COLORREF kWindow = RGB(0, 0, 0);
    static constexpr COLORREF kText = RGB(255, 255, 255);
    static constexpr COLORREF kHighlight = RGB(26, 235, 255);
    static constexpr COLORREF kGrayText = RGB(63, 242, 63);

    HighContrastColors()
    {
        for (std::size_t i = 0; i < std::size(kElements); ++i) before_[i] = GetSysColor(kElements[i]);
        const COLORREF scheme[] = {kWindow, kText, kWindow, kText, kHighlight, kWindow, kGrayText};
        set_ = SetSysColors(static_cast<int>(std::size(kElements)), kElements, scheme) != FALSE;
    }
    ~HighContrastColors() { SetSysColors(static_cast<int>(std::size(kElements)), kElements, before_); }
    HighContrastColors(const HighContrastColors&) = delete;
    HighContrastColors& operator=(const HighContrastColors&) = delete;

    bool Set() const { return set_; }

private:
    static constexpr int kElements[] = {COLOR_WINDOW,    COLOR_WINDOWTEXT,    COLOR_BTNFACE, COLOR_BTNTEXT,
                                        COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT, COLOR_GRAYTEXT};
    COLORREF before_[std::size(kElements)]{};
    bool set_ = false;
};

// The program's colour mode for the life of the object; the light look again afterwards.
class InMode {
public:
    explicit InMode(ColorMode mode) { SetApplicationColorMode(mode); }
    ~InMode() { SetApplicationColorMode(ColorMode::Light); }
    InMode(const InMode&) = delete;
    InMode& operator=(const InMode&) = delete;
};

}  // namespace vornetta::test
