#pragma once
// What window tests need: pumping messages, and reading back the pixels a user would see.

#include <windows.h>

#include <cstdint>
#include <vector>

#include "core/button_styles.h"

namespace vornetta::testing_support {

void PumpMessages();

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
    // The contrast of text in the rectangle with its background: the pixel that stands out most
    // from the background is the body of a letter. 1 where the rectangle is all one colour.
    double TextContrast(const RECT& area) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;  // 0x00RRGGBB, top-down
};

}  // namespace vornetta::testing_support
