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

}  // namespace vornetta
