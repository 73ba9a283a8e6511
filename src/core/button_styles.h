#pragma once
// Button style families: a family names its classes and appearances and fills the attribute
// sets of a button's five states. "Tessarin" is the program's own family.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vornetta {

// A colour as Windows keeps it in a COLORREF: 0x00BBGGRR.
struct Color {
    std::uint32_t value = 0;

    static constexpr Color Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        return {static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b) << 16};
    }
    constexpr std::uint8_t Red() const { return static_cast<std::uint8_t>(value); }
    constexpr std::uint8_t Green() const { return static_cast<std::uint8_t>(value >> 8); }
    constexpr std::uint8_t Blue() const { return static_cast<std::uint8_t>(value >> 16); }
    friend constexpr bool operator==(Color, Color) = default;
};

inline constexpr Color kAccentColor = Color::Rgb(61, 132, 221);  // #3D84DD

// Each channel moves percent of the way to white, rounded half up.
Color LightenColor(Color color, int percent);
// The grey of the colour's luma, 0.299 R + 0.587 G + 0.114 B, to the nearest integer.
Color GrayScale(Color color);

enum class TButtonDrawStyle { btnSolid, btnClear };
enum class TBorderDrawStyle { brdSolid, brdClear };
enum class TButtonDrawType { btRect, btRoundRect };

struct TFontStyles {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    friend bool operator==(const TFontStyles&, const TFontStyles&) = default;
};

// The look of a button in one state.
struct TStyledButtonAttributes {
    Color ButtonColor = Color::Rgb(240, 240, 240);
    Color BorderColor = Color::Rgb(173, 173, 173);
    Color FontColor = Color::Rgb(0, 0, 0);
    TButtonDrawStyle ButtonDrawStyle = TButtonDrawStyle::btnSolid;
    TBorderDrawStyle BorderDrawStyle = TBorderDrawStyle::brdSolid;
    int BorderWidth = 1;
    TFontStyles FontStyle;
    TButtonDrawType DrawType = TButtonDrawType::btRect;
    friend bool operator==(const TStyledButtonAttributes&, const TStyledButtonAttributes&) = default;
};

enum class ButtonState { Normal, Pressed, Selected, Hot, Disabled };

// The attribute sets of the five states, in the order of ButtonState.
using ButtonStateAttributes = std::array<TStyledButtonAttributes, 5>;

struct StyleClassAndAppearance {
    std::wstring StyleClass;
    std::wstring StyleAppearance;
};

class IStyledButtonAttributes {
public:
    virtual ~IStyledButtonAttributes() = default;
    // Fills the five sets, which arrive holding the defaults.
    virtual void UpdateAttributes(std::wstring_view family, std::wstring_view styleClass,
                                  std::wstring_view appearance, TStyledButtonAttributes& normal,
                                  TStyledButtonAttributes& pressed, TStyledButtonAttributes& selected,
                                  TStyledButtonAttributes& hot, TStyledButtonAttributes& disabled) = 0;
    virtual std::wstring GetButtonFamilyName() const = 0;
    virtual const std::vector<std::wstring>& GetButtonClasses() const = 0;
    virtual const std::vector<std::wstring>& GetButtonAppearances() const = 0;
    virtual StyleClassAndAppearance GetStyleByModalResult(int modalResult) const = 0;
};

class TTessarinButtonStyles final : public IStyledButtonAttributes {
public:
    void UpdateAttributes(std::wstring_view family, std::wstring_view styleClass, std::wstring_view appearance,
                          TStyledButtonAttributes& normal, TStyledButtonAttributes& pressed,
                          TStyledButtonAttributes& selected, TStyledButtonAttributes& hot,
                          TStyledButtonAttributes& disabled) override;
    std::wstring GetButtonFamilyName() const override;
    const std::vector<std::wstring>& GetButtonClasses() const override;
    const std::vector<std::wstring>& GetButtonAppearances() const override;
    StyleClassAndAppearance GetStyleByModalResult(int modalResult) const override;
};

// The process-wide family registry: the program registers its families once at start-up and
// keeps them for the life of the process.
void RegisterButtonFamily(std::shared_ptr<IStyledButtonAttributes> family);
// Takes that family, as registered, out of the registry again, so that whatever registers a
// family for a while can leave the registry as it found it.
void UnregisterButtonFamily(const IStyledButtonAttributes* family);
// The family of that name (case ignored for ASCII letters), or nullptr.
IStyledButtonAttributes* FindButtonFamily(std::wstring_view name);

// The five sets of a button that names family, class and appearance: the defaults, filled by the
// family when it is registered.
ButtonStateAttributes StyledButtonAttributes(std::wstring_view family, std::wstring_view styleClass,
                                             std::wstring_view appearance);

}  // namespace vornetta
