/*
 * Draws a push button in the look that its style and present state call for, and sets such buttons
 * side by side in a row. The mouse messages in WndProc change hot_, the setters change style_,
 * down_ and enabled_, and these changes end in Invalidate. The next DrawItem asks State() for the
 * one state to show and paints its look. A click comes back through Command, which calls OnClick.
 */
#include "ui/styled_button.h"

#include <algorithm>
#include <utility>

#include "ui/colors.h"
#include "ui/gdi.h"

namespace vornetta {

TStyledButton::TStyledButton(TComponent* owner, std::wstring name, TWinControl* parent, ButtonStyle style)
    : TWinControl(owner, std::move(name), parent), style_(std::move(style))
{
    SetDoubleBuffered(true);
}

TWinControl::CreateParams TStyledButton::GetCreateParams() const
{
    CreateParams params;
    params.className = L"BUTTON";
    // enabled_ goes into the creation style so that a SetEnabled(false) made before the window
    // exists still takes effect.
    params.style = WS_CHILD | WS_TABSTOP | BS_OWNERDRAW | (enabled_ ? 0 : WS_DISABLED);
    return params;
}

void TStyledButton::SetStyle(ButtonStyle style)
{
    style_ = std::move(style);
    Invalidate();
}

void TStyledButton::SetDown(bool down)
{
    down_ = down;
    Invalidate();
}

bool TStyledButton::Enabled() const
{
    return enabled_;
}

void TStyledButton::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    if (const HWND window = HandleAllocated()) {
        // A disabled window loses the focus; a keyboard user pressing Space goes on from here.
        if (!enabled && GetFocus() == window) refocus_ = true;
        // The focus test above must come first: once the window is disabled, GetFocus no longer
        // returns it and refocus_ would stay false.
        EnableWindow(window, enabled);
        // The order of the tests matters: refocus_ is cleared only on enabling, and is then spent
        // even if the focus is elsewhere. GetFocus must be null, so a user who has moved to
        // another control is not pulled back.
        if (enabled && std::exchange(refocus_, false) && !GetFocus()) SetFocus(window);
    }
    Invalidate();
}

// The first match wins, from Disabled through Pressed, Selected and Hot to Normal. A button that
// is down with the mouse over it is therefore Selected, not Hot.
ButtonState TStyledButton::State() const
{
    if (!enabled_) return ButtonState::Disabled;
    const HWND window = HandleAllocated();
    if (window && (SendMessageW(window, BM_GETSTATE, 0, 0) & BST_PUSHED)) return ButtonState::Pressed;
    if (down_) return ButtonState::Selected;
    if (hot_) return ButtonState::Hot;
    return ButtonState::Normal;
}

LRESULT TStyledButton::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOUSEMOVE:
        // One TrackMouseEvent request yields one WM_MOUSELEAVE. hot_ keeps later moves from asking
        // again, and the leave message clears it so that the next entry does.
        if (!hot_) {
            hot_ = true;
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, HandleAllocated(), 0};
            TrackMouseEvent(&track);
            Invalidate();
        }
        break;
    case WM_MOUSELEAVE:
        hot_ = false;
        Invalidate();
        break;
    case WM_ERASEBKGND:
        return 1;  // DrawItem paints every pixel
    default:
        break;
    }
    return TWinControl::WndProc(message, wParam, lParam);
}

bool TStyledButton::DrawItem(const DRAWITEMSTRUCT& item)
{
    const HDC dc = item.hDC;
    const RECT& rect = item.rcItem;
    // Corners outside the round rectangle, and a clear fill, show the parent.
    const Color parent = Parent() ? Parent()->BackgroundColor() : SurfaceColor(SystemColor(COLOR_BTNFACE));
    const auto sets = ButtonLooks(StyledButtonAttributes(style_.StyleFamily, style_.StyleClass, style_.StyleAppearance), parent);
    ButtonState state = State();
    if (item.itemState & ODS_SELECTED && state != ButtonState::Disabled) state = ButtonState::Pressed;
    // The state is the index into the looks, so the order of ButtonState must match the order in
    // which ButtonLooks returns them.
    const auto& look = sets[static_cast<std::size_t>(state)];

    const UniqueBrush background(CreateSolidBrush(parent.value));
    FillRect(dc, &rect, background.get());

    const bool fill = look.ButtonDrawStyle == TButtonDrawStyle::btnSolid;
    const bool border = look.BorderDrawStyle == TBorderDrawStyle::brdSolid;
    const UniqueBrush brush(fill ? CreateSolidBrush(look.ButtonColor.value) : nullptr);
    // A filled button without a border still gets a pen, in the fill's colour, because GDI leaves
    // out the right and bottom edge when it draws with no pen. A width that scales to 0 becomes 1.
    const UniquePen pen(border || fill ? CreatePen(PS_SOLID, std::max(1, Scale(look.BorderWidth)),
                                                   border ? look.BorderColor.value : look.ButtonColor.value)
                                       : nullptr);
    {
        const SelectedObject selectedBrush(dc, fill ? static_cast<HGDIOBJ>(brush.get()) : GetStockObject(NULL_BRUSH));
        const SelectedObject selectedPen(dc, pen ? static_cast<HGDIOBJ>(pen.get()) : GetStockObject(NULL_PEN));
        if (look.DrawType == TButtonDrawType::btRoundRect) {
            // RoundRect takes the width and height of the corner ellipse, not its radius: the
            // default radius of 6 gives 12 at 96 dpi.
            const int diameter = 2 * Scale(style_.StyleRadius);
            RoundRect(dc, rect.left, rect.top, rect.right, rect.bottom, diameter, diameter);
        } else {
            Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
        }
    }

    const SelectedObject selectedFont(dc, Font() ? static_cast<HGDIOBJ>(Font()) : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, look.FontColor.value);
    RECT text = rect;
    const std::wstring caption = Caption();
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);

    if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) {
        RECT focus = rect;
        InflateRect(&focus, -Scale(3), -Scale(3));
        DrawFocusRect(dc, &focus);
    }
    return true;
}

void TStyledButton::Command(WORD code)
{
    // Some systems still deliver BM_CLICK to a disabled button.
    if (code == BN_CLICKED && enabled_ && OnClick) OnClick();
}

TStyledToolbar::TStyledToolbar(TComponent* owner, std::wstring name, TWinControl* parent, ButtonStyle style,
                               int buttonWidth, int buttonHeight, int indent)
    : TWinControl(owner, std::move(name), parent),
      style_(std::move(style)),
      buttonWidth_(buttonWidth),
      buttonHeight_(buttonHeight),
      indent_(indent)
{
}

TStyledButton& TStyledToolbar::AddButton(std::wstring name, std::wstring_view caption)
{
    // The toolbar's owner also owns the button, while the toolbar is only its parent, so Owner()
    // must not be null here.
    auto& button = TComponent::Create<TStyledButton>(*Owner(), std::move(name), this, style_);
    button.SetCaption(caption);
    // With an indent of 10 and a width of 80, the third button (count_ is 2) starts at 10 + 2 * 80
    // = 170.
    button.SetBounds(indent_ + count_ * buttonWidth_, 0, buttonWidth_, buttonHeight_);
    // A tool bar's buttons are reached with the mouse; Tab passes them by.
    button.SetTabStop(false);
    ++count_;
    return button;
}

}  // namespace vornetta
