#include "ui/control.h"

#include <windowsx.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "core/error_report.h"
#include "ui/colors.h"
#include "ui/dpi.h"
#include "ui/gdi.h"
#include "ui/menu.h"
#include "win/start_marks.h"

namespace vornetta {
namespace {

constexpr wchar_t kWindowClass[] = L"VornettaWindow";

void RegisterWindowClass(WNDPROC proc)
{
    // The static's initialiser runs once, so the class is registered with the first caller's
    // procedure and later calls do nothing.
    static const ATOM atom = [proc] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = proc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kWindowClass;
        return RegisterClassExW(&windowClass);
    }();
    (void)atom;
}

// Null until creation has stored the object, and again once the window is going.
TWinControl* ControlOf(HWND window)
{
    return reinterpret_cast<TWinControl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

}  // namespace

TWinControl::TWinControl(TComponent* owner, std::wstring name, TWinControl* parent)
    : TComponent(owner, std::move(name)), parent_(parent)
{
    // A plain pointer: the owner, not the parent, frees the control, so the destructor must take
    // it out again.
    if (parent_) parent_->controls_.push_back(this);
}

TWinControl::TWinControl(TComponent* owner, std::wstring name, TWinControl* parent, Graphic)
    : TWinControl(owner, std::move(name), parent)
{
    graphic_ = true;
}

TWinControl::~TWinControl()
{
    DestroyHandle();
    if (parent_) std::erase(parent_->controls_, this);
    // Children may outlive this object, and owned ones are freed only afterwards by the base
    // destructor; with a null parent they do not reach into a list that is gone.
    for (auto* child : controls_) child->parent_ = nullptr;
}

void TWinControl::AfterConstruction()
{
    const TWinControl* host = WindowedParent();
    if (!host || !host->HandleAllocated()) return;
    if (graphic_) {
        parent_->Realign();
    } else {
        CreateHandle();
    }
}

HWND TWinControl::Handle()
{
    if (!handle_ && !destroyed_ && !graphic_) CreateHandle();
    return handle_;
}

TWinControl* TWinControl::WindowedParent() const
{
    TWinControl* host = parent_;
    while (host && host->graphic_) host = host->parent_;
    return host;
}

bool TWinControl::ShownInParentWindow() const
{
    if (!visible_) return false;
    for (const TWinControl* container = parent_; container && container->graphic_; container = container->parent_)
        if (!container->visible_) return false;
    return true;
}

void TWinControl::MakeChildWindows()
{
    for (auto* child : controls_) {
        if (child->graphic_) {
            child->MakeChildWindows();
        } else {
            child->Handle();
        }
    }
}

void TWinControl::CreateHandle()
{
    TWinControl* host = WindowedParent();
    const HWND parentWindow = host ? host->Handle() : nullptr;
    if (handle_) return;  // the parent's creation made ours already
    // A child of a window that is gone would be made without a parent, as a hidden top-level window.
    if (parent_ && !parentWindow) return;
    RegisterWindowClass(StaticWndProc);
    const auto params = GetCreateParams();
    const bool ownClass = params.className == nullptr;
    DWORD style = params.style | (parent_ && ShownInParentWindow() ? WS_VISIBLE : 0);
    if (tabStop_) style = (style & ~WS_TABSTOP) | (*tabStop_ ? WS_TABSTOP : 0);
    // Tab and the dialog keys reach the controls inside our own containers.
    const DWORD exStyle = params.exStyle | (ownClass && parent_ ? WS_EX_CONTROLPARENT : 0);
    const HMENU id = parent_ ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(params.id)) : nullptr;
    const HWND window = CreateWindowExW(exStyle, ownClass ? kWindowClass : params.className, caption_.c_str(),
                                        style, 0, 0, 0, 0, parent_ ? parentWindow : params.ownerWindow, id,
                                        GetModuleHandleW(nullptr), ownClass ? this : nullptr);
    if (!window) return;
    MarkStart({L"window made: ", Owner() ? std::wstring_view(Owner()->Name()) : std::wstring_view(), L".", Name()});
    if (!ownClass) {
        handle_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        defaultProc_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(StaticWndProc)));
    }
    if (const HFONT font = Font()) SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    HandleCreated();
    // The light look is every control's own; the others are asked for.
    if (ApplicationColorMode() != ColorMode::Light) ColorModeChanged();
    MakeChildWindows();
    if (parent_) parent_->Realign();
    Realign();
}

void TWinControl::DestroyHandle()
{
    if (!handle_) return;
    // Cleared before DestroyWindow, so code running meanwhile sees no window, and destroyed_ keeps
    // Handle() from making another.
    const HWND window = std::exchange(handle_, nullptr);
    destroyed_ = true;
    // From here on the window's messages no longer reach this object.
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
}

LRESULT CALLBACK TWinControl::StaticWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only windows of our own class come through here; native ones are subclassed when this
    // message is long past.
    if (message == WM_NCCREATE) {
        auto* control = static_cast<TWinControl*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        control->handle_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
    }
    TWinControl* control = ControlOf(window);
    // Messages such as WM_GETMINMAXINFO can precede WM_NCCREATE, and others follow DestroyHandle;
    // there is no object for them.
    if (!control) return DefWindowProcW(window, message, wParam, lParam);
    // Reached when the window ends without DestroyHandle, for instance along with its parent's
    // window. It is the last message, so the object lets go here, while the original procedure
    // still gets to clean up after itself.
    if (message == WM_NCDESTROY) {
        const WNDPROC original = control->defaultProc_;
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        control->handle_ = nullptr;
        control->destroyed_ = true;
        return CallWindowProcW(original, window, message, wParam, lParam);
    }
    // No exception may cross into the system's code that called the window procedure.
    try {
        return control->WndProc(message, wParam, lParam);
    } catch (const std::exception& error) {
        ReportError(error);
    } catch (...) {
        ReportError(std::runtime_error("unknown error"));
    }
    return 0;
}

// For our own class defaultProc_ stays DefWindowProcW; for a native control it is the procedure
// that was replaced. WndProc compares it with DefWindowProcW to tell the two kinds apart.
LRESULT TWinControl::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcW(defaultProc_, handle_, message, wParam, lParam);
}

LRESULT TWinControl::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A case that breaks still reaches DefaultProc below; one that returns has settled the
    // message.
    switch (message) {
    case WM_SIZE:
        Realign();
        break;
    case WM_ERASEBKGND:
        if (defaultProc_ == DefWindowProcW || doubleBuffered_) return 1;  // WM_PAINT fills everything
        break;
    case WM_PAINT:
        // A native control paints into the device context it is given, where it has one.
        if (defaultProc_ == DefWindowProcW || (doubleBuffered_ && !wParam)) {
            PAINTSTRUCT paint;
            const HDC dc = BeginPaint(handle_, &paint);
            RECT client;
            GetClientRect(handle_, &client);
            {
                // The inner scope ends the buffer while dc is still valid, before EndPaint
                // releases it.
                const BufferedDC buffer(dc, client);
                if (defaultProc_ == DefWindowProcW) {
                    Paint(buffer.get(), client);
                    // After Paint, so that the background does not cover the graphic children.
                    PaintGraphicControls(buffer.get());
                } else {
                    DefaultProc(WM_PAINT, reinterpret_cast<WPARAM>(buffer.get()), 0);
                }
            }
            EndPaint(handle_, &paint);
            return 0;
        }
        break;
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // For a menu item hwndItem holds a menu handle, which must not be read as a window.
        if (auto* child = item.CtlType == ODT_MENU ? nullptr : ControlOf(item.hwndItem); child && child->DrawItem(item))
            return TRUE;
        break;
    }
    case WM_SETCURSOR:
        // Child windows pass this message up to their parent by default, so wParam has to be
        // checked for the window the cursor is really over.
        if (reinterpret_cast<HWND>(wParam) == handle_ && LOWORD(lParam) == HTCLIENT) {
            POINT at{};
            GetCursorPos(&at);
            ScreenToClient(handle_, &at);
            if (const auto* child = GraphicAt(at); child && child->Cursor()) {
                SetCursor(child->Cursor());
                return TRUE;
            }
        }
        break;
    case WM_LBUTTONUP:
        if (auto* child = GraphicAt({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) {
            child->Click();
            return 0;
        }
        break;
    case WM_CONTEXTMENU:
        // A child's unhandled message also climbs to its parent, still naming the child in wParam;
        // this menu opens only for the window's own.
        if (popupMenu_ && reinterpret_cast<HWND>(wParam) == handle_) {
            POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // The mouse gives screen coordinates, the keyboard -1 for both; the point chosen
            // instead is in client coordinates and has to be converted.
            if (lParam == -1) {  // from the keyboard
                at = KeyboardMenuPoint();
                ClientToScreen(handle_, &at);
            }
            popupMenu_->Popup(handle_, at);
            return 0;
        }
        break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        if (auto* child = ControlOf(reinterpret_cast<HWND>(lParam)); child && child != this)
            return child->CtlColor(reinterpret_cast<HDC>(wParam));
        break;
    case WM_NOTIFY: {
        const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
        if (auto* child = ControlOf(header.hwndFrom); child && child != this) {
            if (const auto result = child->Notify(header)) return *result;
        }
        break;
    }
    case WM_COMMAND:
        // Menus and accelerators send a zero lParam and go to the default procedure; a control
        // sends its window, with the notification code in the high word.
        if (lParam) {
            if (auto* child = ControlOf(reinterpret_cast<HWND>(lParam))) {
                child->Command(HIWORD(wParam));
                return 0;
            }
        }
        break;
    default:
        break;
    }
    return DefaultProc(message, wParam, lParam);
}

LRESULT TWinControl::CtlColor(HDC dc)
{
    const Color background = BackgroundColor();
    // In the light look the text colour already in the device context stays.
    if (ApplicationColorMode() != ColorMode::Light)
        SetTextColor(dc, TextColor(SystemColor(COLOR_BTNTEXT), background).value);
    SetBkColor(dc, background.value);
    SetDCBrushColor(dc, background.value);
    // The stock brush takes its colour from the device context, so no brush has to be kept or
    // deleted.
    return reinterpret_cast<LRESULT>(GetStockObject(DC_BRUSH));
}

void TWinControl::Paint(HDC dc, const RECT& client)
{
    const HBRUSH brush = CreateSolidBrush(BackgroundColor().value);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
}

void TWinControl::SetBounds(int left, int top, int width, int height)
{
    // Kept as edges in unscaled units: SetBounds(10, 20, 100, 30) stores 10, 20, 110, 50, which
    // Realign places at 15, 30, 165, 75 at 144 dpi. An aligned control uses only the width or
    // height.
    bounds_ = {left, top, left + width, top + height};
    if (parent_) parent_->Realign();
}

void TWinControl::SetAlign(TAlign align)
{
    align_ = align;
    if (parent_) parent_->Realign();
}

void TWinControl::AlignFirst()
{
    if (!parent_) return;
    auto& siblings = parent_->controls_;
    // Realign walks this list once for each alignment, so being first in it means lying nearest
    // the edge among equals.
    std::erase(siblings, this);
    siblings.insert(siblings.begin(), this);
    parent_->Realign();
}

void TWinControl::SetMargins(TEdges margins)
{
    margins_ = margins;
    if (parent_) parent_->Realign();
}

void TWinControl::SetPadding(TEdges padding)
{
    padding_ = padding;
    // Padding moves the children and not the control itself, hence its own Realign rather than the
    // parent's.
    Realign();
}

void TWinControl::SetScaled(bool scaled)
{
    scaled_ = scaled;
    if (parent_) parent_->Realign();
}

void TWinControl::SetTabStop(bool tabStop)
{
    // Remembered for CreateHandle; a window that exists is changed in place.
    tabStop_ = tabStop;
    if (!handle_) return;
    const LONG_PTR style = GetWindowLongPtrW(handle_, GWL_STYLE);
    SetWindowLongPtrW(handle_, GWL_STYLE, tabStop ? style | WS_TABSTOP : style & ~static_cast<LONG_PTR>(WS_TABSTOP));
}

TWinControl* TWinControl::FindControl(HWND window)
{
    // One character more than the name and its terminator need: a longer class name such as
    // "VornettaWindow2" would otherwise be cut to 14 characters and compare equal. The class is
    // checked because the user data of other windows may hold anything.
    wchar_t className[std::size(kWindowClass) + 1]{};
    if (!window || GetClassNameW(window, className, static_cast<int>(std::size(className))) == 0) return nullptr;
    return std::wstring_view(className) == kWindowClass ? ControlOf(window) : nullptr;
}

void TWinControl::SetVisible(bool visible)
{
    // Nothing to show, hide or lay out again (the form's accent line is set at every activation).
    if (visible == visible_) return;
    if (graphic_) Invalidate();
    visible_ = visible;
    if (handle_ && parent_) ShowWindow(handle_, ShownInParentWindow() ? SW_SHOWNA : SW_HIDE);
    if (graphic_) ShowChildWindows();
    if (parent_) parent_->Realign();
}

void TWinControl::ShowChildWindows()
{
    for (auto* child : controls_) {
        if (child->graphic_) {
            child->ShowChildWindows();
        } else if (child->handle_) {
            ShowWindow(child->handle_, child->ShownInParentWindow() ? SW_SHOWNA : SW_HIDE);
        }
    }
}

void TWinControl::SetColor(std::optional<Color> color)
{
    color_ = color;
    Invalidate();
}

Color TWinControl::BackgroundColor() const
{
    // Only the designed colour is converted, and once: what comes back from a parent is already a
    // colour as shown.
    if (color_) return SurfaceColor(*color_);
    return parent_ ? parent_->BackgroundColor() : SurfaceColor(SystemColor(COLOR_BTNFACE));
}

void TWinControl::ApplyColorMode()
{
    if (!handle_ && !graphic_) return;
    if (handle_) ColorModeChanged();
    for (auto* child : controls_) child->ApplyColorMode();
}

void TWinControl::SetCaption(std::wstring_view caption)
{
    caption_ = caption;
    if (handle_) {
        SetWindowTextW(handle_, caption_.c_str());
        Invalidate();
    }
}

int TWinControl::Dpi() const
{
    return parent_ ? parent_->Dpi() : DpiForWindow(handle_);
}

int TWinControl::Scale(int value) const
{
    return ScaleForDpi(value, Dpi());
}

HFONT TWinControl::Font() const
{
    return parent_ ? parent_->Font() : nullptr;
}

void TWinControl::Invalidate()
{
    if (handle_) InvalidateRect(handle_, nullptr, TRUE);
    if (!graphic_) return;
    if (const TWinControl* host = WindowedParent(); host && host->handle_) InvalidateRect(host->handle_, &placed_, FALSE);
}

void TWinControl::PaintGraphicControls(HDC dc)
{
    for (auto* child : controls_) {
        if (!child->graphic_ || !child->visible_) continue;
        const RECT& place = child->placed_;
        const int saved = SaveDC(dc);
        OffsetViewportOrgEx(dc, place.left, place.top, nullptr);
        const RECT client{0, 0, place.right - place.left, place.bottom - place.top};
        IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
        child->Paint(dc, client);
        RestoreDC(dc, saved);
        child->PaintGraphicControls(dc);
    }
}

TWinControl* TWinControl::GraphicAt(POINT point) const
{
    for (auto* child : controls_) {
        if (!child->graphic_ || !child->visible_ || !PtInRect(&child->placed_, point)) continue;
        if (child->controls_.empty()) return child;
        // A container's own background takes no click.
        if (TWinControl* inner = child->GraphicAt(point)) return inner;
    }
    return nullptr;
}

void TWinControl::ScaleChanged()
{
    if (handle_) {
        if (const HFONT font = Font()) SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    // Children take their new fonts before Realign asks them again for a width decided by content.
    for (auto* child : controls_) child->ScaleChanged();
    Realign();
    Invalidate();
}

void TWinControl::Place(const RECT& pixels)
{
    if (graphic_) {
        if (!EqualRect(&placed_, &pixels)) {
            Invalidate();
            placed_ = pixels;
            Invalidate();
        }
        // A container's children lie within its place, in the same window.
        if (!controls_.empty()) Realign();
        return;
    }
    placed_ = pixels;
    if (handle_)
        SetWindowPos(handle_, nullptr, pixels.left, pixels.top, pixels.right - pixels.left,
                     pixels.bottom - pixels.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Lays the children out as a form designer would: top, bottom, left and right aligned ones along
// the edges in their order, the client-aligned one in what is left, the others where they are.
void TWinControl::Realign()
{
    RECT area;
    if (graphic_) {
        const TWinControl* host = WindowedParent();
        if (!host || !host->handle_) return;
        area = placed_;
    } else {
        if (!handle_) return;
        GetClientRect(handle_, &area);
    }
    area.left += Scale(padding_.Left);
    area.top += Scale(padding_.Top);
    area.right -= Scale(padding_.Right);
    area.bottom -= Scale(padding_.Bottom);

    for (const TAlign pass : {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient}) {
        for (auto* child : controls_) {
            if (child->align_ != pass || !child->visible_) continue;
            const TEdges m{Scale(child->margins_.Left), Scale(child->margins_.Top), Scale(child->margins_.Right),
                           Scale(child->margins_.Bottom)};
            const int width = child->scaled_ ? Scale(child->Width()) : child->Width();
            const int height = child->scaled_ ? Scale(child->Height()) : child->Height();
            RECT place{area.left + m.Left, area.top + m.Top, area.right - m.Right, area.bottom - m.Bottom};
            switch (pass) {
            case TAlign::alTop:
                place.bottom = place.top + height;
                area.top = place.bottom + m.Bottom;
                break;
            case TAlign::alBottom:
                place.top = place.bottom - height;
                area.bottom = place.top - m.Top;
                break;
            case TAlign::alLeft:
                place.right = place.left + child->ContentWidth(place.bottom - place.top).value_or(width);
                area.left = place.right + m.Right;
                break;
            case TAlign::alRight:
                place.left = place.right - child->ContentWidth(place.bottom - place.top).value_or(width);
                area.right = place.left - m.Left;
                break;
            default:
                break;
            }
            child->Place(place);
        }
    }
    for (auto* child : controls_) {
        if (child->align_ != TAlign::alNone) continue;
        const RECT& b = child->bounds_;
        RECT place = child->scaled_ ? RECT{Scale(b.left), Scale(b.top), Scale(b.right), Scale(b.bottom)} : b;
        // A graphic container's own place is where its children's bounds start.
        if (graphic_) OffsetRect(&place, placed_.left, placed_.top);
        if (const auto width = child->ContentWidth(place.bottom - place.top)) place.right = place.left + *width;
        child->Place(place);
    }
}

}  // namespace vornetta
