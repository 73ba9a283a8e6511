#include "ui/form.h"

#include "ui/application.h"
#include "ui/colors.h"
#include "ui/dpi.h"

namespace vornetta {
namespace {

constexpr DWORD kSizeableStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD kBorderlessStyle = WS_POPUP | WS_CLIPCHILDREN;
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
// Asks a form whether a key pressed in it is one of its shortcuts (OnShortCut).
constexpr UINT kShortCutMessage = WM_USER + 0x200;

DWORD StyleFor(TFormBorderStyle style)
{
    switch (style) {
    case TFormBorderStyle::bsNone:
        return kBorderlessStyle;
    case TFormBorderStyle::bsDialog:
        return kDialogStyle;
    default:
        return kSizeableStyle;
    }
}

DWORD ExStyleFor(TFormBorderStyle style)
{
    // A form for a language read from right to left is mirrored, and its children with it.
    const DWORD mirrored = ApplicationRightToLeft() ? WS_EX_LAYOUTRTL : 0;
    return (style == TFormBorderStyle::bsDialog ? WS_EX_DLGMODALFRAME : 0) | mirrored;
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
    // The window goes here, while font_ still exists and the messages of its destruction still
    // reach this class's WndProc.
    DestroyHandle();
}

TWinControl::CreateParams TForm::GetCreateParams() const
{
    CreateParams params;
    params.style = StyleFor(borderStyle_);
    params.exStyle = ExStyleFor(borderStyle_);
    params.ownerWindow = ownerWindow_;
    return params;
}

int TForm::Dpi() const
{
    return dpi_;
}

// When the metrics cannot be read, the old font stays. A height of -12 at a system DPI of 96
// becomes -18 for a window at 144.
void TForm::UpdateFont()
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return;
    // The metrics come at the system DPI; the window may be on a monitor of another.
    metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, dpi_, DpiForWindow(nullptr));
    font_.reset(CreateFontIndirectW(&metrics.lfMessageFont));
}

// Left and top come out negative where the style has borders, so callers take right minus left: a
// client 600 wide with borders of 8 runs from -8 to 608, 616 in all.
RECT TForm::FrameFor(int dpi) const
{
    RECT frame{0, 0, ScaleForDpi(Width(), dpi), ScaleForDpi(Height(), dpi)};
    AdjustWindowRectEx(&frame, StyleFor(borderStyle_), FALSE, ExStyleFor(borderStyle_));
    return frame;
}

void TForm::HandleCreated()
{
    const HWND window = HandleAllocated();
    // Only an existing window tells which monitor it is on, so the font made for the system DPI in
    // the constructor is made again, and the size set, before the form is shown.
    dpi_ = DpiForWindow(window);
    UpdateFont();
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    const RECT frame = FrameFor(dpi_);
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::ColorModeChanged()
{
    const HWND window = HandleAllocated();
    const bool dark = ApplicationColorMode() == ColorMode::Dark;
    SetWindowDarkMode(window, dark);
    SetDarkTitleBar(window, dark);
}

void TForm::FollowColorMode()
{
    const ColorMode mode = ReadColorMode();
    if (mode != ApplicationColorMode()) {
        SetApplicationColorMode(mode);
        SetProcessDarkMode(mode == ColorMode::Dark);
    }
    // Outside the condition because the mode belongs to the whole application: the first form to
    // hear of a change stores it, and the others find it equal but still have to repaint.
    Recolor();
}

void TForm::Recolor()
{
    ApplyColorMode();
    RedrawWindow(HandleAllocated(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void TForm::Show(bool paintAtOnce)
{
    const HWND window = Handle();
    if (!shown_) {
        shown_ = true;
        RECT frame;
        GetWindowRect(window, &frame);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
        const RECT& work = monitor.rcWork;
        const int width = frame.right - frame.left;
        const int height = frame.bottom - frame.top;
        SetWindowPos(window, nullptr, work.left + (work.right - work.left - width) / 2,
                     work.top + (work.bottom - work.top - height) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(window, SW_SHOW);
    if (paintAtOnce) UpdateWindow(window);
}

void TForm::Close()
{
    if (const HWND window = HandleAllocated()) PostMessageW(window, WM_CLOSE, 0, 0);
}

int TForm::ShowModal(HWND owner)
{
    // Stored before Show makes the window, since GetCreateParams hands it on as the owner.
    ownerWindow_ = owner;
    // A window made before now is re-owned, as the window manager keeps owners apart from parents.
    if (const HWND window = HandleAllocated()) SetWindowLongPtrW(window, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    modal_ = true;
    modalResult_ = mrNone;
    NoteModalShown();
    // EnableWindow returns nonzero for a window that was already disabled. An owner disabled by an
    // outer modal form is therefore left disabled at the end.
    const bool ownerWasEnabled = owner && !EnableWindow(owner, FALSE);
    Show();
    SetForegroundWindow(Handle());
    MSG message;
    bool quit = false;
    // The loop also ends when the window is destroyed meanwhile; the result is then still mrNone
    // and is returned as mrCancel.
    while (modalResult_ == mrNone && HandleAllocated()) {
        if (GetMessageW(&message, nullptr, 0, 0) <= 0) {
            quit = true;
            break;
        }
        ProcessMessage(message);
    }
    // The owner is enabled before the form is hidden; with the owner still disabled, Windows would
    // activate some other window instead.
    if (owner && ownerWasEnabled) EnableWindow(owner, TRUE);
    if (const HWND window = HandleAllocated()) ShowWindow(window, SW_HIDE);
    modal_ = false;
    // The loop that runs the program must see the end it asked for.
    if (quit) PostQuitMessage(static_cast<int>(message.wParam));
    return modalResult_ == mrNone ? mrCancel : modalResult_;
}

void TForm::SetStayOnTop(bool stayOnTop)
{
    SetWindowPos(Handle(), stayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TForm::GrowClientHeight(int pixels)
{
    const HWND window = Handle();
    RECT frame;
    GetWindowRect(window, &frame);
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top + pixels,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The stored size grows as well, or a window made again would be too short. At 144 dpi, 30
    // pixels are 20 units.
    SetBounds(0, 0, Width(), Height() + MulDiv(pixels, kDesignDpi, dpi_));
}

void TForm::SetBorderStyle(TFormBorderStyle style)
{
    borderStyle_ = style;
    const HWND window = HandleAllocated();
    if (!window) return;
    // The whole style word is replaced below, so the visible bit is carried over. SWP_FRAMECHANGED
    // then makes Windows work out the new frame.
    const LONG_PTR visible = GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE;
    SetWindowLongPtrW(window, GWL_STYLE, static_cast<LONG_PTR>(StyleFor(style)) | visible);
    SetWindowLongPtrW(window, GWL_EXSTYLE, static_cast<LONG_PTR>(ExStyleFor(style)));
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

LRESULT TForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DPICHANGED: {
        // The DPI and font change before the window is resized, so whatever the resize sets off
        // already sees the new scale.
        dpi_ = HIWORD(wParam);
        UpdateFont();
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(HandleAllocated(), nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        ScaleChanged();
        return 0;
    }
    case WM_CLOSE:
        // A modal form only records the result: the loop in ShowModal sees it and hides the form.
        // Neither OnClose nor DestroyHandle runs.
        if (modal_) {
            modalResult_ = mrCancel;
            return 0;
        }
        if (OnClose) OnClose();
        DestroyHandle();
        return 0;
    case WM_COMMAND:
        // Escape in a modal form: IsDialogMessage asks for IDCANCEL without a control.
        if (modal_ && lParam == 0 && LOWORD(wParam) == IDCANCEL) {
            modalResult_ = mrCancel;
            return 0;
        }
        break;
    case WM_ACTIVATE:
        // Keyboard focus leaves with the form and comes back to the same control, as in a dialog.
        if (LOWORD(wParam) == WA_INACTIVE) {
            const HWND focus = GetFocus();
            if (focus && IsChild(HandleAllocated(), focus)) focus_ = focus;
            break;
        }
        if (HIWORD(wParam)) break;  // minimised
        if (!focus_ || !IsChild(HandleAllocated(), focus_) || !IsWindowEnabled(focus_) || !IsWindowVisible(focus_))
            focus_ = GetNextDlgTabItem(HandleAllocated(), nullptr, FALSE);
        // Returning here keeps the default handling from giving the focus to the form itself.
        if (focus_) {
            SetFocus(focus_);
            return 0;
        }
        break;
    case WM_SETTINGCHANGE:
        if (IsColorModeChange(wParam, lParam)) FollowColorMode();
        break;
    case WM_SYSCOLORCHANGE:
        // Only top-level windows hear of it; the common controls keep the colours they read.
        EnumChildWindows(
            HandleAllocated(),
            [](HWND child, LPARAM) {
                SendMessageW(child, WM_SYSCOLORCHANGE, 0, 0);
                return TRUE;
            },
            0);
        Recolor();
        break;
    case kShortCutMessage:
        return OnShortCut && OnShortCut(static_cast<WORD>(wParam)) ? 1 : 0;
    // IsDialogMessage asks this when Enter is pressed. An identifier of 0 means that no default
    // button was set.
    case DM_GETDEFID:
        if (defaultId_) return MAKELRESULT(defaultId_, DC_HASDEFID);
        break;
    default:
        break;
    }
    return TWinControl::WndProc(message, wParam, lParam);
}

void ProcessMessage(MSG& message)
{
    // Only WM_KEYDOWN is offered as a shortcut, so a key pressed with Alt, which arrives as
    // WM_SYSKEYDOWN, goes straight to the dialog keys. A key taken by either is not translated,
    // and no character follows it.
    if (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST && message.hwnd) {
        const HWND root = GetAncestor(message.hwnd, GA_ROOT);
        if (dynamic_cast<TForm*>(TWinControl::FindControl(root))) {
            // Sent, so a shortcut runs inside a window procedure, where its errors are reported.
            if (message.message == WM_KEYDOWN && SendMessageW(root, kShortCutMessage, message.wParam, 0)) return;
            if (IsDialogMessageW(root, &message)) return;
        }
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

}  // namespace vornetta
