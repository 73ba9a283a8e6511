#pragma once
// What window tests need: pumping messages, and reading back the pixels a user would see.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "core/button_styles.h"

namespace vornetta::testing_support {

void PumpMessages();

// The windows within parent, at any depth, in the order Windows keeps them.
std::vector<HWND> ChildWindows(HWND parent);

// A key pressed on the window that has the keyboard focus, taken through the program's own
// message handling (dialog keys included), and what it set off handled.
void PressKey(WORD key);

// Pumps messages until the condition holds or two seconds have passed; answers the condition.
template <class Condition>
bool WaitUntil(Condition condition)
{
    for (int i = 0; i < 100 && !condition(); ++i) PumpMessages();
    PumpMessages();
    return condition();
}

// The window's client area as it is on screen now.
class Capture {
public:
    // Window: the window, redrawn first, read through its own device context. Screen: what the
    // screen shows there, as for a window of another process. ScreenFrame: the same with the
    // window's frame and title bar, in coordinates from the window's top left corner.
    enum class Source { Window, Screen, ScreenFrame };
    explicit Capture(HWND window, Source source = Source::Window);
    int Width() const { return width_; }
    int Height() const { return height_; }
    Color At(int x, int y) const;
    // How many pixels of the rectangle lie within tolerance of colour (per channel).
    int CountNear(const RECT& area, Color color, int tolerance) const;
    // The colour most pixels of the rectangle have: what text there is drawn on.
    Color Background(const RECT& area) const;
    // The colour of the one text drawn in the rectangle: the colour most of its pixels have is
    // the background, every other pixel is ink, and the ink's most common colour is the text's
    // own (smoothed edges of letters vary, their bodies do not). None where nothing is drawn. The
    // rectangle should hold that text alone: a border or a focus rectangle in it is ink too.
    std::optional<Color> Ink(const RECT& area) const;
    // The contrast of that text with what it is drawn on; 1 where nothing is drawn.
    double TextContrast(const RECT& area) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;  // 0x00RRGGBB, top-down
};

// Where a control draws its caption within place (a rectangle in the same coordinates), measured
// with the control's own font: format says how the control aligns it (DT_LEFT, DT_CENTER or
// DT_RIGHT; DT_TOP or DT_VCENTER), and a pixel is added on each side for the letters' smoothing.
RECT CaptionPlace(HWND control, const RECT& place, UINT format);

// A child window's rectangle in its parent's client coordinates.
RECT ChildPlace(HWND parent, HWND child);
// Where a button drawn by the toolkit or by Windows shows its caption: centred in it; in its
// parent's client coordinates.
RECT ButtonCaptionPlace(HWND parent, HWND button);

}  // namespace vornetta::testing_support
