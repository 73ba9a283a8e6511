#include "ui/form.h"

#include "ui/dpi.h"

namespace vornetta {
namespace {

constexpr DWORD kSizeableStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD kBorderlessStyle = WS_POPUP | WS_CLIPCHILDREN;

DWORD StyleFor(TFormBorderStyle style)
{
    return style == TFormBorderStyle::bsNone ? kBorderlessStyle : kSizeableStyle;
}

}  // namespace

TForm::TForm(TComponent* owner, std::wstring name, int clientWidth, int clientHeight)
    : TWinControl(owner, std::move(name), nullptr)
{
    SetBounds(0, 0, clientWidth, clientHeight);
    dpi_ = DpiForWindow(nullptr);
    UpdateFont();
}

TForm::~TForm()
{
    DestroyHandle();
}

TWinControl::CreateParams TForm::GetCreateParams() const
{
    CreateParams params;
    params.style = StyleFor(borderStyle_);
    return params;
}

int TForm::Dpi() const
{
    return dpi_;
}

void TForm::UpdateFont()
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return;
    // The metrics come at the system DPI; the window may be on a monitor of another.
    metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, dpi_, DpiForWindow(nullptr));
    font_.reset(CreateFontIndirectW(&metrics.lfMessageFont));
}

RECT TForm::FrameFor(int dpi) const
{
    RECT frame{0, 0, ScaleForDpi(Width(), dpi), ScaleForDpi(Height(), dpi)};
    AdjustWindowRectEx(&frame, StyleFor(borderStyle_), FALSE, 0);
    return frame;
}

void TForm::Show()
{
    const HWND window = Handle();
    if (!shown_) {
        shown_ = true;
        dpi_ = DpiForWindow(window);
        UpdateFont();
        ScaleChanged();
        const RECT frame = FrameFor(dpi_);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
        const RECT& work = monitor.rcWork;
        const int width = frame.right - frame.left;
        const int height = frame.bottom - frame.top;
        SetWindowPos(window, nullptr, work.left + (work.right - work.left - width) / 2,
                     work.top + (work.bottom - work.top - height) / 2, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
}

void TForm::Close()
{
    if (const HWND window = HandleAllocated()) PostMessageW(window, WM_CLOSE, 0, 0);
}

void TForm::SetBorderStyle(TFormBorderStyle style)
{
    borderStyle_ = style;
    const HWND window = HandleAllocated();
    if (!window) return;
    const LONG_PTR visible = GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE;
    SetWindowLongPtrW(window, GWL_STYLE, static_cast<LONG_PTR>(StyleFor(style)) | visible);
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

LRESULT TForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DPICHANGED: {
        dpi_ = HIWORD(wParam);
        UpdateFont();
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(HandleAllocated(), nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        ScaleChanged();
        return 0;
    }
    case WM_CLOSE:
        if (OnClose) OnClose();
        DestroyHandle();
        return 0;
    default:
        return TWinControl::WndProc(message, wParam, lParam);
    }
}

}  // namespace vornetta
