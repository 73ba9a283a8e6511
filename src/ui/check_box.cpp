/*
 * Wraps the system's automatic check box, whose window flips its own tick on a click. While a
 * window exists it holds the state; checked_ carries the tick before that and into a newly created
 * window. In light and high contrast modes the control paints itself, while in the dark its custom
 * draw notification leads to PaintDark, which draws the background, box, label and focus frame.
 */
#include "ui/check_box.h"

#include <uxtheme.h>
#include <vssym32.h>

#include "ui/colors.h"
#include "ui/gdi.h"

namespace vornetta {

TWinControl::CreateParams TCheckBox::GetCreateParams() const
{
    CreateParams params;
    params.className = L"BUTTON";
    params.style = WS_CHILD | WS_TABSTOP | BS_AUTOCHECKBOX;
    return params;
}

void TCheckBox::HandleCreated()
{
    SendMessageW(HandleAllocated(), BM_SETCHECK, checked_ ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TCheckBox::ColorModeChanged()
{
    SetDarkControlTheme(HandleAllocated(), ApplicationColorMode() == ColorMode::Dark);
}

bool TCheckBox::Checked() const
{
    const HWND window = HandleAllocated();
    // The field answers only while there is no window to ask.
    return window ? SendMessageW(window, BM_GETCHECK, 0, 0) == BST_CHECKED : checked_;
}

void TCheckBox::SetChecked(bool checked)
{
    checked_ = checked;
    if (const HWND window = HandleAllocated()) SendMessageW(window, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TCheckBox::Command(WORD code)
{
    if (code != BN_CLICKED) return;
    // The window has already flipped its tick, so the field is brought level before OnClick, which
    // may read either.
    checked_ = Checked();
    if (OnClick) OnClick();
}

std::optional<LRESULT> TCheckBox::Notify(const NMHDR& header)
{
    if (header.code != NM_CUSTOMDRAW || ApplicationColorMode() != ColorMode::Dark) return std::nullopt;
    const auto& draw = reinterpret_cast<const NMCUSTOMDRAW&>(header);
    // Only the stage before painting is taken over; skipping the default there leaves the whole
    // control to PaintDark.
    if (draw.dwDrawStage != CDDS_PREPAINT) return std::nullopt;
    PaintDark(draw.hdc);
    return CDRF_SKIPDEFAULT;
}

void TCheckBox::PaintDark(HDC dc)
{
    const HWND window = HandleAllocated();
    RECT client;
    GetClientRect(window, &client);
    const Color background = BackgroundColor();
    SetDCBrushColor(dc, background.value);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));

    // The box as the control's own theme draws it, in the classic look without one.
    const auto state = static_cast<UINT>(SendMessageW(window, BM_GETSTATE, 0, 0));
    const bool checked = (state & BST_CHECKED) != 0;
    const bool pushed = (state & BST_PUSHED) != 0;
    const bool hot = (state & BST_HOT) != 0;
    const bool enabled = IsWindowEnabled(window) != FALSE;
    // 13 scaled units a side, kept when there is no theme or its size can't be had.
    SIZE size{Scale(13), Scale(13)};
    const HTHEME theme = GetWindowTheme(window);
    // Each tick's states run normal, hot, pressed, disabled.
    const int stateId = (checked ? CBS_CHECKEDNORMAL : CBS_UNCHECKEDNORMAL) +
                        (!enabled ? 3 : pushed ? 2 : hot ? 1 : 0);
    if (theme) GetThemePartSize(theme, dc, BP_CHECKBOX, stateId, nullptr, TS_DRAW, &size);
    // Centred by height: a 13 pixel box in a 20 pixel client starts at 7 / 2 = 3 and ends at 16.
    RECT box{client.left, client.top + (client.bottom - client.top - size.cy) / 2, client.left + size.cx, 0};
    box.bottom = box.top + size.cy;
    if (theme) {
        DrawThemeBackground(theme, dc, BP_CHECKBOX, stateId, &box, nullptr);
    } else {
        DrawFrameControl(dc, &box, DFC_BUTTON,
                         DFCS_BUTTONCHECK | (checked ? DFCS_CHECKED : 0) | (pushed ? DFCS_PUSHED : 0) |
                             (enabled ? 0 : DFCS_INACTIVE));
    }

    // The label beside it in the colour the mode gives text on this background.
    const std::wstring text = Caption();
    const int length = static_cast<int>(text.size());
    const SelectedObject font(dc, Font());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, TextColor(SystemColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT), background).value);
    const auto uiState = static_cast<UINT>(SendMessageW(window, WM_QUERYUISTATE, 0, 0));
    // The underline of the access key stays hidden until the window's UI state shows it, as with a
    // box the system draws.
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_LEFT | ((uiState & UISF_HIDEACCEL) ? DT_HIDEPREFIX : 0);
    RECT label{box.right + Scale(4), client.top, client.right, client.bottom};
    DrawTextW(dc, text.c_str(), length, &label, format);
    if ((state & BST_FOCUS) && !(uiState & UISF_HIDEFOCUS)) {
        RECT focus = label;
        // Measures without drawing and shrinks the frame to the text's extent.
        DrawTextW(dc, text.c_str(), length, &focus, format | DT_CALCRECT);
        // The calculation keeps the top; the text itself sits in the middle.
        OffsetRect(&focus, 0, (label.bottom - label.top - (focus.bottom - focus.top)) / 2);
        InflateRect(&focus, 1, 1);
        DrawFocusRect(dc, &focus);
    }
}

}  // namespace vornetta
