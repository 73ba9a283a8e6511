#pragma once
// A push button drawn from a style family (see core/button_styles.h). It stays a real BUTTON,
// so the keyboard and screen readers treat it as one.

#include <functional>

#include "ui/control.h"

namespace vornetta {

struct ButtonStyle {
    std::wstring StyleFamily;
    std::wstring StyleClass;
    std::wstring StyleAppearance;
    int StyleRadius = 6;  // corner radius of a round rectangle, 96-dpi units
};

class TStyledButton : public TWinControl {
public:
    TStyledButton(TComponent* owner, std::wstring name, TWinControl* parent, ButtonStyle style = {});

    const ButtonStyle& Style() const { return style_; }
    void SetStyle(ButtonStyle style);
    // A button shown down (the Selected look), as a tool button that stands for the current page.
    bool Down() const { return down_; }
    void SetDown(bool down);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    // The state whose look the button has now.
    ButtonState State() const;

    std::function<void()> OnClick;

protected:
    CreateParams GetCreateParams() const override;
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool DrawItem(const DRAWITEMSTRUCT& item) override;
    void Command(WORD code) override;

private:
    ButtonStyle style_;
    bool down_ = false;
    bool hot_ = false;
    bool enabled_ = true;
    bool refocus_ = false;  // disabled while it had the focus, which it takes back when enabled
};

// A row of styled buttons of one size and style.
class TStyledToolbar : public TWinControl {
public:
    TStyledToolbar(TComponent* owner, std::wstring name, TWinControl* parent, ButtonStyle style, int buttonWidth,
                   int buttonHeight, int indent);

    bool HasCaption() const override { return false; }
    TStyledButton& AddButton(std::wstring name, std::wstring_view caption);

private:
    ButtonStyle style_;
    int buttonWidth_;
    int buttonHeight_;
    int indent_;
    int count_ = 0;
};

}  // namespace vornetta
