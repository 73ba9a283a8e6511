/*
 * Hooks into a form's window procedure to keep its title bar dark and to colour a thin line at its
 * top by whether the window is active. The constructor creates the line and puts FormWndProc in
 * front of the form's own procedure. FormWndProc finds its helper through a window property,
 * updates the line and passes messages on.
 */
#include "ui/theme_helper.h"

#include <dwmapi.h>

#include <stdexcept>

#include "ui/colors.h"

namespace vornetta {
namespace {

constexpr wchar_t kHelperProperty[] = L"VornettaThemeHelper";
constexpr DWORD kUseImmersiveDarkMode = 20;  // DWMWA_USE_IMMERSIVE_DARK_MODE

// The main window's title bar is dark in every mode.
void DarkenTitleBar(HWND window)
{
    const int darkMode = -1;
    DwmSetWindowAttribute(window, kUseImmersiveDarkMode, &darkMode, sizeof darkMode);
}

TForm* AsForm(TComponent* owner)
{
    auto* form = owner && owner->IsForm() ? dynamic_cast<TForm*>(owner) : nullptr;
    if (!form) throw std::invalid_argument("TThemeHelper Owner must be a TForm");
    return form;
}

}  // namespace

// AsForm runs in the base initializer too, so a wrong owner throws before the base class is given
// it.
TThemeHelper::TThemeHelper(TComponent* owner) : TComponent(AsForm(owner)), FForm(AsForm(owner))
{
    const HWND window = FForm->Handle();
    DarkenTitleBar(window);

    FShape = &TComponent::Create<TShape>(*FForm, L"", FForm);
    FShape->SetBounds(0, 0, FForm->Width(), 2);
    FShape->SetBrushColor(FActiveColor);
    FShape->SetPenColor(FActiveColor);
    FShape->SetAlign(TAlign::alTop);
    FShape->AlignFirst();

    // The property goes in before the procedure is swapped: FormWndProc without it falls back to
    // DefWindowProcW and would bypass the form's own handling. The destructor undoes the two in
    // reverse order for the same reason.
    SetPropW(window, kHelperProperty, this);
    FOldWindowProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TThemeHelper::FormWndProc)));
    UpdateAccent();
}

TThemeHelper::~TThemeHelper()
{
    const HWND window = FForm ? FForm->HandleAllocated() : nullptr;
    if (!window) return;
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FOldWindowProc));
    RemovePropW(window, kHelperProperty);
}

LRESULT CALLBACK TThemeHelper::FormWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* helper = static_cast<TThemeHelper*>(GetPropW(window, kHelperProperty));
    if (!helper) return DefWindowProcW(window, message, wParam, lParam);
    const WNDPROC next = helper->FOldWindowProc;
    if (message == WM_SIZE) {
        helper->UpdateAccent();
    } else if (message == WM_ACTIVATE) {
        // Activation by keyboard (1) and by a click (2) both count.
        helper->FIsActive = LOWORD(wParam) != WA_INACTIVE;
        helper->UpdateAccent();
    } else if (message == WM_SETTINGCHANGE && IsColorModeChange(wParam, lParam)) {
        // The form sets its title bar by the new mode first.
        const LRESULT result = CallWindowProcW(next, window, message, wParam, lParam);
        DarkenTitleBar(window);
        return result;
    } else if (message == WM_NCDESTROY) {
        // WM_NCDESTROY is the last message a window gets. Clearing FForm tells the destructor that
        // there is no window left to restore.
        RemovePropW(window, kHelperProperty);
        helper->FForm = nullptr;
    }
    return CallWindowProcW(next, window, message, wParam, lParam);
}

void TThemeHelper::UpdateAccent()
{
    const Color color = FIsActive ? FActiveColor : Color{static_cast<std::uint32_t>(GetSysColor(COLOR_GRAYTEXT))};
    FShape->SetBrushColor(color);
    FShape->SetPenColor(color);
    FShape->SetVisible(FForm->BorderStyle() != TFormBorderStyle::bsNone);
}

}  // namespace vornetta
