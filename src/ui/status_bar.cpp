/*
 * Wraps the system's status bar, with panels drawn by a callback and one tooltip for the whole
 * bar. Panel texts and the hint are kept in members, so they can be set before the window exists;
 * HandleCreated applies both once it does. Drawing requests come in through DrawItem and clicks
 * through Notify, and both are passed to the owner's callbacks.
 */
#include "ui/status_bar.h"

#include <commctrl.h>

namespace vornetta {

TStatusBar::TStatusBar(TComponent* owner, std::wstring name, TWinControl* parent)
    : TWinControl(owner, std::move(name), parent)
{
}

TStatusBar::~TStatusBar()
{
    // The tooltip goes first: the bar's window owns it, and Windows destroys owned windows
    // together with their owner.
    if (tooltip_) DestroyWindow(tooltip_);
    DestroyHandle();
}

TWinControl::CreateParams TStatusBar::GetCreateParams() const
{
    CreateParams params;
    params.className = STATUSCLASSNAMEW;
    // The parent's alignment places and sizes the bar, not the bar itself.
    params.style = WS_CHILD | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER;
    return params;
}

void TStatusBar::HandleCreated()
{
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0,
                               0, 0, HandleAllocated(), nullptr, GetModuleHandleW(nullptr), nullptr);
    ApplyPanels();
    ApplyHint();
}

HFONT TStatusBar::Font() const
{
    return font_ ? font_.get() : TWinControl::Font();
}

void TStatusBar::SetFont(LOGFONTW font, Color color)
{
    font_.reset(CreateFontIndirectW(&font));
    fontColor_ = color;
    if (const HWND window = HandleAllocated()) SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
}

void TStatusBar::SetPanels(std::vector<std::wstring> texts)
{
    panels_ = std::move(texts);
    ApplyPanels();
}

void TStatusBar::ApplyPanels()
{
    const HWND window = HandleAllocated();
    if (!window) return;
    // Each edge is a distance in pixels from the left, and -1 means up to the right end: three
    // panels on a bar 300 wide give 100, 200 and -1.
    std::vector<int> edges(panels_.size(), -1);  // one panel reaches the right edge
    RECT client;
    GetClientRect(window, &client);
    for (std::size_t i = 0; i + 1 < edges.size(); ++i)
        edges[i] = static_cast<int>(client.right * static_cast<LONG>(i + 1) / static_cast<LONG>(edges.size()));
    SendMessageW(window, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
    // With SBT_OWNERDRAW the last argument is a value of the caller's, not a text, so the control
    // never gets the strings themselves.
    for (std::size_t i = 0; i < panels_.size(); ++i)
        SendMessageW(window, SB_SETTEXTW, i | SBT_OWNERDRAW, static_cast<LPARAM>(i));
    Invalidate();
}

void TStatusBar::SetHint(std::wstring hint)
{
    hint_ = std::move(hint);
    ApplyHint();
}

void TStatusBar::ApplyHint()
{
    if (!tooltip_) return;
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // The tool is the bar's whole window, and TTF_SUBCLASS lets the tooltip watch its mouse
    // messages by itself.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = HandleAllocated();
    tool.uId = reinterpret_cast<UINT_PTR>(HandleAllocated());
    // The old tool is removed before the new one is added; with an empty hint it stops there and
    // the bar shows no tooltip.
    SendMessageW(tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    if (hint_.empty()) return;
    tool.lpszText = hint_.data();
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

LRESULT TStatusBar::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETCURSOR && handCursor_) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        // TRUE ends the handling, so the default does not put its own cursor back.
        return TRUE;
    }
    if (message == WM_SIZE) {
        const LRESULT result = TWinControl::WndProc(message, wParam, lParam);
        // The edges are fixed pixel positions and must be worked out again for each new width.
        ApplyPanels();
        return result;
    }
    return TWinControl::WndProc(message, wParam, lParam);
}

bool TStatusBar::DrawItem(const DRAWITEMSTRUCT& item)
{
    if (!OnDrawPanel) return false;
    OnDrawPanel(*this, static_cast<int>(item.itemID), item.hDC, item.rcItem);
    return true;
}

std::optional<LRESULT> TStatusBar::Notify(const NMHDR& header)
{
    if (header.code == NM_CLICK) {
        if (OnClick) OnClick(*this);
        // A click counts as handled even when no OnClick is set; other notifications are left to
        // the caller.
        return TRUE;
    }
    return std::nullopt;
}

}  // namespace vornetta
