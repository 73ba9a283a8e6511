#pragma once
// Owners for GDI objects and a scope that selects one into a device context.

#include <windows.h>

#include "win/unique_handle.h"

namespace vornetta {

template <class Object>
struct GdiObjectTraits {
    using Handle = Object;
    static constexpr Handle kEmpty = nullptr;
    static void Close(Handle object) noexcept { DeleteObject(object); }
};
template <class Object>
using UniqueGdiObject = UniqueHandle<GdiObjectTraits<Object>>;
using UniqueFont = UniqueGdiObject<HFONT>;
using UniqueBrush = UniqueGdiObject<HBRUSH>;
using UniquePen = UniqueGdiObject<HPEN>;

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

}  // namespace vornetta
