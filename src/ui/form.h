#pragma once
// A top-level window. Its client size is given in 96-dpi units; it follows the DPI of the monitor
// it is on and uses the desktop's message font.

#include <functional>

#include "ui/control.h"
#include "ui/dpi.h"
#include "ui/gdi.h"

namespace vornetta {

enum class TFormBorderStyle { bsNone, bsSizeable };

class TForm : public TWinControl {
public:
    TForm(TComponent* owner, std::wstring name, int clientWidth, int clientHeight);
    ~TForm() override;

    bool IsForm() const override { return true; }
    int Dpi() const override;
    HFONT Font() const override { return font_.get(); }

    // Centred on its monitor's work area the first time.
    void Show();
    void Close();
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle style);

    // Runs when the user closes the window, before it is destroyed.
    std::function<void()> OnClose;

protected:
    CreateParams GetCreateParams() const override;
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void UpdateFont();
    RECT FrameFor(int dpi) const;

    int dpi_ = kDesignDpi;
    UniqueFont font_;
    TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
    bool shown_ = false;
};

}  // namespace vornetta
