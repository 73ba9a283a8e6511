#pragma once
// A status bar whose panels the program draws itself, with a tooltip over the whole bar.

#include <functional>

#include "ui/control.h"
#include "ui/gdi.h"

namespace vornetta {

class TStatusBar : public TWinControl {
public:
    TStatusBar(TComponent* owner, std::wstring name, TWinControl* parent);
    ~TStatusBar() override;

    bool HasCaption() const override { return false; }
    void SetPanels(std::vector<std::wstring> texts);
    const std::vector<std::wstring>& Panels() const { return panels_; }
    // The tooltip over the bar; empty hides it.
    const std::wstring& Hint() const { return hint_; }
    void SetHint(std::wstring hint);
    void SetFont(LOGFONTW font, Color color);
    Color FontColor() const { return fontColor_; }
    HFONT Font() const override;
    void SetHandCursor(bool hand) { handCursor_ = hand; }

    // Draws panel index into rect of dc.
    std::function<void(TStatusBar&, int panel, HDC dc, const RECT& rect)> OnDrawPanel;
    std::function<void(TStatusBar&)> OnClick;

protected:
    CreateParams GetCreateParams() const override;
    void HandleCreated() override;
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool DrawItem(const DRAWITEMSTRUCT& item) override;
    std::optional<LRESULT> Notify(const NMHDR& header) override;

private:
    void ApplyPanels();
    void ApplyHint();

    std::vector<std::wstring> panels_;
    std::wstring hint_;
    UniqueFont font_;
    Color fontColor_ = Color::Rgb(0, 0, 0);
    HWND tooltip_ = nullptr;
    bool handCursor_ = false;
};

}  // namespace vornetta
