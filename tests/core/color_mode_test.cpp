/*
 * Checks how colours are chosen for the light, dark and high contrast looks. The mode choice and
 * the contrast ratio are pinned first, because the ReadableColor and button tests rely on that
 * ratio to judge their results. DarkColor and ReadableColor follow, and at the end a whole button
 * family is turned dark and measured the same way. kDarkSurface is the dark background throughout,
 * and kReadableContrast is the lowest ratio accepted.
 */
#include "core/color_mode.h"

#include <gtest/gtest.h>

#include "registered_button_family.h"

namespace vornetta {
namespace {

constexpr Color kWhite = Color::Rgb(255, 255, 255);
constexpr Color kBlack = Color::Rgb(0, 0, 0);

TEST(ColorModeTest, HighContrastWinsAndOnlyZeroIsDark)
{
    struct Case {
        bool highContrast;
        std::uint32_t appsUseLightTheme;
        ColorMode mode;
    };
    // High contrast is decided first, so the theme value no longer matters. Otherwise 0 alone
    // means dark, and odd values such as 2 or 0xFFFFFFFF count as light.
    for (const Case& c : {Case{false, 1, ColorMode::Light}, Case{false, 0, ColorMode::Dark},
                          Case{false, 2, ColorMode::Light}, Case{false, 0xFFFFFFFF, ColorMode::Light},
                          Case{true, 0, ColorMode::HighContrast}, Case{true, 1, ColorMode::HighContrast}})
        EXPECT_EQ(ColorModeOf(c.highContrast, c.appsUseLightTheme), c.mode) << c.highContrast << " " << c.appsUseLightTheme;
}

TEST(ColorModeTest, ContrastIsWcagsRatio)
{
    // White has luminance 1 and black 0, so the ratio is (1 + 0.05) / (0 + 0.05) = 21. Swapping
    // the arguments must not change it.
    EXPECT_NEAR(ContrastRatio(kBlack, kWhite), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(kWhite, kBlack), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(kAccentColor, kAccentColor), 1.0, 1e-9);
    // #767676 is the lightest grey that passes AA on white.
    EXPECT_NEAR(ContrastRatio(Color::Rgb(0x76, 0x76, 0x76), kWhite), 4.54, 0.01);
    // One step lighter gives about 4.48, so the threshold must lie above that.
    EXPECT_LT(ContrastRatio(Color::Rgb(0x77, 0x77, 0x77), kWhite), kReadableContrast);
}

TEST(ColorModeTest, GreysTurnOverAndHuesStay)
{
    EXPECT_EQ(DarkColor(kWhite), kDarkSurface);
    EXPECT_EQ(DarkColor(kBlack), kWhite);
    EXPECT_EQ(DarkColor(kAccentColor), kAccentColor);
    EXPECT_EQ(DarkColor(Color::Rgb(255, 0, 0)), Color::Rgb(255, 0, 0));
    // A lighter grey of the light look is a darker one of the dark look.
    const Color face = DarkColor(Color::Rgb(240, 240, 240));
    const Color silver = DarkColor(Color::Rgb(192, 192, 192));
    // Strict comparisons keep the surface, a 240 face and a 192 silver apart, so edges drawn
    // between them stay visible.
    EXPECT_LT(kDarkSurface.Red(), face.Red());
    EXPECT_LT(face.Red(), silver.Red());
    EXPECT_EQ(face.Red(), face.Green());
    EXPECT_EQ(face.Red(), face.Blue());
}

TEST(ColorModeTest, ReadableColorKeepsWhatReadsAndMovesWhatDoesNot)
{
    EXPECT_EQ(ReadableColor(kWhite, kDarkSurface), kWhite);
    EXPECT_EQ(ReadableColor(kBlack, kWhite), kBlack);
    struct Case {
        Color text;
        Color background;
    };
    for (const Case& c : {Case{Color::Rgb(0, 0, 255), kDarkSurface},      // a link
                          Case{Color::Rgb(255, 0, 0), kDarkSurface},      // the notice
                          Case{kAccentColor, kDarkSurface},               // the About box's link
                          Case{Color::Rgb(128, 128, 128), kDarkSurface},  // grey text
                          Case{kWhite, kAccentColor},                     // a solid button
                          Case{kDarkSurface, kDarkSurface}}) {
        // The last pair has text equal to its background, ratio 1, so there is no difference to
        // build on and the text still has to move away.
        const Color readable = ReadableColor(c.text, c.background);
        EXPECT_GE(ContrastRatio(readable, c.background), kReadableContrast) << std::hex << c.text.value;
    }
    // The notice stays red, lightened only as far as it must be.
    const Color notice = ReadableColor(Color::Rgb(255, 0, 0), kDarkSurface);
    // Red stays full, so the lightening comes from the other channels; the bound on green catches
    // a jump towards white.
    EXPECT_EQ(notice.Red(), 255);
    EXPECT_LT(notice.Green(), 128);
}

TEST(ColorModeTest, TheDarkFamilyKeepsItsShapesAndAccentAndEveryCaptionReads)
{
    const test::RegisteredButtonFamily registered;
    for (const wchar_t* appearance : {L"Normal", L"Header", L"Outline"}) {
        const auto light = StyledButtonAttributes(L"Tessarin", L"", appearance);
        const auto dark = DarkButtonAttributes(light, kDarkSurface);
        // Both arrays are indexed by the same state, so DarkButtonAttributes must keep the order
        // of the states.
        for (std::size_t state = 0; state < dark.size(); ++state) {
            const auto& was = light[state];
            const auto& look = dark[state];
            EXPECT_EQ(look.ButtonDrawStyle, was.ButtonDrawStyle);
            EXPECT_EQ(look.BorderDrawStyle, was.BorderDrawStyle);
            EXPECT_EQ(look.BorderWidth, was.BorderWidth);
            EXPECT_EQ(look.DrawType, was.DrawType);
            EXPECT_EQ(look.FontStyle, was.FontStyle);
            if (was.ButtonColor == kAccentColor) {
                EXPECT_EQ(look.ButtonColor, kAccentColor);
            } else if (was.ButtonColor == kWhite) {
                EXPECT_EQ(look.ButtonColor, kDarkSurface);
            }
            // Disabled captions are exempt from the contrast rule only; their shapes and fill were
            // already compared above.
            if (state == static_cast<std::size_t>(ButtonState::Disabled)) continue;
            // Only a solid button paints its own fill behind the caption; with other draw styles
            // the caption is measured against the surface.
            const Color under = look.ButtonDrawStyle == TButtonDrawStyle::btnSolid ? look.ButtonColor : kDarkSurface;
            EXPECT_GE(ContrastRatio(look.FontColor, under), kReadableContrast) << appearance << " state " << state;
        }
    }
}

}  // namespace
}  // namespace vornetta
