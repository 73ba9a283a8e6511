/*
 * Picks the colour mode and derives dark colours from light ones. DarkButtonAttributes passes each
 * colour of a button through DarkColor, then has ReadableColor adjust the text until ContrastRatio
 * is high enough against what lies under it. The functions keep no state and work on copies.
 */
#include "core/color_mode.h"

#include <algorithm>
#include <cmath>

namespace vornetta {
namespace {

constexpr Color kWhite = Color::Rgb(255, 255, 255);
constexpr Color kBlack = Color::Rgb(0, 0, 0);
// Channels no further apart than this read as grey.
constexpr int kGreyTolerance = 24;

double Linear(std::uint8_t channel)
{
    const double c = channel / 255.0;
    // The sRGB curve: a straight line near black, a power above it. Luminance has to be summed
    // from these linear values, not from the raw channels.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

std::uint8_t TurnOver(std::uint8_t channel)
{
    const int base = kDarkSurface.Red();
    // White gives 32 and black 32 + 223 = 255; adding 127 rounds to the nearest. Red stands for
    // all channels because the dark surface is a grey.
    return static_cast<std::uint8_t>(base + ((255 - channel) * (255 - base) + 127) / 255);
}

std::uint8_t Towards(std::uint8_t channel, std::uint8_t target, int percent)
{
    // Integer division cuts towards zero, so the 50 takes the sign of the move: from 10 to 0 at 5
    // percent is (-50 - 50) / 100 = -1, giving 9.
    return static_cast<std::uint8_t>(channel + ((target - channel) * percent + (target >= channel ? 50 : -50)) / 100);
}

Color Mix(Color from, Color to, int percent)
{
    return Color::Rgb(Towards(from.Red(), to.Red(), percent), Towards(from.Green(), to.Green(), percent),
                      Towards(from.Blue(), to.Blue(), percent));
}

}  // namespace

ColorMode ColorModeOf(bool highContrast, std::uint32_t appsUseLightTheme)
{
    if (highContrast) return ColorMode::HighContrast;
    return appsUseLightTheme == 0 ? ColorMode::Dark : ColorMode::Light;
}

double RelativeLuminance(Color color)
{
    return 0.2126 * Linear(color.Red()) + 0.7152 * Linear(color.Green()) + 0.0722 * Linear(color.Blue());
}

double ContrastRatio(Color a, Color b)
{
    const double first = RelativeLuminance(a);
    const double second = RelativeLuminance(b);
    // Dividing the lighter by the darker makes the argument order irrelevant, and the 0.05 keeps
    // black from dividing by zero.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

bool HasHue(Color color)
{
    const auto [low, high] = std::minmax({color.Red(), color.Green(), color.Blue()});
    // The accent (61, 132, 221) spreads over 160 and has a hue; (110, 115, 125) spreads over 15
    // and is a grey.
    return high - low > kGreyTolerance;
}

Color DarkColor(Color light)
{
    if (HasHue(light)) return light;
    return Color::Rgb(TurnOver(light.Red()), TurnOver(light.Green()), TurnOver(light.Blue()));
}

Color ReadableColor(Color text, Color background)
{
    for (const Color target : {kWhite, kBlack}) {
        // Starts at 0 percent, so text that already reads comes back unchanged. Text (32, 32, 32)
        // on the accent reaches about 4.3 and white only about 3.8, so the pass towards black
        // decides, stopping at 15 percent with (27, 27, 27).
        for (int percent = 0; percent <= 100; percent += 5) {
            const Color moved = Mix(text, target, percent);
            if (ContrastRatio(moved, background) >= kReadableContrast) return moved;
        }
    }
    return ContrastRatio(kWhite, background) >= ContrastRatio(kBlack, background) ? kWhite : kBlack;
}

ButtonStateAttributes DarkButtonAttributes(const ButtonStateAttributes& light, Color background)
{
    ButtonStateAttributes dark = light;
    for (std::size_t state = 0; state < dark.size(); ++state) {
        auto& look = dark[state];
        look.ButtonColor = DarkColor(look.ButtonColor);
        look.BorderColor = DarkColor(look.BorderColor);
        look.FontColor = DarkColor(look.FontColor);
        // Disabled text keeps its turned-over grey, so it can stay faint.
        if (state == static_cast<std::size_t>(ButtonState::Disabled)) continue;
        // Uses the fill already darkened above, so this has to come after that step. The
        // background is taken as given and should be the dark one.
        const Color under = look.ButtonDrawStyle == TButtonDrawStyle::btnSolid ? look.ButtonColor : background;
        look.FontColor = ReadableColor(look.FontColor, under);
    }
    return dark;
}

}  // namespace vornetta
