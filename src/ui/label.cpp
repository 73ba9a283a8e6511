/*
 * Shows text in a system STATIC control and, once OnClick is set, lets the mouse, Enter or Space
 * activate it as a link. The font is the inherited one unless underlining is on; then font_ holds
 * an underlined copy, which has to be made again whenever the inherited font changes.
 */
#include "ui/label.h"

#include "ui/colors.h"

namespace vornetta {

TWinControl::CreateParams TLabel::GetCreateParams() const
{
    CreateParams params;
    params.className = L"STATIC";
    // Without SS_NOTIFY the control would not report clicks and Command would never see
    // STN_CLICKED. SS_NOPREFIX shows an ampersand as it is.
    params.style = WS_CHILD | SS_NOTIFY | SS_LEFT | SS_NOPREFIX;
    return params;
}

void TLabel::SetFontColor(Color color)
{
    fontColor_ = color;
    Invalidate();
}

void TLabel::SetUnderline(bool underline)
{
    underline_ = underline;
    UpdateFont();
}

HFONT TLabel::Font() const
{
    return font_ ? font_.get() : TWinControl::Font();
}

void TLabel::UpdateFont()
{
    // With font_ empty, Font falls back to the inherited font, also when the copy cannot be made.
    font_.reset();
    if (underline_) {
        LOGFONTW font{};
        if (const HFONT base = TWinControl::Font(); base && GetObjectW(base, sizeof font, &font)) {
            font.lfUnderline = TRUE;
            font_.reset(CreateFontIndirectW(&font));
        }
    }
    if (const HWND window = HandleAllocated()) SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), TRUE);
}

void TLabel::ScaleChanged()
{
    UpdateFont();
    TWinControl::ScaleChanged();
}

LRESULT TLabel::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool activates = wParam == VK_RETURN || wParam == VK_SPACE;
    switch (message) {
    case WM_SETCURSOR:
        if (!handCursor_) break;
        // Returning TRUE ends the handling, so the class's own cursor is not put back.
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
    case WM_GETDLGCODE:
        // A link takes Enter and Space itself, so they open it instead of pressing the default button.
        if (OnClick && lParam && reinterpret_cast<const MSG*>(lParam)->message == WM_KEYDOWN && activates)
            return DLGC_WANTMESSAGE;
        break;
    case WM_KEYDOWN:
        if (OnClick && activates) {
            OnClick(*this);
            return 0;
        }
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        Invalidate();
        break;
    case WM_PAINT: {
        // The text is painted first and the focus rectangle goes over it; a focus change therefore
        // repaints the label.
        const LRESULT result = TWinControl::WndProc(message, wParam, lParam);
        if (GetFocus() == HandleAllocated()) {
            const HDC dc = GetDC(HandleAllocated());
            RECT client;
            GetClientRect(HandleAllocated(), &client);
            DrawFocusRect(dc, &client);
            ReleaseDC(HandleAllocated(), dc);
        }
        return result;
    }
    default:
        break;
    }
    return TWinControl::WndProc(message, wParam, lParam);
}

LRESULT TLabel::CtlColor(HDC dc)
{
    const LRESULT brush = TWinControl::CtlColor(dc);
    // After the inherited call, so that this label's colour is the one that stands.
    SetTextColor(dc, TextColor(fontColor_, BackgroundColor()).value);
    return brush;
}

void TLabel::Command(WORD code)
{
    if (code == STN_CLICKED && OnClick) OnClick(*this);
}

}  // namespace vornetta
