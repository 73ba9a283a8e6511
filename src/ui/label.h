#pragma once
// A line of text; with a click handler it is a link.

#include <functional>

#include "ui/control.h"
#include "ui/gdi.h"

namespace vornetta {

class TLabel : public TWinControl {
public:
    TLabel(TComponent* owner, std::wstring name, TWinControl* parent) : TWinControl(owner, std::move(name), parent) {}

    void SetFontColor(Color color);
    Color FontColor() const { return fontColor_; }
    void SetUnderline(bool underline);
    void SetHandCursor(bool hand) { handCursor_ = hand; }
    HFONT Font() const override;
    // Text kept with the label for its click handler; never shown.
    std::wstring Hint;

    std::function<void(TLabel&)> OnClick;

protected:
    CreateParams GetCreateParams() const override;
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT CtlColor(HDC dc) override;
    void Command(WORD code) override;
    void ScaleChanged() override;

private:
    void UpdateFont();

    Color fontColor_ = Color::Rgb(0, 0, 0);
    bool underline_ = false;
    bool handCursor_ = false;
    UniqueFont font_;
};

}  // namespace vornetta
