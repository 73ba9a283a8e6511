/*
 * Keeps the list of button families and works out the five state looks of a button from the family
 * it names. StyledButtonAttributes looks the family up by name and lets it overwrite a set of
 * defaults. TTessarinButtonStyles builds the normal look first, copies it to the other four states
 * and then changes only what differs. The list is shared by the register, unregister and find
 * functions, so a family has to be registered before a button naming it gets more than the
 * defaults.
 */
#include "core/button_styles.h"

#include <cmath>

#include "core/text.h"

namespace vornetta {
namespace {

constexpr Color kWhite = Color::Rgb(255, 255, 255);
constexpr Color kBlack = Color::Rgb(0, 0, 0);
constexpr Color kSilver = Color::Rgb(192, 192, 192);

std::vector<std::shared_ptr<IStyledButtonAttributes>>& Families()
{
    // Created on the first call, so a family can be registered even while other static objects are
    // still being set up.
    static std::vector<std::shared_ptr<IStyledButtonAttributes>> families;
    return families;
}

std::uint8_t Lighten(std::uint8_t channel, int percent)
{
    // MulDiv rounding: half away from zero, which for these non-negative values is half up.
    const int numerator = (255 - channel) * percent;
    // Adding 50 before the division rounds to the nearest whole: channel 61 at 10 percent gives
    // (1940 + 50) / 100 = 19, so 80. The percent has to lie in 0 to 100 for the result to fit a
    // byte; 100 gives exactly 255.
    return static_cast<std::uint8_t>(channel + (numerator + 50) / 100);
}

}  // namespace

Color LightenColor(Color color, int percent)
{
    return Color::Rgb(Lighten(color.Red(), percent), Lighten(color.Green(), percent), Lighten(color.Blue(), percent));
}

Color GrayScale(Color color)
{
    // The weights add up to 1, so the rounded sum stays within 0 to 255 and the cast loses
    // nothing.
    const auto y = static_cast<std::uint8_t>(
        std::lround(0.299 * color.Red() + 0.587 * color.Green() + 0.114 * color.Blue()));
    return Color::Rgb(y, y, y);
}

// Family and class are ignored; only the appearance counts. A name other than Header or Outline,
// an empty one included, gets the solid look of the last branch.
void TTessarinButtonStyles::UpdateAttributes(std::wstring_view, std::wstring_view, std::wstring_view appearance,
                                             TStyledButtonAttributes& normal, TStyledButtonAttributes& pressed,
                                             TStyledButtonAttributes& selected, TStyledButtonAttributes& hot,
                                             TStyledButtonAttributes& disabled)
{
    const bool header = EqualsIgnoringAsciiCase(appearance, L"Header");
    const bool outline = EqualsIgnoringAsciiCase(appearance, L"Outline");
    const Color lightAccent = LightenColor(kAccentColor, 10);

    normal.BorderDrawStyle = TBorderDrawStyle::brdSolid;
    normal.BorderWidth = 0;
    normal.FontStyle = {};
    normal.DrawType = TButtonDrawType::btRoundRect;
    if (outline) {
        normal.ButtonDrawStyle = TButtonDrawStyle::btnClear;
        // Not a fill while the style is btnClear, but the pressed look inherits this colour when
        // it turns solid.
        normal.ButtonColor = kAccentColor;
        normal.BorderColor = kAccentColor;
        normal.FontColor = kBlack;
    } else if (header) {
        normal.ButtonDrawStyle = TButtonDrawStyle::btnClear;
        normal.ButtonColor = kWhite;
        normal.BorderColor = kBlack;
        normal.FontColor = kBlack;
    } else {
        normal.ButtonDrawStyle = TButtonDrawStyle::btnSolid;
        normal.ButtonColor = kAccentColor;
        normal.BorderColor = kAccentColor;
        normal.FontColor = kWhite;
    }
    // The copy has to come after normal is complete and before the state changes below, which set
    // only the differences and rely on the rest being inherited.
    pressed = selected = hot = disabled = normal;

    if (outline) {
        pressed.ButtonDrawStyle = TButtonDrawStyle::btnSolid;
        pressed.FontColor = kWhite;
        for (auto* set : {&hot, &selected}) {
            set->ButtonDrawStyle = TButtonDrawStyle::btnSolid;
            set->ButtonColor = lightAccent;
            set->FontColor = kWhite;
        }
        // Lightening and then greying turns the accent into (197, 218, 245) and then into grey
        // 215; the black text becomes grey 179.
        disabled.BorderColor = GrayScale(LightenColor(kAccentColor, 70));
        disabled.FontColor = GrayScale(LightenColor(kBlack, 70));
    } else if (header) {
        for (auto* set : {&pressed, &hot, &selected}) {
            set->ButtonDrawStyle = TButtonDrawStyle::btnSolid;
            set->BorderDrawStyle = TBorderDrawStyle::brdClear;
            set->ButtonColor = kAccentColor;
            set->BorderColor = kAccentColor;
            set->FontColor = kWhite;
        }
        // Has to follow the loop, which gives all three states the plain accent.
        selected.ButtonColor = lightAccent;
        disabled.BorderColor = GrayScale(LightenColor(kAccentColor, 50));
        disabled.FontColor = GrayScale(LightenColor(kBlack, 50));
    } else {
        hot.ButtonColor = lightAccent;
        disabled.ButtonColor = kWhite;
        disabled.BorderColor = kSilver;
        disabled.FontColor = kSilver;
        disabled.BorderWidth = 0;
    }
}

std::wstring TTessarinButtonStyles::GetButtonFamilyName() const
{
    return L"Tessarin";
}

const std::vector<std::wstring>& TTessarinButtonStyles::GetButtonClasses() const
{
    // Static, so the returned reference stays valid after the call.
    static const std::vector<std::wstring> classes{L"Primary"};
    return classes;
}

const std::vector<std::wstring>& TTessarinButtonStyles::GetButtonAppearances() const
{
    static const std::vector<std::wstring> appearances{L"Normal", L"Header", L"Outline"};
    return appearances;
}

StyleClassAndAppearance TTessarinButtonStyles::GetStyleByModalResult(int) const
{
    return {L"Primary", L"Normal"};
}

void RegisterButtonFamily(std::shared_ptr<IStyledButtonAttributes> family)
{
    // A null family is dropped here, which lets the lookup call each entry without a check. Names
    // are not compared: of two families with the same name, the one registered first is found.
    if (family) Families().push_back(std::move(family));
}

void UnregisterButtonFamily(const IStyledButtonAttributes* family)
{
    // Compares addresses, not names, so another family of the same name stays registered.
    std::erase_if(Families(), [&](const auto& registered) { return registered.get() == family; });
}

// The list keeps ownership; the returned pointer is good only as long as something still holds the
// family.
IStyledButtonAttributes* FindButtonFamily(std::wstring_view name)
{
    for (const auto& family : Families()) {
        if (EqualsIgnoringAsciiCase(family->GetButtonFamilyName(), name)) return family.get();
    }
    return nullptr;
}

ButtonStateAttributes StyledButtonAttributes(std::wstring_view family, std::wstring_view styleClass,
                                             std::wstring_view appearance)
{
    ButtonStateAttributes sets{};
    // The sets are passed by position, which has to match ButtonState: 0 normal, 1 pressed, 2
    // selected, 3 hot, 4 disabled. An unknown family leaves the defaults as they are.
    if (auto* found = FindButtonFamily(family))
        found->UpdateAttributes(family, styleClass, appearance, sets[0], sets[1], sets[2], sets[3], sets[4]);
    return sets;
}

}  // namespace vornetta
