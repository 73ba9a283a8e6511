#pragma once
// The colour modes a window follows and how the dark look is derived from the light one, which
// is the look every colour of the program is chosen in.

#include <cstdint>

#include "core/button_styles.h"

namespace vornetta {

enum class ColorMode { Light, Dark, HighContrast };

// High contrast wins over the apps setting; AppsUseLightTheme 0 is dark, anything else is light
// (a missing value reads as 1).
ColorMode ColorModeOf(bool highContrast, std::uint32_t appsUseLightTheme);

// WCAG 2 relative luminance, 0 (black) to 1 (white), and the contrast ratio of two colours, 1 to 21.
double RelativeLuminance(Color color);
double ContrastRatio(Color a, Color b);
// What AA asks of normal text.
inline constexpr double kReadableContrast = 4.5;

// A colour whose channels differ enough to have a hue; the others are greys.
bool HasHue(Color color);

// The darkest surface of the dark look: where the light look has white.
inline constexpr Color kDarkSurface = Color::Rgb(0x20, 0x20, 0x20);

// A colour of the light look in the dark one: greys turn over (white to the dark surface, black to
// white, each grey in proportion between), so light surfaces go dark and dark text goes light; a
// colour with a hue (the accent) stays as it is.
Color DarkColor(Color light);
// The colour nearest to text that reads on background at kReadableContrast: text itself when it
// does, else text moved towards white, or towards black where white cannot reach it.
Color ReadableColor(Color text, Color background);
// A button family's five looks in the dark: fills and borders as DarkColor makes them, on
// background where a look has no fill; the text of every state but Disabled made readable on
// what it is drawn on. The shapes, widths and fonts stay, so the family stays recognisable.
ButtonStateAttributes DarkButtonAttributes(const ButtonStateAttributes& light, Color background);

}  // namespace vornetta
