#pragma once
// Icons as icon files (.ico) in memory.

#include <windows.h>

#include <cstddef>
#include <vector>

namespace vornetta {

// The icon as a one-image .ico file: 32 bits per pixel with its mask, or 1 bit for a
// monochrome icon. Empty when the icon's bitmaps cannot be read.
std::vector<std::byte> SaveIconFile(HICON icon);

}  // namespace vornetta
