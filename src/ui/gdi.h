#pragma once
// Owners for GDI objects and image lists, and a scope that selects an object into a device context.

#include <windows.h>
#include <commctrl.h>

#include "win/unique_handle.h"

namespace vornetta {

template <class Object>
using UniqueGdiObject = UniqueHandle<ClosedBy<Object, &DeleteObject>>;
using UniqueFont = UniqueGdiObject<HFONT>;
using UniqueBrush = UniqueGdiObject<HBRUSH>;
using UniquePen = UniqueGdiObject<HPEN>;
using UniqueMemoryDC = UniqueHandle<ClosedBy<HDC, &DeleteDC>>;

using UniqueImageList = UniqueHandle<ClosedBy<HIMAGELIST, &ImageList_Destroy>>;

class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~SelectedObject() { SelectObject(dc_, previous_); }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// Drawing meant for target within area goes to a bitmap first and reaches the screen in one copy
// when the scope ends, so no half-drawn state is ever seen. Without memory for the bitmap it
// draws on target directly.
class BufferedDC {
public:
    BufferedDC(HDC target, const RECT& area)
        : target_(target), area_(area), memory_(CreateCompatibleDC(target)),
          bitmap_(CreateCompatibleBitmap(target, area.right - area.left, area.bottom - area.top))
    {
        if (!memory_ || !bitmap_) return;
        previous_ = SelectObject(memory_.get(), bitmap_.get());
        // In a mirrored window the buffer is drawn mirrored as well, and copied as it is.
        mirrored_ = (GetLayout(target) & LAYOUT_RTL) != 0;
        if (mirrored_) SetLayout(memory_.get(), LAYOUT_RTL);
        SetViewportOrgEx(memory_.get(), -area.left, -area.top, nullptr);
    }
    ~BufferedDC()
    {
        if (!previous_) return;
        SetViewportOrgEx(memory_.get(), 0, 0, nullptr);
        if (!mirrored_) {
            BitBlt(target_, area_.left, area_.top, area_.right - area_.left, area_.bottom - area_.top, memory_.get(),
                   0, 0, SRCCOPY);
        } else {
            // The buffer holds the pixels as the screen shows them: copied pixel for pixel, to
            // where the area lies on the device.
            RECT client{};
            GetClientRect(WindowFromDC(target_), &client);
            const DWORD layout = GetLayout(target_);
            SetLayout(target_, 0);
            SetLayout(memory_.get(), 0);
            BitBlt(target_, client.right - area_.right, area_.top, area_.right - area_.left, area_.bottom - area_.top,
                   memory_.get(), 0, 0, SRCCOPY);
            SetLayout(target_, layout);
        }
        SelectObject(memory_.get(), previous_);
    }
    BufferedDC(const BufferedDC&) = delete;
    BufferedDC& operator=(const BufferedDC&) = delete;

    HDC get() const { return previous_ ? memory_.get() : target_; }

private:
    HDC target_;
    RECT area_;
    UniqueMemoryDC memory_;
    UniqueBitmap bitmap_;
    HGDIOBJ previous_ = nullptr;
    bool mirrored_ = false;
};

}  // namespace vornetta
