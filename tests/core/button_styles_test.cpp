/*
 * Checks the colours a button family gives to the five states of a button, from the colour
 * arithmetic up to the lookup by family name. The expected looks are written out as a table and
 * compared state by state with what the family fills in. The registry test then shows that buttons
 * get those same attributes while the family is registered and plain defaults otherwise. It starts
 * by expecting an empty registry, so another test in the same process must not leave a family
 * registered.
 */
#include "core/button_styles.h"

#include <gtest/gtest.h>

#include <optional>

#include "registered_button_family.h"

namespace vornetta {
namespace {

constexpr Color kAccent = Color::Rgb(0x3D, 0x84, 0xDD);
// kAccent lightened by 10 percent: each channel moves a tenth of its way to 255. Red goes from 61
// by 19.4 to 80, which is 0x50.
constexpr Color kLightAccent = Color::Rgb(0x50, 0x90, 0xE0);
constexpr Color kWhite = Color::Rgb(255, 255, 255);
constexpr Color kBlack = Color::Rgb(0, 0, 0);
constexpr Color kSilver = Color::Rgb(0xC0, 0xC0, 0xC0);

TEST(ButtonColorsTest, LightenAndGrayScale)
{
    EXPECT_EQ(LightenColor(kAccent, 10), kLightAccent);
    // Lightening comes first and the grey is taken from the result. Halfway to white the accent is
    // 158, 194, 238, which gives the grey 188, or 0xBC.
    EXPECT_EQ(GrayScale(LightenColor(kAccent, 50)), Color::Rgb(0xBC, 0xBC, 0xBC));
    EXPECT_EQ(GrayScale(LightenColor(kBlack, 50)), Color::Rgb(0x80, 0x80, 0x80));
    EXPECT_EQ(GrayScale(LightenColor(kAccent, 70)), Color::Rgb(0xD7, 0xD7, 0xD7));
    // 70 percent of 255 is 178.5, rounded up to 179, or 0xB3.
    EXPECT_EQ(GrayScale(LightenColor(kBlack, 70)), Color::Rgb(0xB3, 0xB3, 0xB3));
    EXPECT_EQ(LightenColor(kAccent, 0), kAccent);
    EXPECT_EQ(LightenColor(kAccent, 100), kWhite);
    EXPECT_EQ(LightenColor(Color::Rgb(1, 0, 254), 50), Color::Rgb(128, 128, 255));  // halves go up
    // The channels are weighted: a plain mean of this red would be 85, not 76.
    EXPECT_EQ(GrayScale(Color::Rgb(255, 0, 0)), Color::Rgb(76, 76, 76));
    EXPECT_EQ(GrayScale(kWhite), kWhite);
}

// Expected look of one state. Where a colour is absent, the draw style must not be solid, and the
// colour the set still holds is not compared.
struct Look {
    std::optional<Color> fill;    // none: the fill is not drawn
    std::optional<Color> border;  // none: the border is not drawn
    Color caption;
};

// Besides the look, checks what no state or appearance changes: border width, font style and the
// rounded shape.
void ExpectLook(const TStyledButtonAttributes& set, const Look& look)
{
    // Compares two truths, so a fill drawn without being expected fails just as a missing one
    // does.
    EXPECT_EQ(set.ButtonDrawStyle == TButtonDrawStyle::btnSolid, look.fill.has_value());
    if (look.fill) {
        EXPECT_EQ(set.ButtonColor, *look.fill);
    }
    EXPECT_EQ(set.BorderDrawStyle == TBorderDrawStyle::brdSolid, look.border.has_value());
    if (look.border) {
        EXPECT_EQ(set.BorderColor, *look.border);
    }
    EXPECT_EQ(set.FontColor, look.caption);
    EXPECT_EQ(set.BorderWidth, 0);
    EXPECT_EQ(set.FontStyle, TFontStyles{});
    EXPECT_EQ(set.DrawType, TButtonDrawType::btRoundRect);
}

// Fills five value-initialised sets through a family made for this call, so nothing carries over
// from one call to the next. The order of the sets is the order of the looks in the table below.
ButtonStateAttributes Update(std::wstring_view appearance)
{
    ButtonStateAttributes sets{};
    TTessarinButtonStyles().UpdateAttributes(L"Tessarin", L"Primary", appearance, sets[0], sets[1], sets[2], sets[3],
                                             sets[4]);
    return sets;
}

TEST(TessarinButtonStylesTest, EveryStateOfEveryAppearance)
{
    // These four are the greys from the arithmetic test: accent and black lightened by 50 for
    // Header and by 70 for Outline, so a disabled Outline button is paler.
    const Color headerGrey = Color::Rgb(0xBC, 0xBC, 0xBC);
    const Color headerCaption = Color::Rgb(0x80, 0x80, 0x80);
    const Color outlineGrey = Color::Rgb(0xD7, 0xD7, 0xD7);
    const Color outlineCaption = Color::Rgb(0xB3, 0xB3, 0xB3);
    struct Case {
        std::wstring_view appearance;
        std::array<Look, 5> looks;  // Normal, Pressed, Selected, Hot, Disabled
    };
    // Normal is filled in all five states and Outline is bordered in all five. Header has a border
    // at rest and when disabled, and swaps it for a fill in the three states between.
    const Case cases[] = {
        {L"Normal",
         {{{kAccent, kAccent, kWhite},
           {kAccent, kAccent, kWhite},
           {kAccent, kAccent, kWhite},
           {kLightAccent, kAccent, kWhite},
           {kWhite, kSilver, kSilver}}}},
        {L"Header",
         {{{std::nullopt, kBlack, kBlack},
           {kAccent, std::nullopt, kWhite},
           {kLightAccent, std::nullopt, kWhite},
           {kAccent, std::nullopt, kWhite},
           {std::nullopt, headerGrey, headerCaption}}}},
        {L"Outline",
         {{{std::nullopt, kAccent, kBlack},
           {kAccent, kAccent, kWhite},
           {kLightAccent, kAccent, kWhite},
           {kLightAccent, kAccent, kWhite},
           {std::nullopt, outlineGrey, outlineCaption}}}},
    };
    for (const auto& c : cases) {
        const auto sets = Update(c.appearance);
        for (std::size_t state = 0; state < sets.size(); ++state) {
            // Without the trace a failure inside ExpectLook would not say which cell of the table
            // it belongs to.
            SCOPED_TRACE(testing::Message() << "appearance " << testing::PrintToString(std::wstring(c.appearance))
                                            << ", state " << state);
            ExpectLook(sets[state], c.looks[state]);
        }
    }
    // The colours a set holds while its fill or border is not drawn.
    EXPECT_EQ(Update(L"Header")[0].ButtonColor, kWhite);
    EXPECT_EQ(Update(L"Header")[3].BorderColor, kAccent);
    EXPECT_EQ(Update(L"Outline")[4].ButtonColor, kAccent);
}

TEST(TessarinButtonStylesTest, AppearanceNamesIgnoreAsciiCaseAndUnknownOnesLookNormal)
{
    EXPECT_EQ(Update(L"header"), Update(L"Header"));
    EXPECT_EQ(Update(L"OUTLINE"), Update(L"Outline"));
    // Near misses: empty, one letter too many, a class name instead of an appearance, and a
    // non-ASCII letter in front. They fall back to Normal without an error.
    for (std::wstring_view other : {L"", L"Headers", L"Primary", L"\u0130Header"}) {
        EXPECT_EQ(Update(other), Update(L"Normal"));
    }
    // Guards the comparisons above: they would also pass if the appearances all looked alike.
    EXPECT_NE(Update(L"Header"), Update(L"Normal"));
}

TEST(TessarinButtonStylesTest, NamesAndDefaultStyle)
{
    const TTessarinButtonStyles family;
    EXPECT_EQ(family.GetButtonFamilyName(), L"Tessarin");
    EXPECT_EQ(family.GetButtonClasses(), std::vector<std::wstring>{L"Primary"});
    EXPECT_EQ(family.GetButtonAppearances(), (std::vector<std::wstring>{L"Normal", L"Header", L"Outline"}));
    // Includes values that are no standard dialog result, negative and large; the style is the
    // same for them.
    for (const int modalResult : {0, 1, 2, 6, 7, -1, 1000}) {
        const auto style = family.GetStyleByModalResult(modalResult);
        EXPECT_EQ(style.StyleClass, L"Primary");
        EXPECT_EQ(style.StyleAppearance, L"Normal");
    }
}

// Buttons find a family while it is registered, and the defaults before and after.
TEST(ButtonFamilyRegistryTest, ButtonsFindTheirFamilyByName)
{
    EXPECT_EQ(FindButtonFamily(L"Tessarin"), nullptr);
    EXPECT_EQ(StyledButtonAttributes(L"Tessarin", L"Primary", L"Outline"), ButtonStateAttributes{});
    {
        // Registers the family for the life of this object. The checks after the block rely on its
        // end taking the family out again.
        const test::RegisteredButtonFamily registered;
        // Lower case on purpose: the family name is found ignoring case.
        ASSERT_NE(FindButtonFamily(L"tessarin"), nullptr);
        EXPECT_EQ(FindButtonFamily(L"Other"), nullptr);
        EXPECT_EQ(StyledButtonAttributes(L"Tessarin", L"Primary", L"Outline"), Update(L"Outline"));
    }
    EXPECT_EQ(FindButtonFamily(L"Tessarin"), nullptr);
    EXPECT_EQ(StyledButtonAttributes(L"Tessarin", L"Primary", L"Outline"), ButtonStateAttributes{});
}

}  // namespace
}  // namespace vornetta
