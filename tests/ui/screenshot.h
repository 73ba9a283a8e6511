#pragma once
// Screenshots of windows for people to look at, written as PNG files to build/screenshots.

#include <windows.h>

#include <string>

namespace vornetta::testing_support {

// The folder build/screenshots beside the build tree of the test program, created if missing.
std::wstring ScreenshotFolder();

// Saves the window as it is on screen, frame included; false when nothing could be written.
bool SaveScreenshot(HWND window, const std::wstring& fileName);

}  // namespace vornetta::testing_support
