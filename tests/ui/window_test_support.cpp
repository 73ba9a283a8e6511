/*
 * Drives real windows and reads their pixels back, so that a test can check what was drawn. A
 * Capture copies the pixels once, in its constructor, and does not follow later changes, so
 * messages that alter the window should be pumped first. The colour queries read that copy through
 * At, which accepts coordinates outside the picture. CaptionPlace and ButtonCaptionPlace yield
 * rectangles for those queries, which fit if the place they start from is in the capture's
 * coordinates.
 */
#include "window_test_support.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "core/color_mode.h"
#include "ui/form.h"

namespace vornetta::testing_support {

void PumpMessages()
{
    // Twice, so that what the first round posts or invalidates is handled too.
    for (int round = 0; round < 2; ++round) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // Gives timers and other threads time to post something for the next round. With two
        // pauses a call takes about 20 ms, which is what turns the 100 tries of WaitUntil into two
        // seconds.
        Sleep(10);
    }
}

std::vector<HWND> ChildWindows(HWND parent)
{
    std::vector<HWND> children;
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM found) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(found)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&children));
    return children;
}

void PressKey(WORD key)
{
    MSG message{};
    message.hwnd = GetFocus();
    message.message = WM_KEYDOWN;
    message.wParam = key;
    message.lParam = 1;
    ProcessMessage(message);
    PumpMessages();
}

Capture::Capture(HWND window, Source source)
{
    // RDW_UPDATENOW paints before the call returns, so the copy below gets finished pixels. The
    // screen sources skip this, as they are to show what is there already.
    if (source == Source::Window)
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT client;
    GetClientRect(window, &client);
    RECT frame{};
    GetWindowRect(window, &frame);
    const bool withFrame = source == Source::ScreenFrame;
    width_ = withFrame ? frame.right - frame.left : client.right;
    height_ = withFrame ? frame.bottom - frame.top : client.bottom;
    pixels_.resize(static_cast<std::size_t>(width_) * height_);

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width_;
    // A negative height makes row 0 the top one, as At expects. At 32 bits a pixel the rows have
    // no padding, so the bits can be copied in one run.
    info.bmiHeader.biHeight = -height_;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    // Without a window GetDC gives the whole screen, so origin then has to be in screen
    // coordinates.
    const HWND dcWindow = source == Source::Window ? window : nullptr;
    POINT origin{0, 0};
    if (source == Source::Screen) {
        // The left of the client area on the screen: in a mirrored window the client origin is
        // its right edge.
        POINT corners[2]{{0, 0}, {client.right, 0}};
        MapWindowPoints(window, nullptr, corners, 2);
        origin = {std::min(corners[0].x, corners[1].x), corners[0].y};
    }
    if (withFrame) origin = {frame.left, frame.top};
    const HDC windowDc = GetDC(dcWindow);
    const HDC memory = CreateCompatibleDC(windowDc);
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width_, height_, windowDc, origin.x, origin.y, SRCCOPY);
    // GDI may batch its drawing; without the flush the bits could be read before BitBlt has
    // written them.
    GdiFlush();
    std::copy_n(static_cast<const std::uint32_t*>(bits), pixels_.size(), pixels_.begin());
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(dcWindow, windowDc);
}

Color Capture::Background(const RECT& area) const
{
    std::map<std::uint32_t, int> counts;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) ++counts[At(x, y).value];
    // On a tie the first maximum wins, which is the lowest colour value because the map is
    // ordered. An empty rectangle leaves no counts and gives a default Color.
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == counts.end() ? Color{} : Color{most->first};
}

std::optional<Color> Capture::Ink(const RECT& area) const
{
    const Color background = Background(area);
    std::map<std::uint32_t, int> ink;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (const Color c = At(x, y); c != background) ++ink[c.value];
        }
    }
    const auto most = std::max_element(ink.begin(), ink.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    if (most == ink.end()) return std::nullopt;
    return Color{most->first};
}

double Capture::TextContrast(const RECT& area) const
{
    const std::optional<Color> ink = Ink(area);
    return ink ? ContrastRatio(*ink, Background(area)) : 1;
}

Color Capture::At(int x, int y) const
{
    // An area may reach past the edge: such points get this value, and Background and Ink count it
    // like a colour of its own.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color{0xFFFFFFFF};
    const std::uint32_t p = pixels_[static_cast<std::size_t>(y) * width_ + x];
    return Color::Rgb(static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p));
}

int Capture::CountNear(const RECT& area, Color color, int tolerance) const
{
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const Color c = At(x, y);
            if (std::abs(c.Red() - color.Red()) <= tolerance && std::abs(c.Green() - color.Green()) <= tolerance &&
                std::abs(c.Blue() - color.Blue()) <= tolerance)
                ++count;
        }
    }
    return count;
}

RECT CaptionPlace(HWND control, const RECT& place, UINT format)
{
    const int length = GetWindowTextLengthW(control);
    std::wstring caption(static_cast<std::size_t>(length) + 1, L'\0');
    caption.resize(static_cast<std::size_t>(GetWindowTextW(control, caption.data(), length + 1)));
    RECT text{0, 0, place.right - place.left, place.bottom - place.top};
    const HDC dc = GetDC(control);
    const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    const int width = text.right - text.left;
    const int height = text.bottom - text.top;
    // DT_LEFT and DT_TOP are zero and cannot be tested for, so they are the cases left over. A
    // caption 40 wide in a place from 10 to 110 starts at (10 + 110 - 40) / 2 = 40; with the added
    // pixels the result runs from 39 to 81.
    const int left = format & DT_CENTER  ? (place.left + place.right - width) / 2
                     : format & DT_RIGHT ? place.right - width
                                         : place.left;
    const int top = format & DT_VCENTER ? (place.top + place.bottom - height) / 2 : place.top;
    return {left - 1, top - 1, left + width + 1, top + height + 1};
}

RECT ChildPlace(HWND parent, HWND child)
{
    RECT rect{};
    GetWindowRect(child, &rect);
    // The RECT is passed as its two corner points. Given exactly two, Windows keeps left below
    // right even when one of the windows is mirrored.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

RECT ButtonCaptionPlace(HWND parent, HWND button)
{
    return CaptionPlace(button, ChildPlace(parent, button), DT_CENTER | DT_VCENTER);
}

}  // namespace vornetta::testing_support
